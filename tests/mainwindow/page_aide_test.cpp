// The user's guide that ships in the Language folder beside the program: F1 in
// the shown window opens it through the desktop, and every page, anchor and
// picture it points to is there. The build copies the folder beside the
// program; the test puts that copy in its own program folder, as an install
// puts it beside the installed program.
#include "config/configuration_files.h"
#include "mainwindow/installation_lanceurs.h"
#include "platform/program_folder.h"

#include "fenetre_demarree.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QScopeGuard>
#include <QSet>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

const QString kPage = QStringLiteral("VardolinHelpEN.htm");

// The Language folder the build put beside the program.
QString dossierLangueConstruit()
{
    return QFileInfo(QStringLiteral(VARDOLIN_BINARY)).absolutePath() + QStringLiteral("/Language");
}

// Copies every file under `source` to the same place under `cible`.
bool copierDossier(const QString& source, const QString& cible)
{
    QDirIterator it(source, QDir::Files, QDirIterator::Subdirectories);
    int copies = 0;
    while (it.hasNext()) {
        const QString chemin = it.next();
        const QString vers = cible + u'/' + QDir(source).relativeFilePath(chemin);
        if (!QDir().mkpath(QFileInfo(vers).absolutePath()) || !QFile::copy(chemin, vers))
            return false;
        ++copies;
    }
    return copies > 0;
}

// What a page points to: the addresses of its links and pictures, and the
// anchors it offers.
struct Renvois {
    QStringList liens;
    QStringList images;
    QSet<QString> ancres;
    QString erreur; // why the page cannot be read as well-formed markup
};

Renvois lireRenvois(const QByteArray& page)
{
    Renvois r;
    QXmlStreamReader xml(page);
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QXmlStreamAttributes a = xml.attributes();
        if (a.hasAttribute(QLatin1String("href")))
            r.liens << a.value(QLatin1String("href")).toString();
        if (a.hasAttribute(QLatin1String("src")))
            r.images << a.value(QLatin1String("src")).toString();
        for (const char* nom : {"id", "name"})
            if (a.hasAttribute(QLatin1String(nom)))
                r.ancres.insert(a.value(QLatin1String(nom)).toString());
    }
    if (xml.hasError())
        r.erreur = xml.errorString() + QStringLiteral(" at line %1").arg(xml.lineNumber());
    return r;
}

bool adresseExterne(const QString& adresse)
{
    return adresse.startsWith(u"https://") || adresse.startsWith(u"http://") || adresse.startsWith(u"mailto:");
}

class PageAideTest : public FenetreDemarreeTest {
protected:
    void demarrerMontree()
    {
        const QString liste = dossier.file(QStringLiteral("liste"));
        ASSERT_TRUE(testsupport::writeFile(liste + QStringLiteral("/a.txt"), "a"));
        demarrerFenetre(f, liste, lanceursProgramme());
    }

    // F1 pressed on the active window, as the user presses it.
    void presserF1()
    {
        f->activateWindow();
        QApplication::processEvents();
        QTest::keyClick(f.get(), Qt::Key_F1);
        QApplication::processEvents();
    }
};

} // namespace

TEST_F(PageAideTest, F1OpensTheShippedPageWhoseLinksAndPicturesAllResolve)
{
    const QString langue = joinPath(dossier.path(), QStringLiteral("Language"));
    ASSERT_TRUE(copierDossier(dossierLangueConstruit(), langue))
        << "no Language folder beside the program: " << dossierLangueConstruit().toStdString();
    demarrerMontree();

    presserF1();
    EXPECT_TRUE(boites.messages().isEmpty()) << boites.messages().join(u'|').toStdString();
    const QString page = joinPath(langue, kPage);
    ASSERT_EQ(shell.opened, QStringList{page});

    // The copy beside the program is the page of the sources.
    const QByteArray texte = testsupport::readFile(page);
    EXPECT_TRUE(texte == testsupport::readFile(QStringLiteral(VARDOLIN_SOURCE_DIR "/data/Language/") + kPage))
        << "the page beside the program is not the one of data/Language/";

    const Renvois r = lireRenvois(texte);
    ASSERT_TRUE(r.erreur.isEmpty()) << r.erreur.toStdString();
    EXPECT_GT(r.liens.size(), 10);
    EXPECT_GT(r.images.size(), 2);
    const QDir dossierPage(langue);
    for (const QString& lien : r.liens) {
        SCOPED_TRACE(lien.toStdString());
        if (adresseExterne(lien))
            continue;
        const QString cible = lien.section(u'#', 0, 0);
        const QString ancre = lien.section(u'#', 1);
        if (cible.isEmpty()) {
            EXPECT_TRUE(r.ancres.contains(ancre)) << "no such anchor in the page";
            continue;
        }
        const QString chemin = QDir::cleanPath(dossierPage.filePath(QUrl::fromPercentEncoding(cible.toUtf8())));
        EXPECT_TRUE(chemin.startsWith(langue + u'/')) << "leads out of the Language folder";
        EXPECT_TRUE(QFileInfo(chemin).isFile()) << "no such file";
    }
    qint64 octets = texte.size();
    for (const QString& image : r.images) {
        SCOPED_TRACE(image.toStdString());
        EXPECT_FALSE(adresseExterne(image)) << "a picture the page cannot show without the network";
        const QString chemin = QDir::cleanPath(dossierPage.filePath(QUrl::fromPercentEncoding(image.toUtf8())));
        EXPECT_TRUE(chemin.startsWith(langue + u'/')) << "leads out of the Language folder";
        EXPECT_FALSE(QImage(chemin).isNull()) << "no picture there";
        octets += QFileInfo(chemin).size();
    }
    // The page and its pictures stay small enough to ship with the program.
    EXPECT_LT(octets, 1024 * 1024);
}

// The guide that ships beside the program is found there, whatever folder
// keeps the settings. A second name of this test program stands in a folder
// of its own with the build's Language/ beside it, as the program stands in
// build/, and runs the test after this one, whose settings are elsewhere
// (VARDOLIN_HOME, which every test program sets to a folder of its own).
TEST(GuideBesideTheProgram, F1FindsItWithTheSettingsElsewhere)
{
    QTemporaryDir place;
    ASSERT_TRUE(place.isValid());
    const QString programme = place.filePath(QStringLiteral("test_mainwindow"));
    // A copy where the two folders lie on different file systems.
    if (::link(QFile::encodeName(QCoreApplication::applicationFilePath()).constData(),
               QFile::encodeName(programme).constData())
        != 0) {
        ASSERT_TRUE(QFile::copy(QCoreApplication::applicationFilePath(), programme));
    }
    ASSERT_TRUE(copierDossier(dossierLangueConstruit(), place.filePath(QStringLiteral("Language"))))
        << "no Language folder beside the program: " << dossierLangueConstruit().toStdString();

    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.setWorkingDirectory(place.path());
    p.start(programme, {QStringLiteral("--gtest_filter=PageAideTest.F1OpensTheGuideBesideTheProgram")});
    ASSERT_TRUE(p.waitForFinished(300000)) << "the test program does not end";
    const QByteArray sortie = p.readAll();
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit) << sortie.constData();
    EXPECT_EQ(p.exitCode(), 0) << sortie.constData();
    EXPECT_TRUE(sortie.contains("[  PASSED  ] 1 test.")) << sortie.constData();
}

// Run by the test above, from the copy beside the guide; elsewhere it has no
// guide beside it and is skipped.
TEST_F(PageAideTest, F1OpensTheGuideBesideTheProgram)
{
    const QString aCote = QCoreApplication::applicationDirPath() + QStringLiteral("/Language");
    if (!QFileInfo(aCote + u'/' + kPage).isFile())
        GTEST_SKIP() << "run by GuideBesideTheProgram from a copy of this program beside a Language folder";
    // The settings are elsewhere, and hold no guide.
    ASSERT_FALSE(sameFolder(programFolder(), QCoreApplication::applicationDirPath()));
    ASSERT_FALSE(QFileInfo::exists(joinPath(programFolder(), QStringLiteral("Language/") + kPage)));
    demarrerMontree();

    presserF1();
    EXPECT_TRUE(boites.messages().isEmpty()) << boites.messages().join(u'|').toStdString();
    EXPECT_EQ(shell.opened, QStringList{aCote + u'/' + kPage});
}

// Pictures of the windows for the guide (VARDOLIN_SCREENSHOT_DIR/help), taken
// on a real display by scripts/screenshots.sh: the window over a folder of
// documents, then each dialog as its menu item opens it.
TEST_F(PageAideTest, Screenshots)
{
    const QByteArray images = qgetenv("VARDOLIN_SCREENSHOT_DIR");
    if (images.isEmpty())
        GTEST_SKIP() << "VARDOLIN_SCREENSHOT_DIR not set";
    const QString sortie = QString::fromLocal8Bit(images) + QStringLiteral("/help");
    ASSERT_TRUE(QDir().mkpath(sortie));
    const auto enregistrer = [&](QWidget* w, const QString& nom) {
        // Few colours: the pictures stay small.
        const QImage image = w->grab().toImage().convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither);
        EXPECT_TRUE(image.save(sortie + u'/' + nom, "PNG", 0)) << nom.toStdString();
    };

    ecrire(QStringLiteral("Personnelles"), QStringLiteral("textPerso0"), QStringLiteral("Project"));
    ecrire(QStringLiteral("Personnelles"), QStringLiteral("chkPerso0"), QStringLiteral("1"));
    // The folders a user would have: the home folder the script made for the
    // pictures (VARDOLIN_SCREENSHOT_HOME, private to its run), else one of the
    // test's own.
    QString maison = qEnvironmentVariable("VARDOLIN_SCREENSHOT_HOME");
    if (maison.isEmpty() || !QFileInfo(maison).isDir())
        maison = dossier.file(QStringLiteral("home"));
    const QByteArray ancienneMaison = qgetenv("HOME");
    const auto remettreMaison = qScopeGuard([&] { qputenv("HOME", ancienneMaison); });
    qputenv("HOME", QFile::encodeName(maison));
    const QString documents = maison + QStringLiteral("/Documents");
    ASSERT_TRUE(QDir().mkpath(documents + QStringLiteral("/Exports")));
    ecrire(QStringLiteral("XML"), QStringLiteral("DirectoryFileXML"), documents + QStringLiteral("/Exports"));
    ecrire(QStringLiteral("XML"), QStringLiteral("DirectoryXML"), documents);
    ecrire(QStringLiteral("HTML"), QStringLiteral("PathListeTableaux"), documents);
    const struct {
        const char* fixture;
        const char* nom;
    } fichiers[] = {
        {"ole/cp1252-summary-only.doc", "Budget 2026.doc"},
        {"ole/calc-short.xls", "Accounts.xls"},
        {"readers/pdf/info-all-fields.pdf", "Annual report.pdf"},
        {"readers/html/utf8-meta-charset.html", "index.html"},
        {"readers/iptc/keywords.jpg", "Harbour.jpg"},
        {"readers/openoffice/meta-stored.sxw", "Minutes.sxw"},
    };
    for (const auto& fichier : fichiers)
        ASSERT_TRUE(testsupport::writeFile(documents + u'/' + QString::fromLatin1(fichier.nom),
                                           testsupport::readFile(testsupport::fixturePath(
                                               QString::fromLatin1(fichier.fixture)))));
    // A second configuration, and a reports list of three folders.
    ASSERT_TRUE(testsupport::writeFile(dossier.file(QStringLiteral("Pictures.ini")), ""));
    for (const char* sous : {"Minutes", "Pictures"})
        ASSERT_TRUE(QDir().mkpath(documents + u'/' + QString::fromLatin1(sous)));
    ASSERT_TRUE(ecrireListeTableaux(dossier.file(QStringLiteral("Vardolin.txt")),
                                    {{documents, QStringLiteral("All documents"), true},
                                     {documents + QStringLiteral("/Minutes"), QStringLiteral("Minutes of meetings"), true},
                                     {documents + QStringLiteral("/Pictures"), QStringLiteral("Pictures"), false}}));
    frmVardolinDocsOffice::Sources sources;
    sources.lanceurs = lanceursProgramme();
    f = std::make_unique<frmVardolinDocsOffice>(nullptr, std::move(sources));
    f->resize(980, 600);
    demarrerFenetre(*f, documents);
    QTest::qWait(200);
    enregistrer(f.get(), QStringLiteral("window.png"));

    // Each dialog, opened from its menu item, pictured and closed with Escape.
    const struct {
        QAction* frmVardolinDocsOffice::*item;
        const char* nom;
    } dialogues[] = {
        {&frmVardolinDocsOffice::mnuChoixFichierINI, "configuration.png"},
        {&frmVardolinDocsOffice::mnuListeProprietes, "displayed-metadata.png"},
        {&frmVardolinDocsOffice::mnuSelectExtensions, "displayed-files.png"},
        {&frmVardolinDocsOffice::mnuConfigurationHTML, "html-layout.png"},
        {&frmVardolinDocsOffice::mnuActionsEditListeTableaux, "reports-list.png"},
        {&frmVardolinDocsOffice::mnuExportXML, "xml-export.png"},
        {&frmVardolinDocsOffice::mnuModifierProprietes, "modify.png"},
    };
    for (const auto& d : dialogues) {
        SCOPED_TRACE(d.nom);
        bool pris = false;
        QTimer attente;
        attente.setInterval(100);
        QObject::connect(&attente, &QTimer::timeout, [&] {
            QWidget* boite = QApplication::activeModalWidget();
            if (!boite || pris)
                return;
            pris = true;
            enregistrer(boite, QString::fromLatin1(d.nom));
            QTest::keyClick(boite, Qt::Key_Escape);
        });
        attente.start();
        ((*f).*(d.item))->trigger();
        attente.stop();
        EXPECT_TRUE(pris);
    }
}
