/*
 * Keeps the nine text tables as lists sized from kTablesTextes and read or replaced by 1-based
 * index. The built-in English fills them at construction and again on each chargerAnglais. The
 * refusal codes' English words are then written over their Modify entries, so those entries come
 * from the refusal component rather than from the built-in list. TextesLangue creates one instance
 * on first use.
 */
#include "config/textes_interface.h"

#include "config/textes_anglais.h"
#include "config/numeros_refus.h"

TextesInterface::TextesInterface(QObject* parent)
    : QObject(parent)
{
    chargerAnglais();
}

const QString& TextesInterface::texte(TableTextes table, int i) const
{
    // A reference is returned, so an out-of-range index needs a string that outlives the call;
    // this one static serves every such case.
    static const QString vide;
    const QStringList& entrees = tables_[static_cast<std::size_t>(table)];
    if (i < 1 || i > entrees.size())
        return vide;
    return entrees[i - 1];
}

bool TextesInterface::definir(TableTextes table, int i, const QString& valeur)
{
    QStringList& entrees = tables_[static_cast<std::size_t>(table)];
    if (i < 1 || i > entrees.size())
        return false;
    entrees[i - 1] = valeur;
    return true;
}

void TextesInterface::chargerAnglais()
{
    for (const DescriptionTable& description : kTablesTextes) {
        QStringList entrees;
        entrees.resize(description.taille);
        for (const TexteAnglais& t : textesAnglais(description.table))
            entrees[t.index - 1] = QString::fromUtf8(t.texte);
        tables_[static_cast<std::size_t>(description.table)] = std::move(entrees);
    }
    // The property component's refusals, in its own English words.
    QStringList& modify = tables_[static_cast<std::size_t>(TableTextes::Modify)];
    for (int n = static_cast<int>(refusal::Code::NoSuchFile); n <= static_cast<int>(refusal::Code::Last); ++n) {
        const auto code = static_cast<refusal::Code>(n);
        if (const int i = numeroTexteRefus(code); i > 0)
            modify[i - 1] = refusal::englishWords(code);
    }
}

TextesInterface& TextesLangue()
{
    static TextesInterface textes;
    return textes;
}
