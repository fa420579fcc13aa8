// XSL transformation of an XML file through a stylesheet, written to a file
// (libxml2 + libxslt).
//
// The stylesheet is outside input: it may be parsed, run and may read other
// files only inside its own folder (xsl:include, xsl:import, document()); it
// never reaches the network and never writes a file (exsl:document,
// xsl:document and their kin are refused). No DTD is loaded and no external
// entity is resolved, in the stylesheet or in the document.
#pragma once

#include <QString>
#include <QStringList>

namespace xsltransform {

// What went wrong while one of the two files was parsed, in the terms a
// caller reports: the error code (0 when the file loaded), the reason, the
// line and column of the error and the text of that line.
struct ParseErrorInfo {
    int errorCode = 0;
    QString reason;
    int line = 0;
    int linepos = 0;
    QString srcText;
};

enum class Stage {
    None,           // the transformation succeeded and its result is written
    Unavailable,    // no transformation engine could be set up, or another transformation holds it
    Stylesheet,     // the stylesheet could not be read, parsed or compiled
    Document,       // the XML file could not be read or parsed
    Transformation, // running the stylesheet or writing the result failed
    Refused,        // the caller refused the output the stylesheet's comments ask for
};

struct Outcome {
    Stage failedAt = Stage::None;
    // What the engine or a file call reported, every message in order (a
    // repeat of the one before left out), one to a line; empty when none.
    QString lastErrorText;
    ParseErrorInfo stylesheetError;
    ParseErrorInfo documentError;
    // The texts of the comments that stand at the top level of the stylesheet
    // document (beside its root element, not inside it), in document order;
    // filled once the stylesheet has parsed.
    QStringList stylesheetComments;

    bool ok() const { return failedAt == Stage::None; }
};

// The report of a failure as a caller shows it: the messages of the
// outcome, then the parse error's reason with its place (" line: ",
// " col: ", " text: ") when there is a parse error; a message that the
// reason repeats is given once, as the reason.
QString failureReport(const Outcome& outcome, const ParseErrorInfo& error);

// What a caller follows of one transformation: the stage that starts, and
// the output file, chosen once the stylesheet has parsed.
class TransformObserver {
public:
    virtual ~TransformObserver() = default;
    // Stylesheet, Document, then Transformation, each as it starts.
    virtual void stageStarting(Stage /*stage*/) {}
    // The output path, from the stylesheet's top-level comments; an empty
    // path ends the transformation at Stage::Refused before the document is read.
    virtual QString outputPath(const QStringList& stylesheetComments) = 0;
};

// The seam callers use, so tests can put a fake in its place.
class XslTransformer {
public:
    virtual ~XslTransformer() = default;
    // Transforms xmlPath with xslPath and writes the result, followed by
    // CR LF, to the path the observer gives. The stylesheet is parsed once.
    // The output file is replaced only when the whole result is written (a
    // symbolic link at its name is written through); on any
    // failure an existing output file is left as it was.
    virtual Outcome transform(const QString& xmlPath, const QString& xslPath,
                              TransformObserver& observer) = 0;

    // The same, to a path known beforehand.
    Outcome transformFile(const QString& xmlPath, const QString& xslPath, const QString& outputPath);
};

// The libxml2/libxslt engine with the restrictions above. The result is
// serialised as the stylesheet's xsl:output asks, in UTF-8.
//
// One transformation at a time, from one thread: the libraries keep the hooks
// that apply those restrictions and collect the messages (the external entity
// loader, the error handlers, the default security preferences) for the whole
// process, and call them without a context of ours. So each call installs them
// for its length, with a program-wide pointer to its own state (the folder the
// stylesheet may read in, its messages), and puts everything back after; two
// calls at once, in two threads, would each take the other's hooks. A call
// started while another runs, be it from another thread or from the observer
// of the first, is refused: it ends at Stage::Unavailable, saying why, and
// the running one goes on.
class LibxsltTransformer final : public XslTransformer {
public:
    Outcome transform(const QString& xmlPath, const QString& xslPath,
                      TransformObserver& observer) override;
};

// The transformation engine shared by the program: it holds no state of its
// own, and the engine's hooks are the process's anyway (LibxsltTransformer).
XslTransformer& defaultXslTransformer();

} // namespace xsltransform
