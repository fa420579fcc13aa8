#include "platform/xsl_transform.h"

#include "platform/file_loader.h"
#include "platform/native_path.h"
#include "platform/replacing_file.h"

#include <QByteArray>
#include <QUrl>

#include <libexslt/exslt.h>
#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/uri.h>
#include <libxml/xmlerror.h>
#include <libxslt/security.h>
#include <libxslt/transform.h>
#include <libxslt/xslt.h>
#include <libxslt/xsltInternals.h>
#include <libxslt/xsltutils.h>

#include <algorithm>
#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <sys/stat.h>

namespace xsltransform {

namespace {

// Parse options: never the network and no DTD loading. The stylesheet gets
// its internal entities substituted (declarations such as <!ENTITY nbsp
// "&#160;"> are common in stylesheets and would otherwise vanish); external
// entities are never loaded while either file is parsed (see EtatAppel).
constexpr int kDocumentOptions = XML_PARSE_NONET | XML_PARSE_NOCDATA;
constexpr int kStylesheetOptions = XML_PARSE_NONET | XML_PARSE_NOCDATA | XML_PARSE_NOENT;

const QString kLineBreak = QStringLiteral("\r\n");

// Messages the engine reported during the current call.
struct ErrorLog {
    QString last;               // last complete message
    QStringList all;            // every message, in order, a repeat of the one before left out
    QString pending;            // generic messages arrive in pieces
    bool haveFirst = false;     // first error of the current parse
    ParseErrorInfo first;
};

// What the engine's hooks read of the transformation that runs. Each call holds
// its own (EngineScope); the hooks, which the libraries keep process-wide and
// call without a context of ours, reach it through g_appel, set for the length
// of the call (one call at a time, on one thread: see the header).
struct EtatAppel {
    // The folder the running stylesheet may read in (canonical, no trailing slash).
    QString allowedFolder;
    // True while one of the two files is parsed: every external load is refused.
    bool parsingTopFile = false;
    ErrorLog* errors = nullptr;
};
// Null outside a transformation, when every outside load is refused.
EtatAppel* g_appel = nullptr;
// Whether a transformation runs: a second one started meanwhile (from another
// thread, or from the observer of the first), which would take the first one's
// hooks, is refused.
std::atomic<bool> g_appelEnCours{false};

ErrorLog* errors()
{
    return g_appel != nullptr ? g_appel->errors : nullptr;
}

// The libraries' own loader, which the guarded one calls for an allowed file;
// taken once, when the engine is set up.
xmlExternalEntityLoader g_defaultEntityLoader = nullptr;

// Local path of a URL or path the engine wants to read, when it names a
// regular file inside the allowed folder; empty otherwise. Taken by its
// bytes: a stylesheet in a folder whose name is not UTF-8 reads its parts
// from that very folder.
QString allowedLocalPath(const char* url)
{
    if (url == nullptr || g_appel == nullptr || g_appel->allowedFolder.isEmpty() || g_appel->parsingTopFile)
        return {};
    const QByteArray text(url);
    QByteArray bytes;
    if (text.left(5).toLower() == "file:") {
        const QUrl u = QUrl::fromEncoded(text);
        if (!u.isLocalFile() || !u.host().isEmpty())
            return {};
        bytes = QByteArray::fromPercentEncoding(u.path(QUrl::FullyEncoded).toLatin1());
    } else {
        const QUrl u(QString::fromUtf8(text));
        if (u.isValid() && !u.scheme().isEmpty())
            return {}; // http:, ftp: and every other scheme
        bytes = text;
        if (!nativepath::exists(nativepath::fromBytes(bytes))) {
            // URIs built by the engine have their blanks and such escaped.
            char* unescaped = xmlURIUnescapeString(url, 0, nullptr);
            if (unescaped != nullptr) {
                bytes = QByteArray(unescaped);
                xmlFree(unescaped);
            }
        }
    }
    if (!bytes.startsWith('/'))
        return {};
    const QString canonical = nativepath::canonical(nativepath::fromBytes(bytes));
    if (canonical.isEmpty() || !canonical.startsWith(g_appel->allowedFolder + QLatin1Char('/')))
        return {};
    // Only regular files: opening a FIFO would wait for a writer.
    struct stat st {};
    if (::stat(nativepath::toBytes(canonical).constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return {};
    return canonical;
}

void noteMessage(const QString& message)
{
    ErrorLog* const log = errors();
    if (log == nullptr)
        return;
    const QString text = message.trimmed();
    if (text.isEmpty())
        return;
    log->last = text;
    if (log->all.isEmpty() || log->all.back() != text)
        log->all << text;
}

xmlParserInputPtr guardedEntityLoader(const char* url, const char* id, xmlParserCtxtPtr ctxt)
{
    const QString path = allowedLocalPath(url);
    if (path.isEmpty()) {
        noteMessage(QStringLiteral("Access refused: %1").arg(QString::fromUtf8(url ? url : "")));
        return nullptr;
    }
    return g_defaultEntityLoader(nativepath::toBytes(path).constData(), id, ctxt);
}

int checkRead(xsltSecurityPrefsPtr, xsltTransformContextPtr, const char* value)
{
    if (!allowedLocalPath(value).isEmpty())
        return 1;
    noteMessage(QStringLiteral("Access refused: %1").arg(QString::fromUtf8(value ? value : "")));
    return 0;
}

void structuredError(void*, xmlErrorPtr error)
{
    ErrorLog* const log = errors();
    if (log == nullptr || error == nullptr)
        return;
    const QString message = QString::fromUtf8(error->message ? error->message : "").trimmed();
    noteMessage(message);
    if (!log->haveFirst && error->level >= XML_ERR_ERROR) {
        log->haveFirst = true;
        log->first.errorCode = error->code != 0 ? error->code : -1;
        log->first.reason = message;
        log->first.line = error->line;
        log->first.linepos = error->int2;
    }
}

void genericError(void*, const char* format, ...)
{
    ErrorLog* const log = errors();
    if (log == nullptr || format == nullptr)
        return;
    char buffer[2048];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    log->pending += QString::fromUtf8(buffer);
    qsizetype nl;
    while ((nl = log->pending.indexOf(QLatin1Char('\n'))) >= 0) {
        noteMessage(log->pending.left(nl));
        log->pending.remove(0, nl + 1);
    }
}

void flushPending()
{
    ErrorLog* const log = errors();
    if (log != nullptr && !log->pending.isEmpty()) {
        noteMessage(log->pending);
        log->pending.clear();
    }
}

void initialiseEngine()
{
    static std::once_flag once;
    std::call_once(once, [] {
        xmlInitParser();
        exsltRegisterAll();
        g_defaultEntityLoader = xmlGetExternalEntityLoader();
        // Installed for good: outside a transformation no external load is allowed.
        xmlSetExternalEntityLoader(guardedEntityLoader);
    });
}

// Installs the error collectors, the allowed folder and the security
// preferences for the length of one call, and puts everything back after;
// while another call holds them, touches nothing (busy()).
class EngineScope {
public:
    EngineScope(const QString& folder, ErrorLog& log)
    {
        if (g_appelEnCours.exchange(true)) {
            busy_ = true;
            return;
        }
        prefs_ = xsltNewSecurityPrefs();
        previousPrefs_ = xsltGetDefaultSecurityPrefs();
        appel_.allowedFolder = folder;
        appel_.errors = &log;
        g_appel = &appel_;
        xmlSetStructuredErrorFunc(nullptr, structuredError);
        xmlSetGenericErrorFunc(nullptr, genericError);
        xsltSetGenericErrorFunc(nullptr, genericError);
        if (prefs_ != nullptr) {
            xsltSetSecurityPrefs(prefs_, XSLT_SECPREF_READ_FILE, checkRead);
            xsltSetSecurityPrefs(prefs_, XSLT_SECPREF_WRITE_FILE, xsltSecurityForbid);
            xsltSetSecurityPrefs(prefs_, XSLT_SECPREF_CREATE_DIRECTORY, xsltSecurityForbid);
            xsltSetSecurityPrefs(prefs_, XSLT_SECPREF_READ_NETWORK, xsltSecurityForbid);
            xsltSetSecurityPrefs(prefs_, XSLT_SECPREF_WRITE_NETWORK, xsltSecurityForbid);
            // xsl:include and xsl:import are checked against the default preferences.
            xsltSetDefaultSecurityPrefs(prefs_);
        }
    }
    ~EngineScope()
    {
        if (busy_)
            return;
        flushPending();
        xsltSetDefaultSecurityPrefs(previousPrefs_);
        if (prefs_ != nullptr)
            xsltFreeSecurityPrefs(prefs_);
        xmlSetStructuredErrorFunc(nullptr, nullptr);
        xmlSetGenericErrorFunc(nullptr, nullptr);
        xsltSetGenericErrorFunc(nullptr, nullptr);
        g_appel = nullptr;
        g_appelEnCours = false;
    }
    EngineScope(const EngineScope&) = delete;
    EngineScope& operator=(const EngineScope&) = delete;
    xsltSecurityPrefsPtr prefs() const { return prefs_; }
    // Another call held the engine: this one may not run.
    bool busy() const { return busy_; }

private:
    EtatAppel appel_;
    bool busy_ = false;
    xsltSecurityPrefsPtr prefs_ = nullptr;
    xsltSecurityPrefsPtr previousPrefs_ = nullptr;
};

QString lineOf(const QByteArray& bytes, int line)
{
    if (line <= 0)
        return {};
    const QList<QByteArray> lines = bytes.split('\n');
    if (line > lines.size())
        return {};
    QByteArray text = lines.at(line - 1);
    if (text.endsWith('\r'))
        text.chop(1);
    return QString::fromUtf8(text);
}

QString loadFailure(fileloader::LoadStatus status)
{
    switch (status) {
    case fileloader::LoadStatus::NotRegular: return QStringLiteral("The file does not exist or is not a regular file");
    case fileloader::LoadStatus::Empty: return QStringLiteral("The file is empty");
    case fileloader::LoadStatus::TooLarge: return QStringLiteral("The file is too large");
    case fileloader::LoadStatus::ShortRead: return QStringLiteral("The file could not be read whole");
    case fileloader::LoadStatus::OpenFailed: return QStringLiteral("The file cannot be opened");
    case fileloader::LoadStatus::Ok: break;
    }
    return {};
}

// Reads and parses one file; on failure fills `error` and returns null.
xmlDocPtr parseFile(const QString& path, int options, ErrorLog& log, ParseErrorInfo& error)
{
    const fileloader::LoadResult loaded = fileloader::loadWholeFile(path);
    if (loaded.status != fileloader::LoadStatus::Ok) {
        error.errorCode = -1;
        error.reason = loadFailure(loaded.status);
        log.last = error.reason;
        log.all << error.reason;
        return nullptr;
    }
    log.haveFirst = false;
    log.first = {};
    xmlParserCtxtPtr ctxt = xmlNewParserCtxt();
    if (ctxt == nullptr) {
        error.errorCode = -1;
        error.reason = QStringLiteral("Out of memory");
        return nullptr;
    }
    const QByteArray url = nativepath::toBytes(nativepath::absoluteClean(path));
    g_appel->parsingTopFile = true;
    xmlDocPtr doc = xmlCtxtReadMemory(ctxt, loaded.bytes.constData(), int(loaded.bytes.size()),
                                      url.constData(), nullptr, options);
    g_appel->parsingTopFile = false;
    const bool sound = doc != nullptr && ctxt->wellFormed && ctxt->nsWellFormed;
    xmlFreeParserCtxt(ctxt);
    if (sound)
        return doc;
    if (doc != nullptr)
        xmlFreeDoc(doc);
    error = log.haveFirst ? log.first : ParseErrorInfo{-1, QStringLiteral("The file is not well-formed"), 0, 0, {}};
    if (error.errorCode == 0)
        error.errorCode = -1;
    error.srcText = lineOf(loaded.bytes, error.line);
    return nullptr;
}

// The comments beside the root element of a parsed document.
QStringList topLevelComments(xmlDocPtr doc)
{
    QStringList comments;
    for (xmlNodePtr node = doc->children; node != nullptr; node = node->next) {
        if (node->type != XML_COMMENT_NODE)
            continue;
        xmlChar* content = xmlNodeGetContent(node);
        comments << QString::fromUtf8(reinterpret_cast<const char*>(content ? content : BAD_CAST ""));
        if (content != nullptr)
            xmlFree(content);
    }
    return comments;
}

class FixedOutput final : public TransformObserver {
public:
    explicit FixedOutput(const QString& path) : path_(path) {}
    QString outputPath(const QStringList&) override { return path_; }

private:
    QString path_;
};

} // namespace

QString failureReport(const Outcome& outcome, const ParseErrorInfo& error)
{
    QStringList lines = outcome.lastErrorText.isEmpty() ? QStringList() : outcome.lastErrorText.split(kLineBreak);
    if (error.errorCode != 0 || !error.reason.isEmpty()) {
        lines.removeOne(error.reason);
        lines << error.reason + QStringLiteral(" line: ") + QString::number(error.line) + QStringLiteral(" col: ") +
                     QString::number(error.linepos) + QStringLiteral(" text: ") + error.srcText;
    }
    return lines.join(kLineBreak);
}

Outcome XslTransformer::transformFile(const QString& xmlPath, const QString& xslPath,
                                      const QString& outputPath)
{
    FixedOutput observer(outputPath);
    return transform(xmlPath, xslPath, observer);
}

Outcome LibxsltTransformer::transform(const QString& xmlPath, const QString& xslPath,
                                      TransformObserver& observer)
{
    initialiseEngine();
    Outcome outcome;
    ErrorLog log;
    // The stylesheet's own folder, by its bytes.
    const QString absolute = nativepath::absoluteClean(xslPath);
    const QString folder = nativepath::canonical(absolute.left(std::max<qsizetype>(1, absolute.lastIndexOf(u'/'))));
    EngineScope scope(folder.isEmpty() ? QStringLiteral("/nonexistent-folder") : folder, log);
    if (scope.busy()) {
        outcome.failedAt = Stage::Unavailable;
        outcome.lastErrorText =
            QStringLiteral("XSL transformation started while another runs: the engine takes one call at a time");
        return outcome;
    }
    if (scope.prefs() == nullptr) {
        outcome.failedAt = Stage::Unavailable;
        return outcome;
    }

    // The stylesheet first, as the caller reports it first.
    observer.stageStarting(Stage::Stylesheet);
    xmlDocPtr styleDoc = parseFile(xslPath, kStylesheetOptions, log, outcome.stylesheetError);
    if (styleDoc == nullptr) {
        flushPending();
        outcome.failedAt = Stage::Stylesheet;
        outcome.lastErrorText = log.all.join(kLineBreak);
        return outcome;
    }
    outcome.stylesheetComments = topLevelComments(styleDoc);
    xsltStylesheetPtr style = xsltParseStylesheetDoc(styleDoc); // owns styleDoc from here
    flushPending();
    if (style == nullptr) {
        xmlFreeDoc(styleDoc);
        outcome.failedAt = Stage::Stylesheet;
        outcome.lastErrorText = log.all.join(kLineBreak);
        outcome.stylesheetError.errorCode = -1;
        outcome.stylesheetError.reason = log.last.isEmpty() ? QStringLiteral("The stylesheet is not valid") : log.last;
        return outcome;
    }

    const QString outputPath = observer.outputPath(outcome.stylesheetComments);
    if (outputPath.isEmpty()) {
        xsltFreeStylesheet(style);
        outcome.failedAt = Stage::Refused;
        return outcome;
    }

    observer.stageStarting(Stage::Document);
    xmlDocPtr doc = parseFile(xmlPath, kDocumentOptions, log, outcome.documentError);
    if (doc == nullptr) {
        xsltFreeStylesheet(style);
        flushPending();
        outcome.failedAt = Stage::Document;
        outcome.lastErrorText = log.all.join(kLineBreak);
        return outcome;
    }

    observer.stageStarting(Stage::Transformation);
    xsltTransformContextPtr ctxt = xsltNewTransformContext(style, doc);
    xmlDocPtr result = nullptr;
    bool ran = false;
    if (ctxt != nullptr) {
        xsltSetCtxtSecurityPrefs(scope.prefs(), ctxt);
        result = xsltApplyStylesheetUser(style, doc, nullptr, nullptr, nullptr, ctxt);
        ran = result != nullptr && ctxt->state == XSLT_STATE_OK;
        xsltFreeTransformContext(ctxt);
    }
    flushPending();

    QByteArray text;
    if (ran) {
        // Every text file the program writes is UTF-8, whatever xsl:output declared.
        xmlChar* previousEncoding = style->encoding;
        style->encoding = xmlStrdup(reinterpret_cast<const xmlChar*>("UTF-8"));
        xmlChar* buffer = nullptr;
        int length = 0;
        ran = xsltSaveResultToString(&buffer, &length, result, style) == 0;
        if (buffer != nullptr) {
            text = QByteArray(reinterpret_cast<const char*>(buffer), length);
            xmlFree(buffer);
        }
        xmlFree(style->encoding);
        style->encoding = previousEncoding;
    }
    if (result != nullptr)
        xmlFreeDoc(result);
    xmlFreeDoc(doc);
    xsltFreeStylesheet(style);

    if (!ran) {
        outcome.failedAt = Stage::Transformation;
        outcome.lastErrorText =
            log.all.isEmpty() ? QStringLiteral("The transformation failed") : log.all.join(kLineBreak);
        return outcome;
    }

    text += "\r\n";
    ReplacingFile out(outputPath);
    if (!out.open() || !out.write(text) || !out.commit()) {
        outcome.failedAt = Stage::Transformation;
        outcome.lastErrorText = QStringLiteral("Unable to write the result file") + kLineBreak + outputPath +
                                kLineBreak + out.errorString();
        return outcome;
    }
    return outcome;
}

XslTransformer& defaultXslTransformer()
{
    static LibxsltTransformer engine;
    return engine;
}

} // namespace xsltransform
