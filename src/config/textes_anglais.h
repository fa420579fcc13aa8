// The built-in English texts of the user-interface tables.
#pragma once

#include "config/tables_textes.h"

#include <span>

struct TexteAnglais {
    int index;          // 1-based entry of its table
    const char* texte;  // UTF-8, used exactly as written
};

// The entries of one table that have a built-in text, in index order.
std::span<const TexteAnglais> textesAnglais(TableTextes table);
