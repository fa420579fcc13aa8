// The export run of one folder tree with every family on, into a file
// of `out`, with `threads` threads reading files (0: the analysis chooses), as the export benchmarks time it; returns the count of files.
// And the walk the export's time is compared with.
#pragma once

#include "platform/file_loader.h"
#include "platform/folder_enumeration.h"
#include "xmlexport/analyser_dossier_xml.h"
#include "xmlexport/execution_export_xml.h"
#include "xmlexport/export_document.h"
#include "xmlexport/lecteurs_metadonnees.h"

#include <QFile>
#include <QTemporaryDir>

#include <QElapsedTimer>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

inline std::int32_t exportTree(const QString& root, const QTemporaryDir& out, int threads = 0)
{
    EtatExportXML etat;
    etat.ModeLigneCommande = true;
    ContexteAnalyseXML ctx;
    initialiserContexteProgramme(ctx);
    ctx.threadsLecture = threads;
    ctx.etat = &etat;
    ctx.options.OptXMLOffice = ctx.options.OptXMLOO = ctx.options.OptXMLPDF = true;
    ctx.options.OptXMLIPTC = ctx.options.OptXMLXMP = true;
    ExecuterExportXML(out.filePath(QStringLiteral("export.xml")),
                      {QStringLiteral("Vardolin"), QStringLiteral("1.0.0"), QString(), QStringLiteral("ext4"),
                       QStringLiteral("today")},
                      root, ctx);
    // A copy of the document for comparing runs of two builds.
    if (qEnvironmentVariableIsSet("VARDOLIN_EXPORT_COPY")) {
        const QString copie = qEnvironmentVariable("VARDOLIN_EXPORT_COPY");
        QFile::remove(copie);
        QFile::copy(out.filePath(QStringLiteral("export.xml")), copie);
    }
    return etat.NbFichiersXML;
}

// The floor to compare with: the same walk reading every file whole, writing nothing.
inline void walkAndRead(const QString& folder, std::int64_t& bytes, std::int32_t& files)
{
    const folderenum::FolderListing listing = folderenum::listFolder(folder);
    for (const folderenum::FolderEntry& e : listing.entries) {
        const QString path = folderenum::joinPath(folder, e.name);
        if (e.isDirectory && !e.isSymlink) {
            walkAndRead(path, bytes, files);
        } else if (e.isRegularFile) {
            bytes += fileloader::loadWholeFile(path).bytes.size();
            ++files;
        }
    }
}

inline double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

inline double millisecondsOf(const std::function<void()>& work)
{
    QElapsedTimer t;
    t.start();
    work();
    return double(t.nsecsElapsed()) / 1e6;
}

// Two pieces of work run alternately for a number of rounds (so that a drift
// of the machine's speed touches both alike): the median milliseconds of each.
inline std::pair<double, double> alternateMedians(int rounds, const std::function<void()>& a,
                                                  const std::function<void()>& b)
{
    std::vector<double> aMs;
    std::vector<double> bMs;
    for (int round = 0; round < rounds; ++round) {
        aMs.push_back(millisecondsOf(a));
        bMs.push_back(millisecondsOf(b));
    }
    return {median(aMs), median(bMs)};
}
