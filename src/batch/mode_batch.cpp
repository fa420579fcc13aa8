#include "batch/mode_batch.h"

#include "config/cles_reglages.h"
#include "config/programme.h"
#include "config/date_longue.h"
#include "config/nettoyage_texte.h"
#include "config/textes_anglais.h"
#include "config/textes_interface.h"
#include "batch/ligne_commande.h"
#include "platform/folder_enumeration.h"
#include "platform/named_streams.h"
#include "platform/native_path.h"
#include "platform/program_folder.h"
#include "platform/property_component.h"
#include "platform/vb_strings.h"
#include "platform/volumes.h"
#include "platform/xsl_transform.h"
#include "xmlexport/analyser_dossier_xml.h"
#include "xmlexport/execution_export_xml.h"
#include "xmlexport/export_document.h"
#include "xmlexport/lecteurs_metadonnees.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace batch {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// The HTML log, written line by line as the run goes, so that a run that
// stops half-way still shows how far it went.
class BatchLog {
public:
    explicit BatchLog(const QString& path) : path_(path) {}

    bool open()
    {
        // Replaced at every run; named by its bytes, like the program folder.
        nativepath::removeFile(path_);
        if (!nativepath::openFile(file_, path_, QIODevice::WriteOnly | QIODevice::Truncate)) {
            openError_ = QString::fromLocal8Bit(std::strerror(errno));
            failed_ = true;
            return false;
        }
        raw("\xEF\xBB\xBF");
        return !failed_;
    }

    // A name whose bytes are not UTF-8 is shown as its shown text.
    void line(const QString& text) { raw((nativepath::shown(text) + kCrLf).toUtf8()); }

    // A message of the run: escaped, its line breaks shown as breaks.
    void message(const QString& text)
    {
        QString html = EchapperHTML(text);
        html.replace(kCrLf, QStringLiteral("<br>"));
        line(html + QStringLiteral("<br>"));
    }

    // True when every line reached the file.
    bool close()
    {
        if (file_.isOpen()) {
            if (!file_.flush())
                failed_ = true;
            file_.close();
        }
        return !failed_;
    }

    QString errorString() const { return openError_.isEmpty() ? file_.errorString() : openError_; }

private:
    void raw(const QByteArray& bytes)
    {
        if (failed_ || !file_.isOpen())
            return;
        if (file_.write(bytes) != bytes.size() || !file_.flush())
            failed_ = true;
    }

    QString path_;
    QString openError_;
    QFile file_;
    bool failed_ = false;
};

// The time of a log line, in the locale's short time format.
QString timeText(const QDateTime& when)
{
    return QLocale().toString(when.time(), QLocale::ShortFormat);
}

// Reports a failure on standard error (through the environment) and as the
// log's last line, closes the log and gives the failing exit status.
int fail(const BatchEnvironment& env, BatchLog& log, const QString& title, const QString& message)
{
    env.report(title, message);
    log.message(message);
    log.close();
    return 1;
}

QString withoutTrailingSlashes(QString folder)
{
    while (folder.size() > 1 && folder.endsWith(u'/'))
        folder.chop(1);
    return folder;
}

} // namespace

QString logFileName()
{
    return QStringLiteral("Vardolin Log.htm");
}

BatchEnvironment programEnvironment(const QString& configuration)
{
    BatchEnvironment env;
    env.programFolder = programFolder();
    env.TitreProgramme = TitreProgramme();
    env.VersionProgramme = VersionProgramme();
    env.now = [] { return QDateTime::currentDateTime(); };
    env.dateLongue = [](const QDate& date) { return DateLongue(date); };
    env.report = [](const QString& title, const QString& message) {
        QString text = nativepath::shown(title + u'\n' + message);
        text.replace(kCrLf, QStringLiteral("\n"));
        const QByteArray bytes = text.toLocal8Bit() + '\n';
        std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
        std::fflush(stderr);
    };
    env.volumes = &volumes::systemVolumes();
    env.transformer = &xsltransform::defaultXslTransformer();
    env.folders = &folderenum::systemFolders();
    env.streams = &namedstreams::systemStreams();
    env.readers = &lecteursProgramme();
    env.ownProperties = createCompoundPropertyComponent();
    env.properties = env.ownProperties.get();
    env.propertiesPerThread = createCompoundPropertyComponent;
    // IPTC texts with Macintosh accents: the export setting of the
    // configuration file that the start-up chose (its name checked, its case
    // matched), read as the export dialog reads it.
    if (!configuration.isEmpty()) {
        OptionsXML lu;
        reglages::lire(reglages::xml::IPTCMacXML, lu, configuration);
        env.OptAccentsMac = lu.OptAccentsMac;
    }
    return env;
}

int runBatch(const QString& commandLine, const BatchEnvironment& env)
{
    const QString boxTitle = env.TitreProgramme + QStringLiteral(" - ") + env.VersionProgramme;
    const QString logPath = joinPath(env.programFolder, logFileName());

    // The settings folder, which holds the log: one that can be neither
    // found nor made is said as such, with the system's reason.
    if (const QString raison = programFolderFailure(env.programFolder); !raison.isEmpty()) {
        env.report(boxTitle, QStringLiteral("No settings folder could be found or made:") + kCrLf + env.programFolder
                                 + kCrLf + raison);
        return 1;
    }

    // The log and its opening lines.
    BatchLog log(logPath);
    if (!log.open()) {
        env.report(boxTitle, TexteXML(46) + kCrLf + logPath + kCrLf +
                                 log.errorString());
        return 1;
    }
    const QDateTime started = env.now();
    log.line(QStringLiteral("<html>"));
    log.line(QStringLiteral("<head>"));
    log.line(QStringLiteral("<title>Log for ") + EchapperHTML(env.TitreProgramme) + QStringLiteral("</title>"));
    log.line(QStringLiteral("</head>"));
    log.line(QStringLiteral("<body>"));
    log.line(QStringLiteral("<center><h2>Log for ") + EchapperHTML(env.TitreProgramme) + u' ' +
             EchapperHTML(QLocale::system().toString(started.date(), QLocale::ShortFormat)) +
             QStringLiteral("</h2></center><br>"));
    log.line(QStringLiteral("command line: ") + EchapperHTML(commandLine) + QStringLiteral("<br>"));

    // The options and their checks.
    const CheckResult checked = checkOptions(commandLine, logPath);
    if (!checked.options)
        return fail(env, log, boxTitle, checked.message);
    const BatchOptions& o = *checked.options;

    // The export's start time.
    log.line(QStringLiteral("start XML generation at ") + timeText(env.now()) + QStringLiteral("<br>"));

    // The analysed folder's volume.
    // Absolute, so that a relative -d (such as ".") still gives full names.
    const QString folder = withoutTrailingSlashes(nativepath::absoluteClean(o.folder));
    EtatExportXML etat;
    etat.ModeLigneCommande = true;
    EnTeteExportXML header;
    header.TitreProgramme = env.TitreProgramme;
    header.VersionProgramme = env.VersionProgramme;
    if (env.volumes != nullptr) {
        const volumes::Volume volume = env.volumes->volumeOf(folder);
        header.NomVolume = volume.label;
        header.SystemeFichiers = volume.fileSystem;
        etat.EstNTFSXML = env.volumes->keepsExtendedAttributes(folder);
    }
    const QDateTime generated = env.now();
    header.DateGeneration = env.dateLongue(generated.date()) + u' ' + generated.time().toString(QStringLiteral("HH:mm"));

    // The document. It replaces an existing file only once it is whole.
    ContexteAnalyseXML ctx;
    ctx.etat = &etat;
    static_cast<FamillesXML&>(ctx.options) = o.familles;
    ctx.options.OptXMLVides = false;
    ctx.options.OptAccentsMac = env.OptAccentsMac;
    ctx.dossiers = env.folders;
    ctx.flux = env.streams;
    ctx.lecteurs = env.readers;
    ctx.proprietes = env.properties;
    ctx.composantParThread = env.propertiesPerThread;
    ctx.progression = &progressionNulle();
    // A short read is the reader's notice; in batch mode it goes to the log and standard error.
    ctx.onShortRead = [&env, &log](const QString& path) {
        env.report(QLatin1StringView(kTexteLectureCourte), nativepath::shown(path));
        log.message(messageLectureCourte(path));
    };
    // So is a text too long to keep whole, cut at the text cap.
    ctx.onTextCut = [&env, &log](const QString& path, const QString& field) {
        const QString message = messageTexteCoupe(field);
        env.report(message, path);
        log.message(message + kCrLf + path);
    };
    const ResultatExportXML export_ = ExecuterExportXML(o.xmlPath, header, folder, ctx);
    if (export_.fin == ResultatExportXML::Fin::Echec)
        return fail(env, log, boxTitle, messageEcritureImpossible(o.xmlPath, export_.erreur));

    // The export's end time.
    log.line(QStringLiteral("end XML generation at ") + timeText(env.now()) + QStringLiteral("<br>"));

    // The transformation, when both -t and -h were given.
    if (o.transform) {
        log.line(QStringLiteral("start XSL transformation at ") + timeText(env.now()) + QStringLiteral("<br>"));
        // The result replaces an earlier one only once it is whole, as every
        // file the program writes: a failure keeps the earlier file and says why.
        const xsltransform::Outcome r = env.transformer->transformFile(o.xmlPath, o.xslPath, o.outputPath);
        switch (r.failedAt) {
        case xsltransform::Stage::None:
            break;
        case xsltransform::Stage::Unavailable:
            return fail(env, log, boxTitle,
                        QStringLiteral("Unable to parse XML/XSL files") + kCrLf + TexteXML(43));
        case xsltransform::Stage::Stylesheet:
            return fail(env, log, QStringLiteral("Error loading the Transform"),
                        QStringLiteral("XSL file: ") + o.xslPath + kCrLf +
                            xsltransform::failureReport(r, r.stylesheetError));
        case xsltransform::Stage::Document:
            return fail(env, log, QStringLiteral("Error loading the XML"),
                        QStringLiteral("XML file: ") + o.xmlPath + kCrLf +
                            xsltransform::failureReport(r, r.documentError));
        case xsltransform::Stage::Refused: // the output is named on the command line: never refused
        case xsltransform::Stage::Transformation:
            return fail(env, log, QStringLiteral("Error executing the XSL transformation"),
                        xsltransform::failureReport(r, r.documentError));
        }
        log.line(QStringLiteral("end XSL transformation at ") + timeText(env.now()) + QStringLiteral("<br>"));
    }

    // The log's closing lines.
    log.line(QStringLiteral("</body>"));
    log.line(QStringLiteral("</html>"));
    if (!log.close()) {
        env.report(boxTitle, TexteXML(46) + kCrLf + logPath + kCrLf +
                                 log.errorString());
        return 1;
    }
    return 0;
}

} // namespace batch

bool batchModeRequested(const QStringList& arguments)
{
    return !vb::trim(arguments.join(u' ')).isEmpty();
}

int runBatchMode(const QStringList& arguments, const QString& configuration)
{
    const QString commandLine = vb::trim(batch::rebuildCommandLine(arguments));
    return batch::runBatch(commandLine, batch::programEnvironment(configuration));
}
