// The batch mode: `vardolin -d folder -x export.xml [-o families]
// [-t style.xsl -h result]` writes the XML export of a folder tree, optionally
// transforms it with a stylesheet, records what it did in the HTML log
// "Vardolin Log.htm" of the program folder, and ends. It never shows a window;
// its messages go to standard error as well as to the log.
#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class LecteursMetadonnees;
class PropertyComponent;
namespace folderenum {
class FolderSource;
}
namespace namedstreams {
class StreamStore;
}
namespace volumes {
class VolumeSource;
}
namespace xsltransform {
class XslTransformer;
}

// Whether the program's arguments (without the program name) ask for the
// batch mode instead of the window: joined with blanks, they hold more than
// blanks.
bool batchModeRequested(const QStringList& arguments);

// Runs the batch mode on the program's arguments (without the program name)
// and returns the exit status: 0 on success, 1 on any failure.
// `configuration` is the configuration file the start-up chose (empty: none).
int runBatchMode(const QStringList& arguments, const QString& configuration);

namespace batch {

// What the batch mode works with; the program's own layers by default,
// fakes in tests.
struct BatchEnvironment {
    QString programFolder;    // where the log is written
    QString TitreProgramme;   // the program name
    QString VersionProgramme; // major.minor.revision
    std::function<QDateTime()> now;
    // Today's date in words, as the header of the export names it.
    std::function<QString(const QDate&)> dateLongue;
    // Where messages go besides the log (standard error).
    std::function<void(const QString& title, const QString& message)> report;
    const volumes::VolumeSource* volumes = nullptr;
    xsltransform::XslTransformer* transformer = nullptr;
    const folderenum::FolderSource* folders = nullptr;
    const namedstreams::StreamStore* streams = nullptr;
    LecteursMetadonnees* readers = nullptr;
    PropertyComponent* properties = nullptr;
    // The component programEnvironment makes for its runs, which `properties`
    // points to.
    std::shared_ptr<PropertyComponent> ownProperties;
    // A component of its own for each thread that reads files ahead; empty:
    // the files are read one after the other by `properties`.
    std::function<std::unique_ptr<PropertyComponent>()> propertiesPerThread;
    // Metadata families the batch mode does not set: IPTC texts with
    // Macintosh accented letters ([XML] IPTCMacXML of the configuration).
    bool OptAccentsMac = false;
};

// The program's own environment: program folder, the system's volumes,
// folders and streams, the readers, a property component of its own, libxslt,
// standard error; the export settings of the configuration file
// `configuration` (empty: none).
BatchEnvironment programEnvironment(const QString& configuration);

// The name of the log file in the program folder.
QString logFileName();

// The batch run on a command line already rebuilt as one text.
int runBatch(const QString& commandLine, const BatchEnvironment& env);

} // namespace batch
