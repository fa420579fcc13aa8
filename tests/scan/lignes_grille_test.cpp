/*
 * Checks that LigneDepuisLecteurs builds one cell per configured column from a file's facts, its
 * reader kind, whether that reader ran and the metadata it read. It also checks which of these set
 * aMetadonnees. The helpers configure columns through a fake INI, fix a file's size and dates, and
 * clear metadata with clearForScan, so each case sets only the values it is about. The cases cover
 * each reader kind's mapping, its fallbacks when values are missing or encrypted, values lent to
 * another kind's columns, and the text form of file dates given by FormeDateFichier.
 */
#include "scan/lignes_grille.h"

#include "fakes/fake_cles_ini.h"
#include "fakes/legendes_anglaises.h"

#include <gtest/gtest.h>

namespace {

// Columns from a configuration showing the given keys ("Section/Key") on top
// of the five default ones; slot 2 is named "Client" and shown.
ResultatProprietes colonnesAvec(const QStringList& cles)
{
    // Each key is split at its first slash and set to "1", and the five default columns stay on
    // because nothing turns them off.
    FakeClesINI ini;
    for (const QString& cle : cles)
        ini.set(cle.section('/', 0, 0), cle.section('/', 1, 1), "1");
    ini.set("Personnelles", "textPerso2", "Client");
    ini.set("Personnelles", "chkPerso2", "1");
    // The Client header used by the cases comes from slot 2.
    ini.set("Personnelles", "chkPerso5", "1"); // checked but unnamed: no column
    return ChargerProprietes(ini.lecteur(), legendeAnglaise, {});
}

// Every column of the property table.
ResultatProprietes toutesColonnes()
{
    // Every entry of TableProprietes becomes a "section/cle" key, so the row gets every column the
    // table defines.
    QStringList cles;
    for (const ProprieteAffichable& e : TableProprietes())
        cles << QString("%1/%2").arg(e.section, e.cle);
    return colonnesAvec(cles);
}

// The cell of a row under a header.
QString cellule(const LigneGrille& ligne, const ResultatProprietes& r, const QString& entete)
{
    // Headers may start with a space, so they are trimmed before the comparison. The marker
    // strings make a missing column or cell show as a mismatch.
    for (int c = 0; c < r.colonnes.size(); ++c)
        if (r.colonnes[c].entete.trimmed() == entete)
            return ligne.cellules.value(c, "<missing cell>");
    return "<no column " + entete + ">";
}

FaitsFichier fichier(const QString& nom)
{
    // Rows fall back to these values when a reader gives none: Bytes reads "1234", Created
    // "2004/03/07 09:05:00" and Saved "2005/12/31 23:59:58".
    FaitsFichier f;
    f.nomLong = nom;
    f.taille = 1234;
    f.creation = QDateTime(QDate(2004, 3, 7), QTime(9, 5), Qt::LocalTime);
    f.modification = QDateTime(QDate(2005, 12, 31), QTime(23, 59, 58), Qt::LocalTime);
    return f;
}

MetadonneesFichier vide()
{
    MetadonneesFichier m;
    // clearForScan is what gives every case a blank start, so each case sets only the fields it
    // checks.
    m.clearForScan();
    return m;
}

struct Attendu {
    const char* entete;
    const char* texte;
};

void verifier(const LigneGrille& ligne, const ResultatProprietes& r,
              std::initializer_list<Attendu> attendus, const char* nom)
{
    // The row must have exactly one cell per column before any header lookup makes sense.
    ASSERT_EQ(ligne.cellules.size(), r.colonnes.size()) << nom;
    for (const Attendu& a : attendus)
        EXPECT_EQ(cellule(ligne, r, a.entete), QString::fromUtf8(a.texte)) << nom << ": " << a.entete;
}

} // namespace

TEST(LigneDepuisLecteurs, OpenOfficeDocument)
{
    const ResultatProprietes r = toutesColonnes();
    MetadonneesFichier m = vide();
    ValeursOpenOfficeType& oo = m.OpenOffice.ValeursOpenOffice;
    oo.Generator = "StarOffice 6.0";
    oo.Title = " Report ";
    oo.Description = "Desc";
    oo.Subject = "Subj";
    oo.Keywords = "k1";
    oo.InitialCreator = "Ann";
    oo.Creator = "Bob";
    oo.Date = "2003-01-02T03:04:05";
    oo.PrintDate = "2003-02-02T00:00:00";
    oo.Template = "Normal";
    oo.EditingCycles = "7";
    oo.EditingDuration = "PT1H2M";
    oo.PageCount = "3";
    oo.CharacterCount = "900";
    oo.Language = "fr-FR";
    oo.TableCount = "2";
    // Of the four user fields, only the one named exactly "Client" and listed first fills the
    // Client column, with "ACME". The lowercase name and the later duplicate do not.
    m.OpenOffice.NomsUtilisateurOpenOffice = {"client", "Client", "Client", ""};
    m.OpenOffice.ValeursUtilisateurOpenOffice = {"lower", "ACME", "second", ""};
    // The true argument says the OpenOffice reader ran. Title keeps its surrounding spaces, and
    // InitialCreator and Creator give Author and Last author. Created comes from the file's own
    // date, while Saved and Printed take the document's text as written.
    const LigneGrille ligne = LigneDepuisLecteurs(fichier("a.sxw"), ReaderKind::OpenOffice, true, m, r.colonnes, r.choix);
    EXPECT_TRUE(ligne.aMetadonnees);
    verifier(ligne, r,
             {{"Document", "a.sxw"}, {"Short Name", ""}, {"Application", "StarOffice 6.0"},
              {"Title", " Report "}, {"Author", "Ann"}, {"Last author", "Bob"},
              {"Comments", "Desc"}, {"Subject", "Subj"}, {"Template", "Normal"},
              {"Revision number", "7"}, {"Pages", "3"}, {"Characters", "900"},
              {"Bytes", "1234"}, {"Created", "2004/03/07 09:05:00"},
              {"Saved", "2003-01-02T03:04:05"}, {"Printed", "2003-02-02T00:00:00"},
              {"Edition time", "PT1H2M"}, {"Client", "ACME"}, {"Language", "fr-FR"},
              {"Tables", "2"}, {"Encrypted", "False"}, {"Producer", ""}, {"Notes", ""}},
             "sxw");
}

TEST(LigneDepuisLecteurs, OpenOfficeReaderRunsAlwaysMarks)
{
    const ResultatProprietes r = colonnesAvec({});
    // Once the reader has run, the row is marked even though every metadata value is empty. With
    // the same empty values but a reader that did not run, it is not.
    const LigneGrille ligne = LigneDepuisLecteurs(fichier("e.sxc"), ReaderKind::OpenOffice, true,
                                                  vide(), r.colonnes, r.choix);
    EXPECT_TRUE(ligne.aMetadonnees);
    const LigneGrille pasLu = LigneDepuisLecteurs(fichier("e.sxc"), ReaderKind::OpenOffice, false,
                                                  vide(), r.colonnes, r.choix);
    EXPECT_FALSE(pasLu.aMetadonnees);
}

TEST(LigneDepuisLecteurs, PdfPlainAndEncrypted)
{
    const ResultatProprietes r = colonnesAvec({"Proprietes/Pages", "Proprietes/Cree",
                                               "Proprietes/DerniereSauvegarde", "PDF/PDFEncrypted",
                                               "PDF/PDFVersion", "PDF/PDFProducer"});
    MetadonneesFichier m = vide();
    m.Pdf.VersionPDF = "1.4";
    m.Pdf.AuteurPDF = "Ann";
    m.Pdf.ValeursPDF.Title = "T";
    m.Pdf.ValeursPDF.Subject = "S";
    m.Pdf.ValeursPDF.Keywords = "K";
    m.Pdf.ValeursPDF.Creator = "Writer";
    m.Pdf.ValeursPDF.Producer = "Distiller";
    m.Pdf.ValeursPDF.CreationDate = "2001/02/03 04:05:06";
    m.Pdf.ValeursPDF.ModDate = "2002/02/03 04:05:06";
    m.Pdf.ValeursPDF.Pages = "12";

    // Author comes from AuteurPDF rather than the info dictionary, and Application from the PDF
    // Creator.
    LigneGrille ligne = LigneDepuisLecteurs(fichier("p.pdf"), ReaderKind::Pdf, true, m,
                                            r.colonnes, r.choix);
    EXPECT_TRUE(ligne.aMetadonnees);
    verifier(ligne, r,
             {{"Application", "Writer"}, {"Title", "T"}, {"Author", "Ann"}, {"Subject", "S"},
              {"Keywords", "K"}, {"Pages", "12"}, {"Created", "2001/02/03 04:05:06"},
              {"Saved", "2002/02/03 04:05:06"}, {"Encrypted", "False"}, {"Version", "1.4"},
              {"Producer", "Distiller"}},
             "plain");

    // Once encrypted, the text fields read empty and Created and Saved fall back to the file's own
    // dates, while Pages and Version are kept.
    m.Pdf.ChiffrePDF = true;
    ligne = LigneDepuisLecteurs(fichier("p.pdf"), ReaderKind::Pdf, true, m, r.colonnes,
                                r.choix);
    verifier(ligne, r,
             {{"Application", ""}, {"Title", ""}, {"Author", ""}, {"Subject", ""}, {"Keywords", ""},
              {"Pages", "12"}, {"Created", "2004/03/07 09:05:00"}, {"Saved", "2005/12/31 23:59:58"},
              {"Encrypted", "True"}, {"Version", "1.4"}, {"Producer", ""}},
             "encrypted");

    ligne = LigneDepuisLecteurs(fichier("q.pdf"), ReaderKind::Pdf, true, vide(),
                                r.colonnes, r.choix);
    // With no page count read, Pages reads "1".
    EXPECT_EQ(cellule(ligne, r, "Pages"), "1"); // page count not found
    EXPECT_TRUE(ligne.aMetadonnees);
}

TEST(LigneDepuisLecteurs, HtmlPageLendsLanguageAndRights)
{
    const ResultatProprietes r = colonnesAvec({"OpenOffice/OOLanguage", "IPTC/IPTCCopyright",
                                               "HTMLMeta/Publisher", "Proprietes/Categorie", "Proprietes/Cree",
                                               "PDF/PDFEncrypted", "PDF/PDFProducer"});
    MetadonneesFichier m = vide();
    ValeursHTMLType& h = m.Html.ValeursHTML;
    h.Generator = "Editor";
    h.Category = "Cat";
    h.Creator = "Ann";
    h.Keywords = "k";
    h.Description = "d";
    h.Date = "2001";
    h.Language = "en";
    h.Rights = "(c) Ann";
    h.Publisher = "Pub";
    h.Title = "meta title";
    m.Html.ValeurPerso[2] = "from meta";
    // A Producer value left in the PDF part still fills the Producer column of this HTML row.
    m.Pdf.ValeursPDF.Producer = "left over";

    m.Html.TitrePage = "Page";
    // Title comes from the page's title element, not from the META title. Description fills
    // Subject, the page's Language and Rights are lent to the OpenOffice and IPTC columns, and
    // ValeurPerso[2] fills the Client slot.
    LigneGrille ligne = LigneDepuisLecteurs(fichier("a.htm"), ReaderKind::Html, true, m,
                                            r.colonnes, r.choix);
    EXPECT_TRUE(ligne.aMetadonnees);
    verifier(ligne, r,
             {{"Title", "Page"}, {"Application", "Editor"}, {"Category", "Cat"}, {"Author", "Ann"},
              {"Keywords", "k"}, {"Subject", "d"}, {"Created", "2001"},
              {"Language", "en"}, {"Copyright", "(c) Ann"},
              {"dc.publisher", "Pub"}, {"Client", "from meta"}, {"Encrypted", "False"},
              {"Producer", "left over"}},
             "html");

    // Without a page title the row is left unmarked, yet the META values still fill their columns.
    m.Html.TitrePage.clear();
    ligne = LigneDepuisLecteurs(fichier("b.htm"), ReaderKind::Html, true, m,
                                r.colonnes, r.choix);
    EXPECT_FALSE(ligne.aMetadonnees); // META values alone do not mark
    EXPECT_EQ(cellule(ligne, r, "Author"), "Ann");
}

TEST(LigneDepuisLecteurs, IptcImageValuesEachUnderTheirHeader)
{
    const ResultatProprietes r = colonnesAvec({"IPTC/IPTCSource", "IPTC/IPTCCopyright",
                                               "IPTC/IPTCContact", "Proprietes/Commentaires",
                                               "Proprietes/Categorie"});
    MetadonneesFichier m = vide();
    ValeursIPTCType& i = m.Iptc.ValeursIPTC;
    i.ObjectName = "Obj";
    i.Byline = "Ann; Bob";
    i.Keywords = "a; b";
    i.Caption = "Cap";
    i.CreatedDate = "20040307";
    i.Category = "SPO";
    i.Headline = "Head";
    i.Source = "Src";
    i.Copyright = "Copy";
    i.Contact = "Cont";
    // Setting datasetsFound along with the exported XML is what marks this row.
    m.Iptc.XmlIPTC = "<objectname>Obj</objectname>";
    m.Iptc.datasetsFound = true;

    LigneGrille ligne = LigneDepuisLecteurs(fichier("i.jpg"), ReaderKind::Iptc, true, m,
                                            r.colonnes, r.choix);
    EXPECT_TRUE(ligne.aMetadonnees);
    verifier(ligne, r,
             {{"Title", "Obj"}, {"Author", "Ann; Bob"}, {"Keywords", "a; b"}, {"Subject", "Cap"},
              {"Comments", "Head"}, {"Category", "SPO"}, {"Source", "Src"},
              {"Copyright", "Copy"}, {"Contact", "Cont"}},
             "iptc");
    // The headers are collected untrimmed, since the IPTC headers carry a leading space, as the
    // lookup below shows.
    const QStringList entetes = [&] {
        QStringList e;
        for (const ColonneGrille& c : r.colonnes)
            e << c.entete;
        return e;
    }();
    EXPECT_LT(entetes.indexOf(" Copyright"), entetes.indexOf(" Contact"));

    // Only the empty elements of the export option: no dataset read.
    MetadonneesFichier sans = vide();
    // datasetsFound stays cleared here, so XML made only of empty elements does not mark the row.
    sans.Iptc.XmlIPTC = "<objectname/>";
    ligne = LigneDepuisLecteurs(fichier("j.jpg"), ReaderKind::Iptc, true, sans,
                                r.colonnes, r.choix);
    EXPECT_FALSE(ligne.aMetadonnees);
}

TEST(LigneDepuisLecteurs, XmpFileFillsCommonAndLendsToIptcColumns)
{
    const ResultatProprietes r =
        colonnesAvec({"IPTC/IPTCProvinceState", "IPTC/IPTCCountry", "IPTC/IPTCSource",
                      "IPTC/IPTCCredit", "IPTC/IPTCBylineTitle", "IPTC/IPTCCity",
                      "IPTC/IPTCSpecialInstructions", "IPTC/IPTCOriginalTransmissionReference",
                      "IPTC/IPTCCopyright", "PDF/PDFProducer", "Proprietes/Commentaires",
                      "Proprietes/Cree", "Proprietes/DerniereSauvegarde"});
    struct Case {
        const char* nom;
        std::function<void(ValeursXMPType&)> remplir;
        std::initializer_list<Attendu> attendus;
    };
    // In the first case each column takes the first form of its value: Title before DcTitle,
    // Author before CaptionWriter, Description before DcDescription, PDFCreationDate before
    // CreateDate, and CreatorTool before PDFCreator. The second case drops those first forms to
    // show the fallbacks, and Saved then falls back to the file date. The third case lends the
    // Photoshop fields to the IPTC columns, and Created falls back to the file date because no
    // date is given.
    const Case cases[] = {
        {"first forms",
         [](ValeursXMPType& x) {
             x.Title = "T"; x.DcTitle = "dcT"; x.Author = "A"; x.CaptionWriter = "CW";
             x.DcCreator = "dcC"; x.Keywords = "K"; x.DcSubject = "dcS"; x.Description = "D";
             x.DcDescription = "dcD"; x.PDFCreationDate = "pdfC"; x.CreateDate = "C";
             x.ModifyDate = "M"; x.CreatorTool = "Tool"; x.PDFCreator = "pdfTool";
             x.Headline = "H";
         },
         {{"Title", "T"}, {"Author", "A"}, {"Keywords", "K"}, {"Subject", "D"},
          {"Created", "pdfC"}, {"Saved", "M"}, {"Application", "Tool"}, {"Comments", "H"}}},
        {"fallbacks",
         [](ValeursXMPType& x) {
             x.DcTitle = "dcT"; x.CaptionWriter = "CW"; x.DcCreator = "dcC"; x.DcSubject = "dcS";
             x.DcDescription = "dcD"; x.CreateDate = "C"; x.PDFCreator = "pdfTool";
         },
         {{"Title", "dcT"}, {"Author", "CW"}, {"Keywords", "dcS"}, {"Subject", "dcD"},
          {"Created", "C"}, {"Saved", "2005/12/31 23:59:58"}, {"Application", "pdfTool"},
          {"Comments", ""}}},
        {"photoshop fields lent",
         [](ValeursXMPType& x) {
             x.State = "Bavaria"; x.Country = "Germany"; x.Source = "Agency"; x.Credit = "Cr";
             x.AuthorsPosition = "Chief"; x.City = "Munich"; x.Instructions = "None";
             x.TransmissionReference = "TR1"; x.Rights = "(c)"; x.Producer = "Prod";
         },
         {{"Province/State", "Bavaria"}, {"Country Name", "Germany"}, {"Source", "Agency"},
          {"Credit", "Cr"}, {"Byline Title", "Chief"}, {"City", "Munich"},
          {"Special Instructions", "None"}, {"Transmission Ref.", "TR1"}, {"Copyright", "(c)"},
          {"Producer", "Prod"}, {"Created", "2004/03/07 09:05:00"}}},
    };
    for (const Case& c : cases) {
        MetadonneesFichier m = vide();
        c.remplir(m.Xmp.ValeursXMP);
        // XMPTrouve is what marks each of these rows as having metadata.
        m.Xmp.XMPTrouve = true;
        const LigneGrille ligne = LigneDepuisLecteurs(fichier("x.psd"), ReaderKind::Xmp, true, m, r.colonnes, r.choix);
        EXPECT_TRUE(ligne.aMetadonnees) << c.nom;
        verifier(ligne, r, c.attendus, c.nom);
    }
    // An IPTC headline already there stays when the packet has none.
    MetadonneesFichier m = vide();
    m.Iptc.ValeursIPTC.Headline = "kept";
    const LigneGrille ligne = LigneDepuisLecteurs(fichier("y.psd"), ReaderKind::Xmp, true, m, r.colonnes, r.choix);
    EXPECT_EQ(cellule(ligne, r, "Comments"), "kept");
    EXPECT_FALSE(ligne.aMetadonnees);
}

// A kind lends its values only when its reader ran; an empty XMP value
// leaves the column its own, an empty value of a web page does not.
TEST(LigneDepuisLecteurs, LentValuesComeFromAReaderThatRan)
{
    const ResultatProprietes r = colonnesAvec({"Proprietes/Pages", "IPTC/IPTCCopyright", "OpenOffice/OOLanguage"});
    MetadonneesFichier pdf = vide();
    pdf.Pdf.ValeursPDF.Pages = "9";
    EXPECT_EQ(cellule(LigneDepuisLecteurs(fichier("p.pdf"), ReaderKind::Pdf, true, pdf, r.colonnes, r.choix), r,
                      "Pages"),
              "9");
    // When the PDF reader did not run, its page count is not shown even though it is present.
    EXPECT_EQ(cellule(LigneDepuisLecteurs(fichier("p.pdf"), ReaderKind::Pdf, false, pdf, r.colonnes, r.choix), r,
                      "Pages"),
              "");

    MetadonneesFichier xmp = vide();
    xmp.Iptc.ValeursIPTC.Copyright = "own";
    xmp.Xmp.XMPTrouve = true;
    EXPECT_EQ(cellule(LigneDepuisLecteurs(fichier("x.psd"), ReaderKind::Xmp, true, xmp, r.colonnes, r.choix), r,
                      "Copyright"),
              "own");

    MetadonneesFichier html = vide();
    html.Iptc.ValeursIPTC.Copyright = "own";
    html.OpenOffice.ValeursOpenOffice.Language = "fr";
    // A web page's empty Rights and Language blank these columns, overriding the values already
    // present.
    const LigneGrille page = LigneDepuisLecteurs(fichier("a.htm"), ReaderKind::Html, true, html, r.colonnes, r.choix);
    EXPECT_EQ(cellule(page, r, "Copyright"), "");
    EXPECT_EQ(cellule(page, r, "Language"), "");
}

TEST(LigneDepuisLecteurs, OtherFilesShowFileFactsOnly)
{
    const ResultatProprietes r = toutesColonnes();
    FaitsFichier f = fichier("big.iso");
    // 3 GiB is 3221225472 bytes, beyond the range of a 32-bit int, so the expected text checks
    // that the size is written in full.
    f.taille = 3LL * 1024 * 1024 * 1024;
    f.nomCourt = "BIG~1.ISO";
    // With no reader kind, the row shows only file facts: names, size and dates. Reader columns
    // stay empty, except Encrypted, which reads "False".
    const LigneGrille ligne = LigneDepuisLecteurs(f, ReaderKind::None, false, vide(),
                                                  r.colonnes, r.choix);
    EXPECT_FALSE(ligne.aMetadonnees);
    verifier(ligne, r,
             {{"Document", "big.iso"}, {"Short Name", "BIG~1.ISO"}, {"Bytes", "3221225472"},
              {"Created", "2004/03/07 09:05:00"}, {"Saved", "2005/12/31 23:59:58"},
              {"Printed", ""}, {"Pages", ""}, {"Encrypted", "False"}, {"Client", ""},
              {"Macintosh comments", ""}},
             "other");
    // The unnamed checked slot 5 has no column: 87 minus 13 slots.
    EXPECT_EQ(r.colonnes.size(), 74);
}

// Dates are shown in local time as yyyy/MM/dd HH:mm:ss, so a UTC time is converted before
// formatting, and an invalid QDateTime gives an empty string.
TEST(FormeDateFichier, LocalTimeWithTwoDigitParts)
{
    EXPECT_EQ(FormeDateFichier(QDateTime(QDate(2004, 3, 7), QTime(9, 5), Qt::LocalTime)),
              "2004/03/07 09:05:00");
    const QDateTime utc(QDate(2010, 6, 1), QTime(12, 0, 1), Qt::UTC);
    EXPECT_EQ(FormeDateFichier(utc), utc.toLocalTime().toString("yyyy/MM/dd HH:mm:ss"));
    EXPECT_EQ(FormeDateFichier(QDateTime()), "");
}
