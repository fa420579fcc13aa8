/*
 * Drives the property-list settings dialog through real mouse clicks, key presses and tooltip
 * hovers, then checks its ticks, captions, colours and tooltips, the configuration file it writes
 * and the grid columns it leaves. Each test starts the fixture with demarrer, opens a dialog with
 * ouvrir, acts through allerOnglet, cliquerCase and cliquer, and reads results back with readFile,
 * LireINI or entetes. kGroupes lists the boxes that must tick together, and kSections with
 * fichierAttendu rebuild the exact bytes one OK must write on a fresh configuration. Tabs are
 * numbered 1 to 7 in the helpers while the tab bar counts from 0. EcrituresObservees counts
 * whole-file writes in the configuration folder through inotify.
 */
#include "settings/frm_config_liste_proprietes.h"

#include "mainwindow/installation_lanceurs.h"
#include "platform/widgets/vb_units.h"

#include "boites_modales.h"
#include "dossier_ferme.h"
#include "fenetre_test.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QHash>
#include <QSet>
#include <QTabBar>
#include <QTextDocument>
#include <QToolTip>

#include <sys/inotify.h>
#include <unistd.h>

namespace {

// The equivalent-property groups as the user sees them: boxes that tick and
// untick together across the tabs.
const QList<QStringList> kGroupes = {
    {"chkCree", "chkOOCreationDateTime", "chkHTMLDCDate", "chkPDFCreationDate", "chkIPTCCreatedDate", "chkXMPDCDate",
     "chkXMPpdfCreationDate", "chkXMPphotoshopDateCreated"},
    {"chkTitre", "chkOOTitle", "chkHTMLTitle", "chkPDFTitle", "chkIPTCObjectName", "chkXMPDCTitle", "chkXMPpdfTitle"},
    {"chkAuteur", "chkOOInitialCreator", "chkHTMLDCCreator", "chkPDFAuthor", "chkIPTCByline", "chkXMPDCCreator",
     "chkXMPpdfAuthor"},
    {"chkSujet", "chkOOSubject", "chkHTMLDCDescription", "chkPDFSubject", "chkIPTCCaption", "chkXMPDCDescription",
     "chkXMPpdfSubject"},
    {"chkMotsCles", "chkOOKeywords", "chkHTMLDCSubject", "chkPDFKeywords", "chkIPTCKeywords", "chkXMPDCSubject",
     "chkXMPpdfKeywords"},
    {"chkApplication", "chkOOApplication", "chkHTMLGenerator", "chkPDFCreator", "chkXMPpdfCreator",
     "chkXMPpdfCreatorTool"},
    {"chkCommentaires", "chkOOComments", "chkIPTCHeadline", "chkXMPphotoshopHeadline"},
    {"chkDerniereSauvegarde", "chkOOModificationDateTime", "chkPDFModDate", "chkXMPpdfModDate"},
    {"chkPages", "chkOOPages", "chkPDFPages"},
    {"chkCategorie", "chkHTMLCategory", "chkIPTCCategory"},
    {"chkOOLanguage", "chkHTMLDCLanguage", "chkXMPDCLanguage"},
    {"chkHTMLDCRights", "chkIPTCCopyright", "chkXMPDCRights"},
    {"chkModele", "chkOOTemplate"},
    {"chkDernierAuteur", "chkOOCreator"},
    {"chkRevision", "chkOOEditingCycles"},
    {"chkParagraphes", "chkOOParagraphs"},
    {"chkLignes", "chkOORows"},
    {"chkMots", "chkOOWords"},
    {"chkCaracteres", "chkOOCharacters"},
    {"chkDerniereImpression", "chkOOPrintDateTime"},
    {"chkTempsEdition", "chkOOEditingDuration"},
    {"chkHTMLDCPublisher", "chkXMPDCPublisher"},
    {"chkHTMLDCContributor", "chkXMPDCContributor"},
    {"chkHTMLDCType", "chkXMPDCType"},
    {"chkHTMLDCFormat", "chkXMPDCFormat"},
    {"chkHTMLDCIdentifier", "chkXMPDCIdentifier"},
    {"chkHTMLDCSource", "chkXMPDCSource"},
    {"chkHTMLDCRelation", "chkXMPDCRelation"},
    {"chkHTMLDCCoverage", "chkXMPDCCoverage"},
    {"chkPDFVersion", "chkXMPPDFVersion"},
    {"chkPDFProducer", "chkXMPpdfProducer"},
    {"chkIPTCSpecialInstructions", "chkXMPphotoshopInstructions"},
    {"chkIPTCBylineTitle", "chkXMPphotoshopAuthorsPosition"},
    {"chkIPTCCity", "chkXMPphotoshopCity"},
    {"chkIPTCProvinceState", "chkXMPphotoshopState"},
    {"chkIPTCCountry", "chkXMPphotoshopCountry"},
    {"chkIPTCOriginalTransmissionReference", "chkXMPphotoshopTransmissionReference"},
    {"chkIPTCCredit", "chkXMPphotoshopCredit"},
    {"chkIPTCSource", "chkXMPphotoshopSource"},
    {"chkIPTCCaptionWriter", "chkXMPphotoshopCaptionWriter"},
};

// The keys one OK stores, section by section, in their stored order.
struct SectionAttendue {
    // Section name, written between brackets as the header line.
    const char* section;
    // Space-separated keys in stored order, or nullptr for the user-defined section, whose
    // textPerso/chkPerso keys fichierAttendu generates.
    const char* cles;
};
// fichierAttendu walks this array in order, so the order here is the section order the file must
// have after [Configuration].
const SectionAttendue kSections[] = {
    {"Proprietes", "NomCourt Application Titre Auteur Sujet MotsCles Modele Commentaires DernierAuteur Revision "
                   "Pages Paragraphes Lignes Mots Caracteres Octets Notes Diapositives Responsable Compagnie "
                   "Categorie Securite Cree DerniereSauvegarde DerniereImpression TempsEdition "
                   "CommentairesMacintosh"},
    {"Personnelles", nullptr},
    {"OpenOffice", "OOPrintedBy OOLanguage OOTables OODraws OOOle OOCells OOObjects"},
    {"HTMLMeta", "Publisher Contributor Type Format Identifier Source Relation Coverage"},
    {"PDF", "PDFEncrypted PDFVersion PDFAuthor PDFCreationDate PDFModDate PDFCreator PDFProducer PDFTitle PDFSubject "
            "PDFKeywords"},
    {"IPTC", "IPTCEditStatus IPTCPriority IPTCCategory IPTCSupplementalCategory IPTCFixtureIdentifier IPTCKeywords "
             "IPTCReleaseDate IPTCReleaseTime IPTCSpecialInstructions IPTCReferenceService IPTCReferenceDate "
             "IPTCReferenceNumber IPTCCreatedDate IPTCCreatedTime IPTCOriginatingProgram IPTCProgramVersion "
             "IPTCObjectCycle IPTCByline IPTCBylineTitle IPTCCity IPTCProvinceState IPTCCountryCode IPTCCountry "
             "IPTCOriginalTransmissionReference IPTCHeadline IPTCCredit IPTCContact IPTCSource IPTCCopyright "
             "IPTCCaption IPTCLocalCaption IPTCCaptionWriter IPTCImageType"},
    {"XML", "IPTCMacXML"},
};

// Adds dialog helpers to FenetreTest: opening, tab switching by real clicks, ticking a box by name
// and snapshotting every box.
class ListeProprietesTest : public FenetreTest {
protected:
    // The caller owns the dialog; tests put it in a braced scope so it is destroyed before the
    // file or grid is checked.
    std::unique_ptr<frmConfigListeProprietes> ouvrir()
    {
        auto d = std::make_unique<frmConfigListeProprietes>(*f, f.get());
        d->show();
        // EXPECT rather than ASSERT because gtest's ASSERT macros can only be used in functions
        // returning void; waiting for exposure gives later clicks and hovers real geometry.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(d.get()));
        return d;
    }

    // onglet runs from 1 to 7; an ASSERT failure here ends only this helper, and gtest then marks
    // the calling test as failed.
    static void allerOnglet(frmConfigListeProprietes& d, int onglet)
    {
        QTabBar* t = d.TabStripProps;
        // A real click on the tab's centre, so the dialog's own tab-change handling runs; onglet 4
        // clicks tab index 3.
        QTest::mouseClick(t, Qt::LeftButton, {}, t->tabRect(onglet - 1).center());
        ASSERT_EQ(t->currentIndex(), onglet - 1);
    }

    // The tab of a box: the frame that holds it.
    static int ongletDe(frmConfigListeProprietes& d, QWidget* w)
    {
        // Frame i holds the boxes of tab i, so the index found is directly a 1-based tab number; 0
        // means no frame holds the widget.
        for (int i = 1; i <= 7; ++i)
            if (d.FrameProperties[std::size_t(i)]->isAncestorOf(w))
                return i;
        return 0;
    }

    static void cliquerCase(frmConfigListeProprietes& d, const QString& nom)
    {
        // caseNommee finds the box by its object name; the streamed name tells which box was
        // missing.
        QCheckBox* c = d.caseNommee(nom);
        ASSERT_NE(c, nullptr) << nom.toStdString();
        // The box's tab is shown first so the click reaches a box on the visible page.
        allerOnglet(d, ongletDe(d, c));
        cliquer(c);
    }

    // Snapshot keyed by object name, covering every box of the dialog including the user-defined
    // ones; two boxes with one name would collapse to the last one found.
    static QHash<QString, bool> etat(frmConfigListeProprietes& d)
    {
        QHash<QString, bool> e;
        for (QCheckBox* c : d.findChildren<QCheckBox*>())
            e.insert(c->objectName(), c->isChecked());
        return e;
    }

    // The text of a fresh file after one OK over the given ticks.
    static QByteArray fichierAttendu(const std::function<QString(const QString& section, const QString& cle)>& valeur)
    {
        // Each section becomes a bracketed header and then one key=value line per key, all ending
        // in CRLF and encoded as UTF-8.
        QByteArray t;
        for (const SectionAttendue& s : kSections) {
            const QString section = QString::fromLatin1(s.section);
            t += "[" + section.toUtf8() + "]\r\n";
            QStringList cles;
            if (s.cles) {
                cles = QString::fromLatin1(s.cles).split(QLatin1Char(' '));
            } else {
                // Fourteen slots, 0 to 13, each writing its name key before its tick key:
                // textPerso0, chkPerso0, textPerso1 and so on.
                for (int i = 0; i < 14; ++i)
                    cles << QStringLiteral("textPerso%1").arg(i) << QStringLiteral("chkPerso%1").arg(i);
            }
            for (const QString& cle : cles)
                t += (cle + QLatin1Char('=') + valeur(section, cle)).toUtf8() + "\r\n";
        }
        return t;
    }
};

} // namespace

// Clicks every member of every group twice and checks after each click that exactly its group
// changed, then that ungrouped boxes move alone.
TEST_F(ListeProprietesTest, EveryMemberOfEveryGroupTicksExactlyItsGroup)
{
    demarrer();
    auto d = ouvrir();
    QSet<QString> membres;
    for (const QStringList& g : kGroupes)
        for (const QString& m : g)
            membres << m;
    // The group sizes add to 118 (8, four of 7, 6, two of 4, four of 3 and 28 pairs), so a set of
    // 118 also proves no name sits in two groups.
    ASSERT_EQ(membres.size(), 118);

    for (const QStringList& groupe : kGroupes) {
        for (const QString& membre : groupe) {
            SCOPED_TRACE(membre.toStdString());
            // Two clicks bring the group back to where it started, so each member is tested from
            // the same starting state as the one before it.
            for (int clic = 0; clic < 2; ++clic) {
                const QHash<QString, bool> avant = etat(*d);
                cliquerCase(*d, membre);
                const bool nouveau = d->caseNommee(membre)->isChecked();
                ASSERT_NE(nouveau, avant.value(membre));
                const QHash<QString, bool> apres = etat(*d);
                for (auto it = apres.cbegin(); it != apres.cend(); ++it) {
                    // Members of the clicked box's group must take its new state; every other box
                    // must keep its snapshot value.
                    const bool attendu = groupe.contains(it.key()) ? nouveau : avant.value(it.key());
                    EXPECT_EQ(it.value(), attendu) << it.key().toStdString();
                }
            }
        }
    }
    // Boxes of no group change alone.
    for (const char* seul : {"chkNomCourt", "chkIPTCContact", "chkXMPBaseURL", "chkIPTCMac"}) {
        // Each of these four boxes appears in no group, so only the clicked one may flip.
        const QHash<QString, bool> avant = etat(*d);
        cliquerCase(*d, QString::fromLatin1(seul));
        const QHash<QString, bool> apres = etat(*d);
        for (auto it = apres.cbegin(); it != apres.cend(); ++it)
            EXPECT_EQ(it.value(), it.key() == QLatin1String(seul) ? !avant.value(it.key()) : avant.value(it.key()))
                << seul << " " << it.key().toStdString();
    }
}

// Stores ticks, names and a highlight colour before start-up, then checks the opened dialog
// reflects them, along with colours, tooltips and captions.
TEST_F(ListeProprietesTest, OpensWithTheStoredTicksColoursAndTooltips)
{
    // Written before demarrer so the dialog reads them when it opens; Titre=1 and Auteur=0 must
    // drive whole groups.
    ecrire(QStringLiteral("Proprietes"), QStringLiteral("Titre"), QStringLiteral("1"));
    ecrire(QStringLiteral("Proprietes"), QStringLiteral("Auteur"), QStringLiteral("0"));
    ecrire(QStringLiteral("Proprietes"), QStringLiteral("Pages"), QStringLiteral("1"));
    ecrire(QStringLiteral("Proprietes"), QStringLiteral("Cree"), QStringLiteral("1"));
    ecrire(QStringLiteral("IPTC"), QStringLiteral("IPTCCopyright"), QStringLiteral("1"));
    ecrire(QStringLiteral("Personnelles"), QStringLiteral("chkPerso3"), QStringLiteral("1"));
    ecrire(QStringLiteral("Personnelles"), QStringLiteral("textPerso5"), QStringLiteral("Projet"));
    ecrire(QStringLiteral("Configuration"), QStringLiteral("CouleurSurlignage"), QStringLiteral("32768"));
    demarrer();
    auto d = ouvrir();

    // kGroupes index 1 is the title group and 2 the author group.
    const QStringList titre = kGroupes[1];
    const QStringList auteur = kGroupes[2];
    for (const QString& m : titre)
        EXPECT_TRUE(d->caseNommee(m)->isChecked()) << m.toStdString();
    for (const QString& m : auteur)
        EXPECT_FALSE(d->caseNommee(m)->isChecked()) << m.toStdString();
    // Indexes 0, 8 and 11 are the creation-date, pages and rights groups; the rights group is
    // ticked only by the stored IPTCCopyright key, so a key of any member ticks the whole group.
    for (const QString& m : kGroupes[0] + kGroupes[8] + kGroupes[11])
        EXPECT_TRUE(d->caseNommee(m)->isChecked()) << m.toStdString();
    EXPECT_FALSE(d->caseNommee(QStringLiteral("chkXMPBaseURL"))->isChecked());
    EXPECT_FALSE(d->caseNommee(QStringLiteral("chkIPTCMac"))->isChecked());

    // A ticked slot without a name opens ticked with an empty, enabled box; a
    // named slot that is not ticked keeps its name in a disabled box.
    EXPECT_TRUE(d->chkPerso[3]->isChecked());
    EXPECT_TRUE(d->txtPerso[3]->isEnabled());
    EXPECT_TRUE(d->txtPerso[3]->text().isEmpty());
    EXPECT_FALSE(d->chkPerso[5]->isChecked());
    EXPECT_FALSE(d->txtPerso[5]->isEnabled());
    EXPECT_EQ(d->txtPerso[5]->text(), u"Projet");

    // Colours: equivalents in the system highlight, the Macintosh row in the
    // user's highlight colour (stored 32768 is green), the accents option red.
    const auto texte = [&](const char* nom) {
        return d->caseNommee(QString::fromLatin1(nom))->palette().color(QPalette::Active, QPalette::WindowText);
    };
    // The application's active highlight colour, compared with each box's active WindowText
    // colour.
    const QColor surbrillance = QGuiApplication::palette().color(QPalette::Active, QPalette::Highlight);
    EXPECT_EQ(texte("chkAuteur"), surbrillance);
    EXPECT_EQ(texte("chkXMPphotoshopCity"), surbrillance);
    // chkNomCourt belongs to no group, so it keeps another text colour.
    EXPECT_NE(texte("chkNomCourt"), surbrillance);
    EXPECT_EQ(texte("chkCommentairesMacintosh"), QColor(0, 128, 0));
    EXPECT_EQ(d->lblCommentairesMacintosh->palette().color(QPalette::Active, QPalette::WindowText), QColor(0, 128, 0));
    EXPECT_EQ(texte("chkIPTCMac"), QColor(255, 0, 0));
    EXPECT_EQ(d->lblLegende1->palette().color(QPalette::Active, QPalette::WindowText), surbrillance);

    // Tooltips: the author and creation-date boxes of the first tab name the
    // PDF box before the HTML one.
    cTooltip* bulles = d->InfoBullesProprietes();
    // Each tooltip lists every other member of the box's group, one per CRLF-separated line, and
    // leaves out the box itself; chkOOTitle shows an MS line and no OOo line.
    ASSERT_NE(bulles, nullptr);
    EXPECT_EQ(bulles->ToolText(d->caseNommee(QStringLiteral("chkAuteur"))),
              u"OOo -> Initial creator [Author]\r\nPDF -> Author\r\nHTML -> Author, dc.creator\r\n"
              u"IPTC -> Byline [Author] [80]\r\nXMP -> dc:creator\r\nXMP -> pdf:Author");
    EXPECT_EQ(bulles->ToolText(d->caseNommee(QStringLiteral("chkTitre"))),
              u"OOo -> Title\r\nHTML -> HTML Title, dc.title\r\nPDF -> Title\r\nIPTC -> Object Name [5]\r\n"
              u"XMP -> dc:title\r\nXMP -> pdf:Title");
    // The pages group has three members, so chkPages names the other two.
    EXPECT_EQ(bulles->ToolText(d->caseNommee(QStringLiteral("chkPages"))),
              u"OOo -> Number of pages\r\nPDF -> Number of pages");
    EXPECT_EQ(bulles->ToolText(d->caseNommee(QStringLiteral("chkOOTitle"))),
              u"MS -> Title\r\nHTML -> HTML Title, dc.title\r\nPDF -> Title\r\nIPTC -> Object Name [5]\r\n"
              u"XMP -> dc:title\r\nXMP -> pdf:Title");
    // Groups with no first-tab member still list their other members in the same way.
    EXPECT_EQ(bulles->ToolText(d->caseNommee(QStringLiteral("chkXMPDCRights"))),
              u"HTML -> dc.rights\r\nIPTC -> Copyright [116]");
    EXPECT_EQ(bulles->MaxTipWidth(), 240);
    EXPECT_EQ(bulles->DelayTime(2), 20000);
    // A pair: one line each way, as the box's own tooltip.
    EXPECT_EQ(d->caseNommee(QStringLiteral("chkModele"))->toolTip(), u"OOo -> Template");
    EXPECT_EQ(d->caseNommee(QStringLiteral("chkOOTemplate"))->toolTip(), u"MS -> Template");
    EXPECT_TRUE(bulles->ToolText(d->caseNommee(QStringLiteral("chkModele"))).isEmpty());
    // 62 is the number of boxes in the twelve groups of three or more (8 + 4×7 + 6 + 2×4 + 4×3);
    // pair boxes carry their own toolTip instead, as chkModele shows.
    EXPECT_EQ(bulles->ToolCount(), 62);
    EXPECT_EQ(d->lblLegende1->toolTip(), TexteMetadata(104));

    // Captions.
    EXPECT_EQ(d->windowTitle(), u"Select displayed metadata");
    // Qt shows a doubled ampersand in a tab caption as one literal ampersand rather than a
    // mnemonic mark.
    EXPECT_EQ(d->TabStripProps->tabText(0), u"MS Office && Windows 2000");
    EXPECT_EQ(d->TabStripProps->tabText(3), u"User-defined");
    EXPECT_EQ(d->FrameProperties[5]->title(), u"PDF");
    EXPECT_EQ(d->caseNommee(QStringLiteral("chkIPTCFixtureIdentifier"))->text(), u"Fixture Identifier [22]");
    EXPECT_EQ(d->cmdOK->text(), u"&OK");
    EXPECT_EQ(d->cmdAnnuler->text(), u"&Cancel");
}

// Language texts are changed after start-up but before the dialog opens, so its construction reads
// the new texts.
TEST_F(ListeProprietesTest, CaptionsAndTooltipsFollowTheLanguageTexts)
{
    demarrer();
    TextesLangue().definir(TableTextes::Metadata, 73, QStringLiteral("Identifiant"));
    TextesLangue().definir(TableTextes::Metadata, 5, QStringLiteral("Titre"));
    auto d = ouvrir();
    // Text 73 now names the fixture-identifier caption, with its number kept after it; the XMP
    // caption dc:title ignores text 5.
    EXPECT_EQ(d->caseNommee(QStringLiteral("chkIPTCFixtureIdentifier"))->text(), u"Identifiant [22]");
    EXPECT_EQ(d->caseNommee(QStringLiteral("chkXMPDCTitle"))->text(), u"dc:title");
    // The XMP title box's tooltip starts with the MS and OOo lines, both built from text 5.
    EXPECT_TRUE(d->InfoBullesProprietes()
                    ->ToolText(d->caseNommee(QStringLiteral("chkXMPDCTitle")))
                    .startsWith(u"MS -> Titre\r\nOOo -> Titre\r\n"));
    EXPECT_EQ(d->TabStripProps->tabText(6), u"XMP");
}

// What a tooltip shows, read as the tip label reads its text.
QString texteVu(const QString& texte)
{
    QTextDocument doc;
    // Qt::mightBeRichText looks for a tag near the start, so a text such as <b>Tip</b> is read as
    // HTML.
    if (Qt::mightBeRichText(texte))
        doc.setHtml(texte);
    else
        doc.setPlainText(texte);
    return doc.toPlainText();
}

// The tooltip the pointer resting on a control brings up; empty when none.
QString bulleSurvolee(QWidget* w)
{
    // Any tip already up is hidden and awaited for up to 5 s, so a stale tip is never read as this
    // control's; the returned phrase makes such a failure visible in the assertion.
    QToolTip::hideText();
    if (!QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 5000))
        return QStringLiteral("(an earlier tip stays up)");
    // Two moves to different points inside the control, the second at mid-height, before waiting
    // up to 5 s for a tip.
    QTest::mouseMove(w, QPoint(2, 2));
    QTest::mouseMove(w, QPoint(4, w->height() / 2));
    if (!QTest::qWaitFor([] { return QToolTip::isVisible(); }, 5000))
        return QString();
    // The text is read and the tip hidden so the next call starts with nothing shown.
    const QString t = texteVu(QToolTip::text());
    QToolTip::hideText();
    return t;
}

// Language texts in tooltips show as they stand, one-line ones as multi-line ones.
TEST_F(ListeProprietesTest, TooltipsShowTheLanguageTextsAsPlainText)
{
    // Markup set into texts 104, 9 and 5 must reach the screen literally, not rendered.
    demarrer();
    TextesLangue().definir(TableTextes::Metadata, 104, QStringLiteral("<b>Tip</b> & more"));
    TextesLangue().definir(TableTextes::Metadata, 9, QStringLiteral("<i>Template</i>"));
    TextesLangue().definir(TableTextes::Metadata, 5, QStringLiteral("<u>Title</u>"));
    auto d = ouvrir();
    // An active window is waited for before the hovers.
    ASSERT_TRUE(QTest::qWaitForWindowActive(d.get()));
    EXPECT_EQ(bulleSurvolee(d->lblLegende1), u"<b>Tip</b> & more");
    EXPECT_EQ(bulleSurvolee(d->caseNommee(QStringLiteral("chkModele"))), u"OOo -> <i>Template</i>");
    // The OO title box lives on tab 2, so that tab is shown before hovering it.
    allerOnglet(*d, 2);
    const QString titre = bulleSurvolee(d->caseNommee(QStringLiteral("chkOOTitle")));
    // A multi-line tip must keep the markup literally too; only its start is compared.
    EXPECT_TRUE(titre.startsWith(u"MS -> <u>Title</u>\n")) << titre.toStdString();
}

// From a fresh configuration, one OK must write every property key in order with the expected
// values, show the chosen columns, and a second unchanged OK must leave the file byte for byte.
TEST_F(ListeProprietesTest, OkOnAFreshConfigurationWritesEveryKeyInOrderAndAgainTheSameBytes)
{
    demarrer();
    // The configuration file holds only what the start-up stored (the widths).
    const QByteArray debut = testsupport::readFile(fichier());
    // Fresh start: no property section stored yet, and anything stored ends in CRLF.
    ASSERT_FALSE(debut.contains("[Proprietes]"));
    ASSERT_TRUE(debut.isEmpty() || debut.endsWith("\r\n"));
    {
        auto d = ouvrir();
        // Pages joins the default columns; Author leaves them.
        cliquerCase(*d, QStringLiteral("chkPDFPages"));
        cliquerCase(*d, QStringLiteral("chkAuteur"));
        allerOnglet(*d, 4);
        // Slot 1 is ticked before its name is typed.
        cliquer(d->chkPerso[1]);
        QTest::keyClicks(d->txtPerso[1], QStringLiteral("Projet"));
        // relu wraps the OK click; the message on the next check states what its false result is
        // taken to mean.
        const bool relit = relu([&] { cliquer(d->cmdOK); });
        EXPECT_FALSE(relit) << "the dialog alone does not list the folder";
        EXPECT_TRUE(f->dialogues.ListeProprietesValidee);
        EXPECT_FALSE(d->isVisible());
    }
    // The written-only keys of the PDF and IPTC members follow their groups.
    const QSet<QString> coches = {"Application", "Titre",        "Sujet",        "MotsCles",
                                  "Pages",       "chkPerso1",    "PDFCreator",   "PDFTitle",
                                  "PDFSubject",  "PDFKeywords",  "IPTCKeywords", "IPTCCaption"};
    // Example values: textPerso1 gives Projet, textPerso0 gives an empty value, Titre gives 1 and
    // Auteur gives 0.
    const QByteArray attendu = fichierAttendu([&](const QString&, const QString& cle) {
        if (cle == u"textPerso1")
            return QStringLiteral("Projet");
        if (cle.startsWith(u"textPerso"))
            return QString();
        return coches.contains(cle) ? QStringLiteral("1") : QStringLiteral("0");
    });
    // The property sections follow the start-up's [Configuration] (whose
    // widths the new column count has reset).
    const QByteArray ecrit = testsupport::readFile(fichier());
    // When start-up stored anything, the file must begin with the [Configuration] section.
    ASSERT_TRUE(ecrit.startsWith("[Configuration]\r\n") || debut.isEmpty());
    // Only the text from [Proprietes] to the end is compared, so the start-up section is left out;
    // std::string makes gtest print both texts on a mismatch.
    EXPECT_EQ(QString::fromUtf8(ecrit.mid(ecrit.indexOf("[Proprietes]"))).toStdString(),
              QString::fromUtf8(attendu).toStdString());
    EXPECT_TRUE(boites.messages().isEmpty());

    // The grid shows the chosen columns.
    EXPECT_EQ(entetes(), (QStringList{"Document", "Application", "Title", "Subject", "Keywords", "Pages", "Projet"}));

    // A second OK without a change leaves the file byte for byte.
    {
        auto d = ouvrir();
        cliquer(d->cmdOK);
    }
    // The second dialog opens with the stored ticks, so its OK must reproduce the same bytes.
    EXPECT_EQ(testsupport::readFile(fichier()), ecrit);
}

TEST_F(ListeProprietesTest, F3OpensTheDialogAndItsOkListsTheFolderAgain)
{
    lanceurs = lanceursProgramme();
    demarrer();
    // The menu entry must be enabled and bound to F3.
    ASSERT_TRUE(f->mnuListeProprietes->isEnabled());
    EXPECT_EQ(f->mnuListeProprietes->shortcut(), QKeySequence(Qt::Key_F3));

    // Cancel: nothing written, no new listing.
    const QByteArray initial = testsupport::readFile(fichier());
    // Escape cancels: relu must report false and the file must stay unchanged.
    EXPECT_FALSE(relu([&] {
        pendantDialogue<frmConfigListeProprietes>([&] { f->mnuListeProprietes->trigger(); },
                                                  [](frmConfigListeProprietes& d) {
                                                      cliquer(d.caseNommee(QStringLiteral("chkNomCourt")));
                                                      QTest::keyClick(&d, Qt::Key_Escape);
                                                  });
    }));
    EXPECT_EQ(testsupport::readFile(fichier()), initial);
    EXPECT_FALSE(entetes().contains(u"Short Name"));

    // OK: the new column and a new listing of the shown folder.
    EXPECT_TRUE(relu([&] {
        pendantDialogue<frmConfigListeProprietes>([&] { f->mnuListeProprietes->trigger(); },
                                                  [](frmConfigListeProprietes& d) {
                                                      cliquer(d.caseNommee(QStringLiteral("chkNomCourt")));
                                                      // Return on the OK button confirms; relu must now
                                                      // report true and the new column must appear.
                                                      QTest::keyClick(d.cmdOK, Qt::Key_Return);
                                                  });
    }));
    EXPECT_TRUE(entetes().contains(u"Short Name"));
    // The choice is stored as NomCourt=1 in the Proprietes section.
    EXPECT_EQ(LireINI(QStringLiteral("Proprietes"), QStringLiteral("NomCourt"), fichier()), u"1");
}

TEST_F(ListeProprietesTest, UnnamedTickedRowsWarnOnceEachInSlotOrder)
{
    demarrer();
    // Created after start-up, so only boxes raised by this dialog are checked.
    BoitesModales reelles;
    auto d = ouvrir();
    allerOnglet(*d, 4);
    // Slots are ticked out of order, 9 then 2 then 4.
    cliquer(d->chkPerso[9]);
    cliquer(d->chkPerso[2]);
    cliquer(d->chkPerso[4]);
    // Three spaces: a name made only of blanks.
    QTest::keyClicks(d->txtPerso[4], QStringLiteral("   "));
    cliquer(d->cmdOK);

    // Blanks alone name nothing: slot 4 warns like the empty ones.
    const QList<BoitesModales::Boite>& vues = reelles.boites;
    // One warning per ticked unnamed slot: 2, 4 and 9 give three.
    ASSERT_EQ(vues.size(), 3);
    for (const BoitesModales::Boite& v : vues) {
        EXPECT_EQ(v.texte, u"WARNING: user-defined properties without name");
        EXPECT_EQ(v.icone, QMessageBox::Warning);
        EXPECT_EQ(v.boutons, QMessageBox::Ok);
        EXPECT_EQ(v.titre, TitreMessages());
        EXPECT_TRUE(v.modale);
    }
    const QString perso = QStringLiteral("Personnelles");
    // Unnamed slots are still stored ticked with an empty name.
    for (const char* slot : {"2", "9"}) {
        EXPECT_EQ(LireINI(perso, QStringLiteral("chkPerso") + QLatin1String(slot), fichier()), u"1");
        EXPECT_TRUE(LireINI(perso, QStringLiteral("textPerso") + QLatin1String(slot), fichier()).isEmpty());
    }
    // The blanks are kept as typed, and no row gets a column.
    EXPECT_TRUE(testsupport::readFile(fichier()).contains("textPerso4=\"   \"\r\n"));
    // 6 is the default column count asserted in the width test, so no unnamed row added a column.
    EXPECT_EQ(entetes().size(), 6) << "no column for the unnamed rows";
}

TEST_F(ListeProprietesTest, LineBreaksInANameNeverBecomeKeys)
{
    demarrer();
    auto d = ouvrir();
    allerOnglet(*d, 4);
    cliquer(d->chkPerso[0]);
    // setText puts the CR and LF directly into the name, which typing through keyClicks would not
    // give.
    d->txtPerso[0]->setText(QStringLiteral("Projet\r\nNomCourt=1\nTitre=0"));
    // Enter in a name box confirms.
    QTest::keyClick(d->txtPerso[0], Qt::Key_Return);
    EXPECT_FALSE(d->isVisible());
    const QByteArray texte = testsupport::readFile(fichier());
    // Each key appears once at a line start, so the NomCourt= and Titre= text inside the name did
    // not become lines of its own.
    EXPECT_EQ(texte.count("\nNomCourt="), 1);
    EXPECT_EQ(texte.count("\nTitre="), 1);
    // NomCourt stays 0 and Titre stays 1, not the values written inside the name.
    EXPECT_EQ(LireINI(QStringLiteral("Proprietes"), QStringLiteral("NomCourt"), fichier()), u"0");
    EXPECT_EQ(LireINI(QStringLiteral("Proprietes"), QStringLiteral("Titre"), fichier()), u"1");
    const QString nom = LireINI(QStringLiteral("Personnelles"), QStringLiteral("textPerso0"), fichier());
    EXPECT_FALSE(nom.contains(QLatin1Char('\n')) || nom.contains(QLatin1Char('\r')));
    EXPECT_TRUE(nom.startsWith(u"Projet"));
    // The stored name, free of line breaks, is also the heading of its grid column.
    EXPECT_TRUE(entetes().contains(nom));
}

TEST_F(ListeProprietesTest, AFailedWriteSaysSoOnceAndChangesNothing)
{
    demarrer();
    // Headings are saved before the failure to prove the grid is left as it was.
    const QStringList avant = entetes();
    // The configuration file cannot be written: a folder stands in its place.
    QFile::remove(fichier());
    // A folder replaces the file, so writing the configuration must fail.
    ASSERT_TRUE(QDir().mkpath(fichier()));
    auto d = ouvrir();
    cliquerCase(*d, QStringLiteral("chkNomCourt"));
    cliquer(d->cmdOK);
    ASSERT_EQ(boites.messages().size(), 1);
    // The single message names the path that could not be written.
    EXPECT_TRUE(boites.messages().first().contains(fichier()));
    EXPECT_EQ(entetes(), avant);
    EXPECT_FALSE(f->dialogues.ListeProprietesValidee);
    EXPECT_TRUE(d->isVisible()) << "the choice stays on screen";
    // The failed save must not remove the folder standing in the file's place.
    EXPECT_TRUE(QFileInfo(fichier()).isDir());
}

// A failed save is said in the box of every settings message (a warning under
// the program's title), with the system's reason, and the dialog stays open.
TEST_F(ListeProprietesTest, AFailedWriteIsSaidInTheSettingsBoxWithItsReason)
{
    demarrer();
    QFile::remove(fichier());
    ASSERT_TRUE(QDir().mkpath(fichier()));
    auto d = ouvrir();
    cliquerCase(*d, QStringLiteral("chkNomCourt"));
    // Created after the box was ticked, so only boxes raised by OK are counted.
    BoitesModales reelles;
    cliquer(d->cmdOK);
    ASSERT_EQ(reelles.boites.size(), 1) << reelles.textes().join(u'|').toStdString();
    // verifierBoiteReglages checks the box against the file path and the reason text given here.
    verifierBoiteReglages(reelles.boites.first(), fichier(), QStringLiteral("A folder has this name"));
    EXPECT_TRUE(d->isVisible());
}

TEST_F(ListeProprietesTest, AProgramFolderThatRefusesNewFilesStillHasTheChoiceStored)
{
    demarrer();
    // The configuration file exists before the folder is closed, so the choice can go into it.
    ASSERT_TRUE(QFileInfo(fichier()).isFile());
    const QStringList avant = QDir(dossier.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    BoitesModales reelles;
    {
        // The folder refuses new entries while ferme lives; when it cannot be closed, the test is
        // skipped.
        DossierFerme ferme(dossier.path());
        if (!ferme.ferme())
            GTEST_SKIP() << "this file system cannot close a folder to the superuser";
        auto d = ouvrir();
        cliquerCase(*d, QStringLiteral("chkNomCourt"));
        cliquer(d->cmdOK);
        // No box of any kind may appear.
        EXPECT_TRUE(reelles.textes().isEmpty()) << reelles.textes().join(u'|').toStdString();
        EXPECT_FALSE(d->isVisible());
    }
    EXPECT_TRUE(entetes().contains(u"Short Name"));
    EXPECT_EQ(LireINI(QStringLiteral("Proprietes"), QStringLiteral("NomCourt"), fichier()), u"1");
    // The folder must list exactly the entries it had before, so the save left no new file behind.
    EXPECT_EQ(QDir(dossier.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), avant);
}

TEST_F(ListeProprietesTest, SameColumnCountKeepsTheStoredWidthsOtherwiseEqualShares)
{
    demarrer();
    const int n = f->gridFiles->Cols();
    // Six columns are shown by default.
    ASSERT_EQ(n, 6);
    for (int c = 0; c < n; ++c)
        ecrire(QStringLiteral("Configuration"), QStringLiteral("Largeur%1").arg(c), QString::number(600 + 150 * c));

    // Title out, Pages in: as many columns, the stored widths position by position.
    {
        auto d = ouvrir();
        // Removing the title group and adding the pages group keeps six columns.
        cliquerCase(*d, QStringLiteral("chkTitre"));
        cliquerCase(*d, QStringLiteral("chkPages"));
        cliquer(d->cmdOK);
    }
    ASSERT_EQ(f->gridFiles->Cols(), n);
    for (int c = 0; c < n; ++c)
        EXPECT_EQ(f->gridFiles->ColWidth(c), 600 + 150 * c) << c;

    // One more column: equal shares, stored.
    {
        auto d = ouvrir();
        // Adding the short name makes seven columns.
        cliquerCase(*d, QStringLiteral("chkNomCourt"));
        cliquer(d->cmdOK);
    }
    ASSERT_EQ(f->gridFiles->Cols(), n + 1);
    // Column 0 gives the shared width; every column must match it and have it stored under its own
    // LargeurN key.
    const int part = f->gridFiles->ColWidth(0);
    for (int c = 0; c <= n; ++c) {
        EXPECT_EQ(f->gridFiles->ColWidth(c), part) << c;
        EXPECT_EQ(LireINI(QStringLiteral("Configuration"), QStringLiteral("Largeur%1").arg(c), fichier()).trimmed(),
                  QString::number(part));
    }
}

// Counts the times a file of a folder is written whole (replaced, or closed
// after a write in place) while the object lives.
class EcrituresObservees {
public:
    // IN_MOVED_TO counts a file renamed into the folder, IN_CLOSE_WRITE a file closed after being
    // opened for writing; nonblocking so ecritures never waits.
    explicit EcrituresObservees(const QString& dossier)
        : fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        // inotify_init1 returns -1 on failure; pret reports that case.
        if (fd_ >= 0)
            inotify_add_watch(fd_, QFile::encodeName(dossier).constData(), IN_MOVED_TO | IN_CLOSE_WRITE);
    }
    ~EcrituresObservees()
    {
        // Closing the inotify descriptor also removes its watch.
        if (fd_ >= 0)
            ::close(fd_);
    }
    bool pret() const { return fd_ >= 0; }
    int ecritures(const QString& nom)
    {
        // Events are read in bulk; the buffer is aligned for inotify_event so each header can be
        // read in place.
        alignas(inotify_event) char tampon[65536];
        for (;;) {
            const ssize_t n = ::read(fd_, tampon, sizeof tampon);
            // With IN_NONBLOCK the read returns -1 once no event is queued, which ends the
            // draining.
            if (n <= 0)
                break;
            for (ssize_t i = 0; i < n;) {
                const auto* e = reinterpret_cast<const inotify_event*>(tampon + i);
                // Only events carrying a file name are counted; the name is decoded with the same
                // file-name encoding the watch used.
                if (e->len > 0)
                    ++vus_[QFile::decodeName(e->name)];
                // Each event takes its fixed header plus len bytes of padded name, so the next
                // event starts there.
                i += ssize_t(sizeof(inotify_event) + e->len);
            }
        }
        // Counts accumulate across calls; a name never seen gives 0.
        return vus_.value(nom);
    }

private:
    // The inotify descriptor, or -1 when it could not be created.
    int fd_;
    // Write counts per file name inside the watched folder.
    QHash<QString, int> vus_;
};

TEST_F(ListeProprietesTest, AColumnCountChangeWritesTheWidthsOnce)
{
    // Every property shown: 87 columns.
    QFile::remove(fichier());
    // A stored configuration with every property ticked gives 87 columns.
    ASSERT_TRUE(QFile::copy(testsupport::fixturePath(QStringLiteral("config/proprietes/toutes-proprietes.ini")),
                            fichier()));
    // The copy is made readable and writable by its owner, so saving into it can succeed.
    ASSERT_TRUE(QFile::setPermissions(fichier(), QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    demarrer();
    ASSERT_EQ(f->gridFiles->Cols(), 87);
    auto d = ouvrir();
    // Every box starts ticked, so this click unticks the short name and drops one column.
    cliquerCase(*d, QStringLiteral("chkNomCourt"));
    // The observer starts after the click, so only writes caused by OK are counted.
    EcrituresObservees observees(dossier.path());
    ASSERT_TRUE(observees.pret());
    cliquer(d->cmdOK);
    ASSERT_EQ(f->gridFiles->Cols(), 86);
    // The choice, then the widths of the 86 columns.
    EXPECT_EQ(observees.ecritures(QStringLiteral("Vardolin.ini")), 2);
    const int part = f->gridFiles->ColWidth(0);
    // The count changed, so all 86 stored widths equal the shared width of column 0.
    for (int c = 0; c < 86; ++c)
        EXPECT_EQ(LireINI(QStringLiteral("Configuration"), QStringLiteral("Largeur%1").arg(c), fichier()).trimmed(),
                  QString::number(part))
            << c;
}

TEST_F(ListeProprietesTest, CancelForgetsTheTicksAndTheTabIsRemembered)
{
    demarrer();
    const QByteArray initial = testsupport::readFile(fichier());
    {
        auto d = ouvrir();
        EXPECT_EQ(d->TabStripProps->currentIndex(), 0);
        // Unticking the XMP pdf author box unticks its whole group, chkAuteur included.
        cliquerCase(*d, QStringLiteral("chkXMPpdfAuthor"));
        EXPECT_FALSE(d->caseNommee(QStringLiteral("chkAuteur"))->isChecked());
        allerOnglet(*d, 7);
        // Clicking the tab already shown leaves the pages as they are.
        allerOnglet(*d, 7);
        // Only frame 7 shows, even after the second click on the already shown tab.
        for (int i = 1; i <= 7; ++i)
            EXPECT_EQ(d->FrameProperties[std::size_t(i)]->isVisible(), i == 7) << i;
        QTest::keyClick(d.get(), Qt::Key_Escape);
        EXPECT_FALSE(d->isVisible());
    }
    // Cancel writes nothing, so the file keeps its bytes.
    EXPECT_EQ(testsupport::readFile(fichier()), initial);
    EXPECT_FALSE(f->dialogues.ListeProprietesValidee);
    auto d = ouvrir();
    // The reopened dialog shows the stored author tick again, not the cancelled change.
    EXPECT_TRUE(d->caseNommee(QStringLiteral("chkAuteur"))->isChecked());
    // The tab shown at cancel (index 6, tab 7) is the one the dialog reopens on.
    EXPECT_EQ(d->TabStripProps->currentIndex(), 6);
    for (int i = 1; i <= 7; ++i)
        EXPECT_EQ(d->FrameProperties[std::size_t(i)]->isVisible(), i == 7) << i;
}

TEST_F(ListeProprietesTest, ControlTabAndControlPageKeysGoRoundTheTabs)
{
    demarrer();
    auto d = ouvrir();
    ASSERT_TRUE(QTest::qWaitForWindowActive(d.get()));
    struct Pas {
        Qt::Key touche;
        Qt::KeyboardModifiers modifs;
        int onglet;
    };
    // Each step gives a key, its modifiers and the 1-based tab expected after it; Ctrl+Shift+Tab
    // from tab 1 goes round to 7, and Ctrl+PageDown from 7 round to 1.
    const Pas pas[] = {
        {Qt::Key_Tab, Qt::ControlModifier, 2},
        {Qt::Key_PageDown, Qt::ControlModifier, 3},
        {Qt::Key_Tab, Qt::ControlModifier, 4},
        {Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier, 3},
        {Qt::Key_PageUp, Qt::ControlModifier, 2},
        {Qt::Key_PageUp, Qt::ControlModifier, 1},
        {Qt::Key_Tab, Qt::ControlModifier | Qt::ShiftModifier, 7},
        {Qt::Key_PageDown, Qt::ControlModifier, 1},
    };
    for (const Pas& p : pas) {
        // The key goes to whichever widget has focus, as a real keyboard would send it.
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        QTest::keyClick(focus, p.touche, p.modifs);
        EXPECT_EQ(d->TabStripProps->currentIndex(), p.onglet - 1) << p.onglet;
        // The shown tab is also kept, 1-based, in OngletProprietes.
        EXPECT_EQ(f->dialogues.OngletProprietes, p.onglet);
        for (int i = 1; i <= 7; ++i)
            EXPECT_EQ(d->FrameProperties[std::size_t(i)]->isVisible(), i == p.onglet) << p.onglet << " " << i;
        // From a name box of the user-defined tab too.
        if (p.onglet == 4) {
            // On tab 4 the focus moves into name box 0, so the next key comes from a line edit.
            cliquer(d->chkPerso[0]);
            QTest::mouseClick(d->txtPerso[0], Qt::LeftButton);
            ASSERT_TRUE(d->txtPerso[0]->hasFocus());
        }
    }
    EXPECT_TRUE(d->isVisible());
}

TEST_F(ListeProprietesTest, UntickingARowGreysItsNameAndKeepsIt)
{
    // Slot 8 starts named and ticked, so its name box starts enabled.
    ecrire(QStringLiteral("Personnelles"), QStringLiteral("textPerso8"), QStringLiteral("Client"));
    ecrire(QStringLiteral("Personnelles"), QStringLiteral("chkPerso8"), QStringLiteral("1"));
    demarrer();
    auto d = ouvrir();
    allerOnglet(*d, 4);
    // Both colours are built with vbunits::toQColor from the stored colour codes the test compares
    // against.
    const QColor fond = vbunits::toQColor(qint32(0x80000005));
    const QColor gris = vbunits::toQColor(qint32(0x80000016));
    EXPECT_TRUE(d->txtPerso[8]->isEnabled());
    EXPECT_EQ(d->txtPerso[8]->palette().color(QPalette::Base), fond);
    cliquer(d->chkPerso[8]);
    EXPECT_FALSE(d->txtPerso[8]->isEnabled());
    // Unticked, the box is disabled and its disabled Base colour is the gris colour.
    EXPECT_EQ(d->txtPerso[8]->palette().color(QPalette::Disabled, QPalette::Base), gris);
    // The name survives the untick and comes back unchanged when ticked again.
    EXPECT_EQ(d->txtPerso[8]->text(), u"Client");
    cliquer(d->chkPerso[8]);
    EXPECT_TRUE(d->txtPerso[8]->isEnabled());
    EXPECT_EQ(d->txtPerso[8]->text(), u"Client");
}

TEST_F(ListeProprietesTest, MacintoshCommentsFollowTheSystem)
{
    // Stored as ticked, so the second dialog's unticked box comes from the changed flag alone.
    ecrire(QStringLiteral("Proprietes"), QStringLiteral("CommentairesMacintosh"), QStringLiteral("1"));
    demarrer();
    {
        auto d = ouvrir();
        EXPECT_TRUE(d->caseNommee(QStringLiteral("chkCommentairesMacintosh"))->isEnabled());
        EXPECT_TRUE(d->caseNommee(QStringLiteral("chkCommentairesMacintosh"))->isChecked());
    }
    // With etatPrincipal.SystemeNT false, the next dialog must disable the box and its label and
    // show it unticked.
    f->etatPrincipal.SystemeNT = false;
    auto d = ouvrir();
    EXPECT_FALSE(d->caseNommee(QStringLiteral("chkCommentairesMacintosh"))->isEnabled());
    EXPECT_FALSE(d->lblCommentairesMacintosh->isEnabled());
    EXPECT_FALSE(d->caseNommee(QStringLiteral("chkCommentairesMacintosh"))->isChecked());
}

// Pictures of every tab for a look by eye (VARDOLIN_SCREENSHOT_DIR).
TEST_F(ListeProprietesTest, Screenshots)
{
    // Pictures are taken only when the variable names a folder; otherwise the test is skipped.
    const QByteArray dossierImages = qgetenv("VARDOLIN_SCREENSHOT_DIR");
    if (dossierImages.isEmpty())
        GTEST_SKIP() << "VARDOLIN_SCREENSHOT_DIR not set";
    // A named, ticked slot 0 gives the user-defined tab some content.
    ecrire(QStringLiteral("Personnelles"), QStringLiteral("textPerso0"), QStringLiteral("Projet"));
    ecrire(QStringLiteral("Personnelles"), QStringLiteral("chkPerso0"), QStringLiteral("1"));
    demarrer();
    auto d = ouvrir();
    for (int onglet = 1; onglet <= 7; ++onglet) {
        allerOnglet(*d, onglet);
        // Pending events are processed so the new tab is drawn before grab; files are named
        // liste_proprietes_1.png to liste_proprietes_7.png.
        QApplication::processEvents();
        d->grab().save(QString::fromLocal8Bit(dossierImages) + QStringLiteral("/liste_proprietes_%1.png").arg(onglet));
    }
}
