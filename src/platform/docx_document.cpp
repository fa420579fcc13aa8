/*
 * Builds a word-processing document in memory and writes it out as a .docx package. The body is a
 * list of blocks, paragraphs and tables, whose last block is always the insertion-point paragraph;
 * text calls edit that paragraph, and cell calls edit the most recent table. show() calls
 * package(), which zips the fixed parts with documentXml() and relationshipsXml(). Both of those
 * run bodyXml(), which numbers hyperlink relationships in the same order each time, so the ids in
 * the text match the ids in the relationships part. wordProcessor() hands out an installed
 * instance, or else a lazily built DocxWordProcessor.
 */
#include "platform/docx_document.h"

#include "platform/file_operations.h"
#include "platform/native_path.h"
#include "platform/replacing_file.h"
#include "platform/shell.h"
#include "platform/written_documents.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QStandardPaths>
#include <QTemporaryFile>

#include <zip.h>

#include <algorithm>
#include <utility>

namespace {

// Namespaces declared on the root of word/document.xml; the two relationship types below are the
// Type values written by relationshipsXml().
const char* const kNsW = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";
const char* const kNsR = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
const char* const kTypeStyles = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles";
const char* const kTypeHyperlink = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/hyperlink";

// Text content and attribute values; the text holds no character XML forbids
// (appendText dropped them).
QString echapper(const QString& texte)
{
    // Apostrophes are left as they are, which is enough because every attribute written in this
    // file is delimited by double quotes.
    QString r;
    r.reserve(texte.size());
    for (const QChar c : texte) {
        switch (c.unicode()) {
        case '&': r += QLatin1String("&amp;"); break;
        case '<': r += QLatin1String("&lt;"); break;
        case '>': r += QLatin1String("&gt;"); break;
        case '"': r += QLatin1String("&quot;"); break;
        default: r += c;
        }
    }
    return r;
}

// Shading patterns WordprocessingML names (ST_Shd), by percent.
QString motifOmbrage(int percent)
{
    // Only these percentages have a named pattern; any other value in 1..99 gives an empty string,
    // meaning no shading. For example 15 gives "pct15", 17 gives "", and 120 gives "solid".
    static const int valides[] = {5, 10, 12, 15, 20, 25, 30, 35, 37, 40, 45, 50,
                                  55, 60, 62, 65, 70, 75, 80, 85, 87, 90, 95};
    if (percent <= 0)
        return {};
    if (percent >= 100)
        return QStringLiteral("solid");
    for (const int v : valides) {
        if (v == percent)
            return QStringLiteral("pct%1").arg(v);
    }
    return {};
}

// Zips the parts in memory, in the order given; empty when libzip fails.
QByteArray zipper(const QList<std::pair<QByteArray, QByteArray>>& parties)
{
    zip_error_t erreur;
    zip_error_init(&erreur);
    // An empty, growable in-memory source that the archive is written into.
    zip_source_t* tampon = zip_source_buffer_create(nullptr, 0, 0, &erreur);
    zip_error_fini(&erreur);
    if (!tampon)
        return {};
    zip_source_keep(tampon); // still read after the archive is closed
    zip_error_init(&erreur);
    zip_t* archive = zip_open_from_source(tampon, ZIP_TRUNCATE, &erreur);
    zip_error_fini(&erreur);
    if (!archive) {
        zip_source_free(tampon);
        return {};
    }
    for (const auto& [nom, contenu] : parties) {
        // The last argument 0 means the archive does not own the bytes, so each QByteArray in
        // `parties` must outlive zip_close below, which it does because the list is held by the
        // caller throughout.
        zip_source_t* s = zip_source_buffer(archive, contenu.constData(), zip_uint64_t(contenu.size()), 0);
        if (!s || zip_file_add(archive, nom.constData(), s, ZIP_FL_ENC_UTF_8) < 0) {
            // A source that zip_file_add rejected still belongs to the caller and must be freed
            // here.
            if (s)
                zip_source_free(s);
            zip_discard(archive);
            zip_source_free(tampon);
            return {};
        }
    }
    // zip_close writes the archive into `tampon`; on failure the archive is still open and must be
    // discarded.
    if (zip_close(archive) < 0) {
        zip_discard(archive);
        zip_source_free(tampon);
        return {};
    }
    QByteArray octets;
    zip_stat_t etat;
    zip_stat_init(&etat);
    // The finished archive is read back from the kept buffer source. A failed stat or open, or a
    // short read, leaves the result empty, which callers treat as failure.
    if (zip_source_stat(tampon, &etat) == 0 && (etat.valid & ZIP_STAT_SIZE) && zip_source_open(tampon) == 0) {
        octets.resize(qsizetype(etat.size));
        if (zip_source_read(tampon, octets.data(), etat.size) != zip_int64_t(etat.size))
            octets.clear();
        zip_source_close(tampon);
    }
    zip_source_free(tampon);
    return octets;
}

// Content types: defaults for .rels and .xml parts, plus overrides naming the main document and
// the styles part.
QByteArray typesDeContenu()
{
    return QByteArrayLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"
        "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
        "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
        "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
        "<Override PartName=\"/word/document.xml\" "
        "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/>"
        "<Override PartName=\"/word/styles.xml\" "
        "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.styles+xml\"/>"
        "</Types>");
}

// The package root relationship pointing at word/document.xml.
QByteArray relationsPaquet()
{
    return QByteArrayLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"rId1\" "
        "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
        "Target=\"word/document.xml\"/>"
        "</Relationships>");
}

// Times New Roman 12 pt (a metric twin stands in where it is missing), tables
// with the usual cell margins, links blue and underlined.
QByteArray styles()
{
    // Sizes are in half-points, so 24 means 12 pt. The table cell margins of 108 are in twentieths
    // of a point.
    return QByteArrayLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"
        "<w:styles xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\">"
        "<w:docDefaults><w:rPrDefault><w:rPr>"
        "<w:rFonts w:ascii=\"Times New Roman\" w:hAnsi=\"Times New Roman\" w:eastAsia=\"Times New Roman\" "
        "w:cs=\"Times New Roman\"/><w:sz w:val=\"24\"/><w:szCs w:val=\"24\"/>"
        "</w:rPr></w:rPrDefault><w:pPrDefault/></w:docDefaults>"
        "<w:style w:type=\"paragraph\" w:default=\"1\" w:styleId=\"Normal\"><w:name w:val=\"Normal\"/></w:style>"
        "<w:style w:type=\"character\" w:default=\"1\" w:styleId=\"DefaultParagraphFont\">"
        "<w:name w:val=\"Default Paragraph Font\"/><w:semiHidden/></w:style>"
        "<w:style w:type=\"table\" w:default=\"1\" w:styleId=\"TableNormal\"><w:name w:val=\"Normal Table\"/>"
        "<w:semiHidden/><w:tblPr><w:tblInd w:w=\"0\" w:type=\"dxa\"/><w:tblCellMar>"
        "<w:top w:w=\"0\" w:type=\"dxa\"/><w:left w:w=\"108\" w:type=\"dxa\"/>"
        "<w:bottom w:w=\"0\" w:type=\"dxa\"/><w:right w:w=\"108\" w:type=\"dxa\"/>"
        "</w:tblCellMar></w:tblPr></w:style>"
        "<w:style w:type=\"character\" w:styleId=\"Hyperlink\"><w:name w:val=\"Hyperlink\"/>"
        "<w:basedOn w:val=\"DefaultParagraphFont\"/><w:rPr><w:color w:val=\"0000FF\"/><w:u w:val=\"single\"/></w:rPr>"
        "</w:style>"
        "</w:styles>");
}

} // namespace

QString dossierDocumentsWord()
{
    const QString donnees = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    // Empty when Qt reports no writable data location; show() then fails with "There is no folder
    // for the documents".
    return donnees.isEmpty() ? QString() : donnees + QStringLiteral("/reports");
}

// ---- DocxDocument ----

DocxDocument::DocxDocument(QString folder, QString baseName, int keepDays)
    : folder_(std::move(folder))
    , baseName_(std::move(baseName))
    , keepDays_(keepDays)
{
    // This first paragraph establishes the invariant that the last block is a Paragraph, which
    // std::get in setParagraphAlignment, typeText and addTable depends on.
    body_.append(Paragraph{});
}

DocxDocument::Cell* DocxDocument::Table::cell(int row, int column)
{
    // Rows and columns are 1-based. With 3 columns, cell(2, 1) is cells[3]. Any out-of-range
    // position gives nullptr, and the callers then do nothing.
    if (row < 1 || row > rows || column < 1 || column > columns)
        return nullptr;
    return &cells[qsizetype(row - 1) * columns + (column - 1)];
}

DocxDocument::Table* DocxDocument::lastTable()
{
    // Scanning back finds the most recently added table, because addTable always inserts just
    // before the final paragraph.
    for (qsizetype i = body_.size() - 1; i >= 0; --i) {
        if (auto* t = std::get_if<Table>(&body_[i]))
            return t;
    }
    return nullptr;
}

void DocxDocument::setLandscape()
{
    landscape_ = true;
}

void DocxDocument::setParagraphAlignment(AlignementParagraphe alignement)
{
    // Alignment belongs to the whole paragraph, so it also applies to text already typed in it.
    std::get<Paragraph>(body_.last()).alignement = alignement;
}

void DocxDocument::setBold(bool bold)
{
    // Affects only text typed afterwards; cell text is always written non-bold.
    bold_ = bold;
}

void DocxDocument::appendText(QList<Paragraph>& paragraphs, const QString& text, bool bold,
                              AlignementParagraphe alignement)
{
    // `alignement` is used only here, for a first paragraph when the list is empty. It guarantees
    // one paragraph even for empty text; every later paragraph copies the alignment of the one
    // before.
    if (paragraphs.isEmpty())
        paragraphs.append(Paragraph{alignement, {}});
    auto ajouter = [&](QStringView morceau) {
        QList<Run>& runs = paragraphs.last().runs;
        // Consecutive pieces of the same weight merge into one run, so runs alternate between bold
        // and not bold.
        if (runs.isEmpty() || runs.last().bold != bold)
            runs.append(Run{QString(), bold});
        runs.last().text += morceau;
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        const char16_t u = c.unicode();
        if (u == u'\r' || u == u'\n') {
            // CR LF counts as one break, while a lone CR or LF each start a paragraph. For example
            // "a\r\nb" gives "a" and "b", but "a\r\r" gives "a" and two empty paragraphs.
            if (u == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
            paragraphs.append(Paragraph{paragraphs.last().alignement, {}});
        } else if (u == u'\t' || u == u'\v') {
            // Tabs and vertical tabs stay in the run text; bodyXml turns them into <w:tab/> and
            // <w:br/>.
            ajouter(QStringView(text).mid(i, 1));
        } else if (u < 0x20 || u == 0xFFFE || u == 0xFFFF) {
            // Not allowed in XML: dropped.
        } else if (c.isHighSurrogate()) {
            // A high surrogate without a following low surrogate is dropped, and so is a lone low
            // surrogate, so no unpaired half reaches the XML.
            if (i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
                ajouter(QStringView(text).mid(i, 2));
                ++i;
            }
        } else if (!c.isLowSurrogate()) {
            ajouter(QStringView(text).mid(i, 1));
        }
    }
}

void DocxDocument::typeText(const QString& text)
{
    // The insertion point is the last paragraph: split it where the text breaks.
    QList<Paragraph> fin{std::get<Paragraph>(body_.last())};
    // Appending to a one-paragraph copy and then swapping it in keeps the last block a Paragraph
    // even when the text ends with a break, since the trailing empty paragraph becomes the new
    // insertion point.
    appendText(fin, text, bold_, fin.first().alignement);
    body_.removeLast();
    for (Paragraph& p : fin)
        body_.append(std::move(p));
}

void DocxDocument::addTable(int rows, int columns)
{
    // Non-positive sizes add nothing, so later cell calls keep targeting the previous table, if
    // there is one.
    if (rows < 1 || columns < 1)
        return;
    Table t;
    t.rows = rows;
    t.columns = columns;
    // The product is computed in qsizetype so it does not overflow int.
    t.cells.resize(qsizetype(rows) * columns);
    const AlignementParagraphe alignement = std::get<Paragraph>(body_.last()).alignement;
    for (Cell& c : t.cells)
        c.paragraphs.append(Paragraph{alignement, {}});
    // The table goes before the insertion-point paragraph, so that paragraph, with any text
    // already typed in it, follows the table and stays the last block.
    body_.insert(body_.size() - 1, std::move(t));
}

void DocxDocument::setHeadingRow()
{
    // Marks the first row as a header row that repeats on each page (tblHeader); without a table
    // this does nothing.
    if (Table* t = lastTable())
        t->headingRow = true;
}

void DocxDocument::setCellText(int row, int column, const QString& text)
{
    Table* t = lastTable();
    Cell* c = t ? t->cell(row, column) : nullptr;
    if (!c)
        return;
    // The first paragraph's alignment survives the replacement; value(0) falls back to a
    // default-constructed Paragraph, which is left-aligned, when the cell has none.
    const AlignementParagraphe alignement = c->paragraphs.value(0).alignement;
    c->paragraphs.clear();
    appendText(c->paragraphs, text, false, alignement);
}

void DocxDocument::setCellShading(int row, int column, int percent)
{
    Table* t = lastTable();
    if (Cell* c = t ? t->cell(row, column) : nullptr)
        c->shading = motifOmbrage(percent);
}

void DocxDocument::addCellHyperlink(int row, int column, const QString& path)
{
    Table* t = lastTable();
    // Only stored here. bodyXml turns the path into a file URL, and does so only when the cell has
    // some text.
    if (Cell* c = t ? t->cell(row, column) : nullptr)
        c->link = path;
}

void DocxDocument::pageSize(int& width, int& height) const
{
    // The paper of the user's locale: Letter where it is the custom, else A4.
    if (QLocale::system().measurementSystem() == QLocale::ImperialUSSystem) {
        // Letter is 8.5 × 11 inches at 1440 twentieths of a point per inch; A4, 210 × 297 mm,
        // gives 11906 × 16838.
        width = 12240;
        height = 15840;
    } else {
        width = 11906;
        height = 16838;
    }
}

QByteArray DocxDocument::bodyXml(QList<QString>& links) const
{
    int largeur = 0;
    int hauteur = 0;
    pageSize(largeur, hauteur);
    if (landscape_)
        std::swap(largeur, hauteur);
    // A margin of 1417 twentieths of a point, about 2.5 cm, on every side. On A4 portrait the text
    // width is then 11906 − 2834 = 9072.
    const int marge = 1417;
    const int largeurTexte = largeur - 2 * marge;

    QString x;
    // <w:rPr> is emitted only when the run is bold or part of a link; a link run takes the
    // "Hyperlink" character style defined in styles().
    auto runs = [&x](const QList<Run>& liste, bool lien) {
        for (const Run& r : liste) {
            x += QLatin1String("<w:r>");
            if (lien || r.bold) {
                x += QLatin1String("<w:rPr>");
                if (lien)
                    x += QLatin1String("<w:rStyle w:val=\"Hyperlink\"/>");
                if (r.bold)
                    x += QLatin1String("<w:b/><w:bCs/>");
                x += QLatin1String("</w:rPr>");
            }
            QString morceau;
            // Flushes the pending plain text; xml:space="preserve" keeps leading and trailing
            // spaces.
            auto vider = [&] {
                if (!morceau.isEmpty())
                    x += QLatin1String("<w:t xml:space=\"preserve\">") + echapper(morceau) + QLatin1String("</w:t>");
                morceau.clear();
            };
            for (const QChar c : r.text) {
                if (c == u'\t') {
                    vider();
                    x += QLatin1String("<w:tab/>");
                } else if (c == u'\v') {
                    vider();
                    x += QLatin1String("<w:br/>");
                } else {
                    morceau += c;
                }
            }
            vider();
            x += QLatin1String("</w:r>");
        }
    };
    // `idLien`: relationship of the link around the paragraph's text, or empty.
    auto paragraphe = [&](const Paragraph& p, const QString& idLien) {
        x += QLatin1String("<w:p>");
        // Left alignment writes nothing, since left is the default.
        if (p.alignement == AlignementParagraphe::Centre)
            x += QLatin1String("<w:pPr><w:jc w:val=\"center\"/></w:pPr>");
        // A paragraph with no runs is not wrapped in a hyperlink; all paragraphs of a linked cell
        // share one relationship id.
        if (!idLien.isEmpty() && !p.runs.isEmpty()) {
            x += QLatin1String("<w:hyperlink r:id=\"") + idLien + QLatin1String("\" w:history=\"1\">");
            runs(p.runs, true);
            x += QLatin1String("</w:hyperlink>");
        } else {
            runs(p.runs, false);
        }
        x += QLatin1String("</w:p>");
    };

    for (const Block& b : body_) {
        if (const auto* p = std::get_if<Paragraph>(&b)) {
            paragraphe(*p, {});
            continue;
        }
        const Table& t = std::get<Table>(b);
        // Columns are equal and rounded down, with a floor of 1. On A4 portrait, 5 columns give
        // 9072 / 5 = 1814 each and a table width of 9070, which the fixed layout keeps.
        const int largeurColonne = std::max(1, largeurTexte / t.columns);
        const QString tcW = QStringLiteral("<w:tcW w:w=\"%1\" w:type=\"dxa\"/>").arg(largeurColonne);
        x += QLatin1String("<w:tbl><w:tblPr>");
        x += QStringLiteral("<w:tblW w:w=\"%1\" w:type=\"dxa\"/>").arg(largeurColonne * t.columns);
        x += QLatin1String("<w:tblBorders>");
        // Border sizes are in eighths of a point, so 4 gives half-point single lines on every edge
        // and between all cells.
        for (const char* bord : {"top", "left", "bottom", "right", "insideH", "insideV"})
            x += QStringLiteral("<w:%1 w:val=\"single\" w:sz=\"4\" w:space=\"0\" w:color=\"auto\"/>").arg(QLatin1String(bord));
        x += QLatin1String("</w:tblBorders><w:tblLayout w:type=\"fixed\"/></w:tblPr><w:tblGrid>");
        for (int c = 0; c < t.columns; ++c)
            x += QStringLiteral("<w:gridCol w:w=\"%1\"/>").arg(largeurColonne);
        x += QLatin1String("</w:tblGrid>");
        for (int r = 0; r < t.rows; ++r) {
            x += QLatin1String("<w:tr>");
            if (r == 0 && t.headingRow)
                x += QLatin1String("<w:trPr><w:tblHeader/></w:trPr>");
            for (int c = 0; c < t.columns; ++c) {
                const Cell& cellule = t.cells[qsizetype(r) * t.columns + c];
                x += QLatin1String("<w:tc><w:tcPr>") + tcW;
                if (!cellule.shading.isEmpty())
                    x += QLatin1String("<w:shd w:val=\"") + cellule.shading + QLatin1String("\" w:color=\"auto\" w:fill=\"auto\"/>");
                x += QLatin1String("</w:tcPr>");
                QString idLien;
                // A link with no text adds no relationship, so the numbering stays dense and
                // matches relationshipsXml().
                const bool texte = std::any_of(cellule.paragraphs.cbegin(), cellule.paragraphs.cend(),
                                               [](const Paragraph& p) { return !p.runs.isEmpty(); });
                if (!cellule.link.isEmpty() && texte) {
                    links.append(nativepath::fileUrl(cellule.link));
                    // The id is taken after the append: the first link becomes rId2, matching i +
                    // 2 in relationshipsXml().
                    idLien = QStringLiteral("rId%1").arg(links.size() + 1); // rId1 is the styles part
                }
                for (const Paragraph& p : cellule.paragraphs)
                    paragraphe(p, idLien);
                // A table cell must hold at least one paragraph.
                if (cellule.paragraphs.isEmpty())
                    x += QLatin1String("<w:p/>");
                x += QLatin1String("</w:tc>");
            }
            x += QLatin1String("</w:tr>");
        }
        x += QLatin1String("</w:tbl>");
    }

    // Section properties close the body: page size, with width and height already swapped for
    // landscape, and equal margins.
    x += QStringLiteral("<w:sectPr><w:pgSz w:w=\"%1\" w:h=\"%2\"%3/>"
                        "<w:pgMar w:top=\"%4\" w:right=\"%4\" w:bottom=\"%4\" w:left=\"%4\" "
                        "w:header=\"709\" w:footer=\"709\" w:gutter=\"0\"/></w:sectPr>")
             .arg(largeur)
             .arg(hauteur)
             .arg(landscape_ ? QStringLiteral(" w:orient=\"landscape\"") : QString())
             .arg(marge);
    return x.toUtf8();
}

QByteArray DocxDocument::documentXml() const
{
    QList<QString> liens;
    // The link list is not needed here; relationshipsXml() rebuilds it.
    return QByteArrayLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n<w:document xmlns:w=\"")
           + kNsW + "\" xmlns:r=\"" + kNsR + "\"><w:body>" + bodyXml(liens) + "</w:body></w:document>";
}

QByteArray DocxDocument::relationshipsXml() const
{
    QList<QString> liens;
    // The body is generated a second time only to collect the link targets in the same order, so
    // the Ids line up with the r:id values in document.xml.
    bodyXml(liens);
    QString x = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"
                               "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                               "<Relationship Id=\"rId1\" Type=\"%1\" Target=\"styles.xml\"/>")
                    .arg(QLatin1String(kTypeStyles));
    for (qsizetype i = 0; i < liens.size(); ++i)
        x += QStringLiteral("<Relationship Id=\"rId%1\" Type=\"%2\" Target=\"%3\" TargetMode=\"External\"/>")
                 .arg(i + 2)
                 .arg(QLatin1String(kTypeHyperlink), echapper(liens[i]));
    x += QLatin1String("</Relationships>");
    return x.toUtf8();
}

QByteArray DocxDocument::package() const
{
    // An empty result from zipper makes show() fail before it touches the file system.
    return zipper({
        {"[Content_Types].xml", typesDeContenu()},
        {"_rels/.rels", relationsPaquet()},
        {"word/document.xml", documentXml()},
        {"word/_rels/document.xml.rels", relationshipsXml()},
        {"word/styles.xml", styles()},
    });
}

bool DocxDocument::show(QString* error)
{
    // Each call starts from a clean state, so failureReason(), opening() and notice() describe
    // only this attempt.
    reason_.clear();
    opening_ = DesktopShell::Opening::Started;
    notice_.clear();
    // Reports failure by putting the folder or file involved in `error` and the message in
    // reason_.
    auto echec = [&](const QString& chemin, const QString& raison) {
        if (error)
            *error = chemin;
        reason_ = raison;
        return false;
    };
    const QByteArray octets = package();
    if (octets.isEmpty())
        return echec(folder_, QStringLiteral("The document could not be packed"));
    if (folder_.isEmpty())
        return echec(folder_, QStringLiteral("There is no folder for the documents"));

    if (!QFileInfo(folder_).isDir()) {
        QString raison;
        if (!fileops::makeFolders(folder_, &raison))
            return echec(folder_, raison);
        // Owner-only permissions are set only on a folder created here; an existing folder is left
        // as it is.
        QFile::setPermissions(folder_, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }

    // Documents of earlier reports, once old enough, go to the trash: only
    // those this program wrote there and nobody changed since.
    writtendocs::removeOld(folder_, keepDays_);

    // A name of our own: created exclusively, then filled through a save file,
    // so that no one sees it half written.
    QString base = baseName_;
    // Keeps the name inside the folder and visible. For example "../a/b" becomes "..-a-b" and then
    // "-a-b". The name is capped at 80 characters and trimmed, and falls back to "report" when
    // nothing is left.
    base.replace(QLatin1Char('/'), QLatin1Char('-'));
    base.remove(QChar(0));
    while (base.startsWith(QLatin1Char('.')))
        base.remove(0, 1);
    base = base.left(80).trimmed();
    if (base.isEmpty())
        base = QStringLiteral("report");
    // QTemporaryFile replaces XXXXXX with random characters and creates the file exclusively.
    // Auto-remove is turned off so the reserved name survives once this object is gone.
    QTemporaryFile reserve(folder_ + QLatin1Char('/') + base + QStringLiteral("-XXXXXX.docx"));
    reserve.setAutoRemove(false);
    if (!reserve.open())
        return echec(folder_, reserve.errorString());
    const QString chemin = QFileInfo(reserve.fileName()).absoluteFilePath();
    // The reservation is closed so the file can be written through ReplacingFile.
    reserve.close();

    ReplacingFile sortie(chemin);
    if (!sortie.open() || !sortie.write(octets) || !sortie.commit()) {
        const QString raison = sortie.errorString();
        // On a write failure the reserved, still-empty name is removed, and `error` names the file
        // rather than the folder.
        QFile::remove(chemin);
        return echec(chemin, raison);
    }
    // Set only once the file is fully written. It stays set even if the desktop then fails to open
    // it.
    path_ = chemin;
    // Without its note in the record this document is never cleared out with
    // the old ones: said once for the program's run.
    if (!writtendocs::remember(folder_, chemin) && !*recordTold_) {
        *recordTold_ = true;
        notice_ = QStringLiteral("The record of the reports written in this folder cannot be updated, so this "
                                 "report will not be cleared out with the old ones:\r\n") +
                  folder_ + QLatin1Char('/') + writtendocs::kRecordName;
    }
    opening_ = desktopShell().openDocument(chemin);
    // An opening failure returns false with an empty reason; the caller reads opening() for the
    // outcome, and the file stays on disk.
    if (opening_ != DesktopShell::Opening::Started)
        return echec(chemin, QString());
    return true;
}

// ---- DocxWordProcessor ----

DocxWordProcessor::DocxWordProcessor(QString folder, int keepDays)
    : folder_(std::move(folder))
    , keepDays_(keepDays)
{
}

std::unique_ptr<WordDocument> DocxWordProcessor::addDocument(const QString& baseName)
{
    auto document = std::make_unique<DocxDocument>(folder_, baseName, keepDays_);
    // Without this, each document would use its own flag and could repeat the record notice.
    document->shareRecordTold(recordTold_);
    return document;
}

// ---- The program-wide instance ----

namespace {

// Not owned. Set through setWordProcessor, usually by ScopedWordProcessor.
WordProcessor* g_installe = nullptr;

} // namespace

WordProcessor& wordProcessor()
{
    if (g_installe)
        return *g_installe;
    // Built on first use, only when nothing is installed, with the default folder and 30 days.
    static DocxWordProcessor docx;
    return docx;
}

WordProcessor* setWordProcessor(WordProcessor* instance)
{
    WordProcessor* avant = g_installe;
    // Returning the previous instance lets ScopedWordProcessor restore it when it goes out of
    // scope.
    g_installe = instance;
    return avant;
}
