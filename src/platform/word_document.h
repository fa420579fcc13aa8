// The word processor as the program drives it: a new document, its page set
// landscape, text typed at the insertion point with alignment and bold, a table
// added there, its first row made a heading row that repeats on every page,
// cells filled, shaded and linked, and at the end the document shown to the
// user. The program uses the .docx writer (platform/docx_document.h); tests
// install a recording fake.
#pragma once

#include "platform/shell.h"

#include <QString>

#include <memory>

enum class AlignementParagraphe { Gauche, Centre };

class WordDocument {
public:
    virtual ~WordDocument() = default;

    // Every page landscape.
    virtual void setLandscape() = 0;
    // Alignment of the paragraph at the insertion point and of those typed after it.
    virtual void setParagraphAlignment(AlignementParagraphe alignement) = 0;
    // Bold on or off for the text typed next.
    virtual void setBold(bool bold) = 0;
    // Types text at the insertion point. A tab is the document's tab, a
    // vertical tab a line break, CR LF, CR or LF end the paragraph; characters a
    // document cannot hold are dropped.
    virtual void typeText(const QString& text) = 0;
    // A table of `rows` by `columns` empty cells at the insertion point; the
    // paragraph there follows the table.
    virtual void addTable(int rows, int columns) = 0;
    // The first row of the table becomes a heading row, repeated at the top of
    // every page the table spans.
    virtual void setHeadingRow() = 0;
    // Cells are 1-based, as the word processor counts them. The text replaces
    // the cell's content, with the same rules as typeText.
    virtual void setCellText(int row, int column, const QString& text) = 0;
    // Shades the cell with a texture of `percent` % (15 for the caption row).
    virtual void setCellShading(int row, int column, int percent) = 0;
    // The cell's text becomes a link to a local file (an absolute path text;
    // bytes of a name that are not UTF-8 kept, platform/native_path.h).
    virtual void addCellHyperlink(int row, int column, const QString& path) = 0;
    // Puts the finished document in front of the user. False when it could not
    // be written or opened; `error` then names the file or folder that failed.
    virtual bool show(QString* error = nullptr) = 0;
    // After a failed show(): why the file or folder could not be written, as
    // the system says (empty when it was written) ...
    virtual QString failureReason() const { return {}; }
    // ... and what the desktop did when asked to open it (Started when it was
    // not asked).
    virtual DesktopShell::Opening opening() const { return DesktopShell::Opening::Started; }
    // After show(): what the user should know although the document was shown
    // (said once for the program's run), else empty.
    virtual QString notice() const { return {}; }
};

class WordProcessor {
public:
    virtual ~WordProcessor() = default;
    // A new empty document, the insertion point at its start; nullptr when no
    // document can be made. `baseName` is the name the document is shown under
    // (the file name without its distinguishing part and extension).
    virtual std::unique_ptr<WordDocument> addDocument(const QString& baseName) = 0;
};
