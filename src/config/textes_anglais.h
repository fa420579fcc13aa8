// The built-in English texts of the user-interface tables.
#pragma once

#include "config/tables_textes.h"

#include <QString>

#include <span>

struct TexteAnglais {
    int index;          // 1-based entry of its table
    const char* texte;  // UTF-8, used exactly as written
};

// The entries of one table that have a built-in text, in index order.
std::span<const TexteAnglais> textesAnglais(TableTextes table);

// The readers' notice of a short read (a file gave fewer bytes than its size
// said): a fixed English text, in no table, so that no language file words it
// otherwise. The window, the export dialog and the batch mode show it alike.
inline constexpr char kTexteLectureCourte[] = "Error reading file ...";

// The notice of a short read of the file at `chemin`: the text, a line break
// (CR LF) and the file's name as it is shown.
QString messageLectureCourte(const QString& chemin);
