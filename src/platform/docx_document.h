// The word processor of the program: each document is kept in memory while it
// is built, then written as an Office Open XML word-processing package (.docx,
// our own WordprocessingML zipped with libzip) under a new, unpredictable name
// in a per-user folder, and opened with the desktop's default application.
#pragma once

#include "platform/word_document.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <memory>
#include <variant>

// The folder the documents go into: the per-user data folder + "/reports". It
// outlasts the program, so the desktop application finds the file however late
// it starts.
QString dossierDocumentsWord();

class DocxDocument : public WordDocument {
public:
    // `folder` receives the file, named `baseName`, a dash, random letters and
    // ".docx"; documents written there before and unchanged since, once older
    // than `keepDays` days, go to the trash first (platform/written_documents.h).
    DocxDocument(QString folder, QString baseName, int keepDays);
    // `recordTold`: shared by the documents of one word processor, set once the
    // user has been told that the folder's record cannot be updated.
    void shareRecordTold(std::shared_ptr<bool> recordTold) { recordTold_ = std::move(recordTold); }

    void setLandscape() override;
    void setParagraphAlignment(AlignementParagraphe alignement) override;
    void setBold(bool bold) override;
    void typeText(const QString& text) override;
    void addTable(int rows, int columns) override;
    void setHeadingRow() override;
    void setCellText(int row, int column, const QString& text) override;
    void setCellShading(int row, int column, int percent) override;
    void addCellHyperlink(int row, int column, const QString& path) override;
    // Writes the package (atomically: a reader never sees half a file), then
    // asks the desktop to open it.
    bool show(QString* error = nullptr) override;
    QString failureReason() const override { return reason_; }
    DesktopShell::Opening opening() const override { return opening_; }
    QString notice() const override { return notice_; }

    // The parts of the package, as written.
    QByteArray documentXml() const;
    QByteArray relationshipsXml() const;
    // The whole package; empty when libzip failed.
    QByteArray package() const;
    // The file written by show(), empty before.
    QString path() const { return path_; }

private:
    struct Run {
        QString text; // may hold tabs and vertical tabs (line breaks)
        bool bold = false;
    };
    struct Paragraph {
        AlignementParagraphe alignement = AlignementParagraphe::Gauche;
        QList<Run> runs;
    };
    struct Cell {
        QList<Paragraph> paragraphs;
        QString shading;   // "pct15"..., empty for none
        QString link;      // local path, empty for none
    };
    struct Table {
        int rows = 0;
        int columns = 0;
        bool headingRow = false;
        QList<Cell> cells; // row by row
        Cell* cell(int row, int column);
    };
    using Block = std::variant<Paragraph, Table>;

    Table* lastTable();
    static void appendText(QList<Paragraph>& paragraphs, const QString& text, bool bold,
                           AlignementParagraphe alignement);
    // Page size in twentieths of a point, portrait, from the locale's paper.
    void pageSize(int& width, int& height) const;
    QByteArray bodyXml(QList<QString>& links) const;

    QString folder_;
    QString baseName_;
    int keepDays_;
    bool landscape_ = false;
    bool bold_ = false;
    // The body; the last block is always the paragraph of the insertion point.
    QList<Block> body_;
    QString path_;
    QString reason_;
    DesktopShell::Opening opening_ = DesktopShell::Opening::Started;
    QString notice_;
    std::shared_ptr<bool> recordTold_ = std::make_shared<bool>(false);
};

class DocxWordProcessor : public WordProcessor {
public:
    // Documents go into `folder` (created for its owner alone when missing);
    // those it wrote, unchanged and older than `keepDays` days, go to the
    // trash when a new one is written.
    explicit DocxWordProcessor(QString folder = dossierDocumentsWord(), int keepDays = 30);
    std::unique_ptr<WordDocument> addDocument(const QString& baseName) override;
    const QString& folder() const { return folder_; }

private:
    QString folder_;
    int keepDays_;
    // Whether the user was told that the folder's record cannot be updated.
    std::shared_ptr<bool> recordTold_ = std::make_shared<bool>(false);
};

// The program-wide instance: the .docx writer into its per-user reports
// folder, unless another one was installed.
WordProcessor& wordProcessor();
// Installs an instance (not owned; nullptr puts the .docx writer back); returns
// the previous one.
WordProcessor* setWordProcessor(WordProcessor* instance);

class ScopedWordProcessor {
public:
    explicit ScopedWordProcessor(WordProcessor& instance) : previous_(setWordProcessor(&instance)) {}
    ~ScopedWordProcessor() { setWordProcessor(previous_); }
    ScopedWordProcessor(const ScopedWordProcessor&) = delete;
    ScopedWordProcessor& operator=(const ScopedWordProcessor&) = delete;

private:
    WordProcessor* previous_;
};
