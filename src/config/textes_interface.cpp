#include "config/textes_interface.h"

#include "config/textes_anglais.h"

TextesInterface::TextesInterface(QObject* parent)
    : QObject(parent)
{
    chargerAnglais();
}

const QString& TextesInterface::texte(TableTextes table, int i) const
{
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
}

TextesInterface& TextesLangue()
{
    static TextesInterface textes;
    return textes;
}
