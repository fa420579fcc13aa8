// Loading a configuration (about fifty key reads, each over the whole settings file,
// plus the reports list) and writing one key of a full settings file.
#include "config/charger_configuration.h"
#include "platform/ini_file.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// Replaces the whole file with the bytes given. If the file can't be opened for writing, nothing
// is written and no error is reported.
void writeText(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(bytes);
}

// A settings file of 213 CRLF lines. There are 63 in [Configuration] (Langue, Repertoire and
// Largeur0 to Largeur59), 3 in [HTML] with texts of 254 and 200 characters, and 21 in each of
// seven further sections.
QByteArray fullSettings()
{
    QByteArray text = "[Configuration]\r\nLangue=English\r\nRepertoire=/home/u/Documents\r\n";
    for (int i = 0; i < 60; ++i)
        text += "Largeur" + QByteArray::number(i) + "=1500\r\n";
    text += "[HTML]\r\nTexteEnTete=" + QByteArray(254, 'h') + "\r\nTexteEnTete2=" + QByteArray(200, 'h') + "\r\n";
    for (const char* section : {"Proprietes", "Personnelles", "OpenOffice", "HTMLMeta", "PDF", "IPTC", "Columns"}) {
        text += QByteArray("[") + section + "]\r\n";
        for (int i = 0; i < 20; ++i)
            text += "Key" + QByteArray::number(i) + "=1\r\n";
    }
    return text;
}

void BM_ChargerConfiguration(benchmark::State& state)
{
    QTemporaryDir dir;
    writeText(dir.filePath(QStringLiteral("Bench.ini")), fullSettings());
    // The reports list Bench.txt sits beside Bench.ini. It has 100 lines, each a quoted path, a
    // quoted name and #TRUE#.
    QByteArray list;
    for (int i = 0; i < 100; ++i)
        list += "\"/srv/reports/folder" + QByteArray::number(i) + "\",\"Folder " + QByteArray::number(i) + "\",#TRUE#\r\n";
    writeText(dir.filePath(QStringLiteral("Bench.txt")), list);
    EtatConfiguration configuration;
    configuration.fichiers.NomConfiguration = QStringLiteral("Bench");
    ContexteChargement contexte;
    contexte.dossierProgramme = dir.path();
    contexte.dossierCourant = dir.path();
    // Loading a language does nothing here, so its cost stays out of the timing.
    contexte.chargerLangue = [](const QString&) {};
    for (auto _ : state) {
        // Each round loads into a fresh view, while the same configuration state is reused across
        // rounds.
        VueConfiguration vue;
        ChargerConfiguration(configuration, vue, contexte);
        benchmark::DoNotOptimize(vue.lblSelect);
    }
}
BENCHMARK(BM_ChargerConfiguration)->Unit(benchmark::kMillisecond);

void BM_WriteOneKey(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Bench.ini"));
    writeText(path, fullSettings());
    // The counter makes each write store 1, 2, 3 and so on, a value that differs from the one
    // already in the file.
    int i = 0;
    for (auto _ : state)
        ini::writeValue(path, QStringLiteral("Configuration"), QStringLiteral("Largeur30"), QString::number(++i));
}
BENCHMARK(BM_WriteOneKey)->Unit(benchmark::kMicrosecond);

} // namespace
