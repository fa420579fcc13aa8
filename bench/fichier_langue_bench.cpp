// Reloading the user-interface texts: the built-in English texts, then a language
// file that names every entry of every table.
#include "config/fichier_langue.h"
#include "config/tables_textes.h"
#include "config/textes_interface.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

namespace {

// One section line per table of kTablesTextes, then entries 1 to taille. A table of size 3 gives
// "1 = Texte traduit numéro 1" up to "3 = …".
QString fichierComplet()
{
    QString texte;
    for (const DescriptionTable& d : kTablesTextes) {
        texte += QString::fromLatin1(d.section.data(), qsizetype(d.section.size())) + QStringLiteral("\r\n");
        for (int i = 1; i <= d.taille; ++i)
            texte += QStringLiteral("%1 = Texte traduit num\u00e9ro %1\r\n").arg(i);
    }
    return texte;
}

void BM_ChargerAnglais(benchmark::State& state)
{
    TextesInterface textes;
    for (auto _ : state) {
        textes.chargerAnglais();
        benchmark::DoNotOptimize(textes.TexteMain(1));
    }
}
BENCHMARK(BM_ChargerAnglais);

void BM_AnglaisPuisFichierComplet(benchmark::State& state)
{
    TextesInterface textes;
    const QString contenu = fichierComplet();
    for (auto _ : state) {
        // English is reloaded first in each round, so the file always overlays English texts
        // rather than the previous round's translations.
        textes.chargerAnglais();
        SuperposerFichierLangue(textes, contenu);
        benchmark::DoNotOptimize(textes.TexteXML(40));
    }
    // QString holds UTF-16, so two bytes are counted per character.
    state.SetBytesProcessed(int64_t(state.iterations()) * contenu.size() * 2);
}
BENCHMARK(BM_AnglaisPuisFichierComplet);

} // namespace
