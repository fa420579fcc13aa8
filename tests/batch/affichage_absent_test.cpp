// The program started with displays that are gone: an ssh session whose
// forwarding closed, a job started from a desktop session that has ended.
// The batch mode shows no window and runs all the same, whatever the display
// variables say; the window says that it cannot be shown and ends with
// status 1, not with an abort.
#include "test_support.h"

#include <QByteArray>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// Whether an X server listens at display number n, at its socket in the
// socket folder or at its name in the abstract namespace.
bool serveurX(int n)
{
    const QByteArray chemin = "/tmp/.X11-unix/X" + QByteArray::number(n);
    if (QFileInfo::exists(QString::fromLatin1(chemin)))
        return true;
    const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (s < 0)
        return true;
    sockaddr_un adresse{};
    adresse.sun_family = AF_UNIX;
    std::memcpy(adresse.sun_path + 1, chemin.constData(), std::size_t(chemin.size()));
    const auto longueur = socklen_t(offsetof(sockaddr_un, sun_path) + 1 + std::size_t(chemin.size()));
    const bool repond = ::connect(s, reinterpret_cast<const sockaddr*>(&adresse), longueur) == 0;
    ::close(s);
    return repond;
}

// A display that no X server answers at (":99" may be a virtual server of
// another run).
QString affichageDisparu()
{
    for (int n = 4301; n < 4400; ++n)
        if (!serveurX(n))
            return QStringLiteral(":%1").arg(n);
    return QString();
}

// Which display variables name a display that is gone.
struct Affichages {
    const char* nom;
    bool x;       // DISPLAY
    bool wayland; // WAYLAND_DISPLAY, a socket missing from the runtime folder
    const char* plateforme = nullptr; // QT_QPA_PLATFORM, when set
};

class AffichageDisparu : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(racine_.isValid());
        x_ = affichageDisparu();
        ASSERT_FALSE(x_.isEmpty()) << "every display from :4301 to :4399 answers";
        ASSERT_FALSE(qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"));
        ASSERT_FALSE(QFileInfo::exists(qEnvironmentVariable("XDG_RUNTIME_DIR") + QStringLiteral("/wayland-gone")));
        ASSERT_TRUE(testsupport::writeFile(racine_.filePath(QStringLiteral("docs/a.txt")), "a"));
        ASSERT_TRUE(QDir().mkpath(racine_.filePath(QStringLiteral("out"))));
    }

    struct Fin {
        bool normale = false; // ended by itself, not by a signal
        int statut = -1;
        QByteArray erreurs;   // standard error
    };

    // `temporaire`: when given, the temporary folder, and no runtime folder
    // named (a job started by cron, a plain root shell).
    Fin lancer(const Affichages& a, const QStringList& arguments, const QString& programme,
               const QString& temporaire = {})
    {
        QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
        if (!temporaire.isEmpty()) {
            e.remove(QStringLiteral("XDG_RUNTIME_DIR"));
            e.insert(QStringLiteral("TMPDIR"), temporaire);
        }
        for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_SESSION_TYPE"})
            e.remove(QString::fromLatin1(variable));
        if (a.x)
            e.insert(QStringLiteral("DISPLAY"), x_);
        if (a.wayland)
            e.insert(QStringLiteral("WAYLAND_DISPLAY"), QStringLiteral("wayland-gone"));
        if (a.plateforme)
            e.insert(QStringLiteral("QT_QPA_PLATFORM"), QString::fromLatin1(a.plateforme));
        e.insert(QStringLiteral("VARDOLIN_HOME"), programme);
        QProcess p;
        p.setProcessEnvironment(e);
        p.start(QStringLiteral(VARDOLIN_BINARY), arguments);
        Fin fin;
        if (!p.waitForFinished(120000)) {
            p.kill();
            p.waitForFinished();
            return fin;
        }
        fin.normale = p.exitStatus() == QProcess::NormalExit;
        fin.statut = p.exitCode();
        fin.erreurs = p.readAllStandardError();
        return fin;
    }

    QTemporaryDir racine_;
    QString x_;
};

} // namespace

TEST_F(AffichageDisparu, TheBatchModeExportsWhateverTheDisplayVariablesSay)
{
    const Affichages cas[] = {
        {"DISPLAY gone", true, false},
        {"WAYLAND_DISPLAY gone", false, true},
        {"both gone", true, true},
        {"DISPLAY gone, the X platform asked for", true, false, "xcb"},
    };
    int n = 0;
    for (const Affichages& a : cas) {
        SCOPED_TRACE(a.nom);
        const QString programme = racine_.filePath(QStringLiteral("prog%1").arg(++n));
        const QString sortie = racine_.filePath(QStringLiteral("out/export%1.xml").arg(n));
        const Fin fin = lancer(a, {QStringLiteral("-d"), racine_.filePath(QStringLiteral("docs")), QStringLiteral("-x"), sortie},
                               programme);
        EXPECT_TRUE(fin.normale) << fin.erreurs.constData();
        EXPECT_EQ(fin.statut, 0) << fin.erreurs.constData();
        const QByteArray xml = testsupport::readFile(sortie);
        EXPECT_TRUE(xml.startsWith("<?xml")) << xml.left(200).constData();
        EXPECT_TRUE(xml.contains("a.txt")) << xml.constData();
        EXPECT_TRUE(testsupport::readFile(programme + QStringLiteral("/Vardolin Log.htm")).trimmed().endsWith("</html>"));
    }
}

TEST_F(AffichageDisparu, TheWindowSaysItCannotBeShownAndEndsWithStatusOne)
{
    struct Cas {
        Affichages affichages;
        QString nommes; // how the message names the displays
    };
    const Cas cas[] = {
        {{"DISPLAY gone", true, false}, QStringLiteral("DISPLAY \"%1\", WAYLAND_DISPLAY not set")},
        {{"WAYLAND_DISPLAY gone", false, true}, QStringLiteral("DISPLAY not set, WAYLAND_DISPLAY \"wayland-gone\"")},
        {{"both gone", true, true}, QStringLiteral("DISPLAY \"%1\", WAYLAND_DISPLAY \"wayland-gone\"")},
        {{"none named", false, false}, QStringLiteral("DISPLAY not set, WAYLAND_DISPLAY not set")},
    };
    int n = 0;
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.affichages.nom);
        const QString programme = racine_.filePath(QStringLiteral("fenetre%1").arg(++n));
        const Fin fin = lancer(c.affichages, {}, programme);
        EXPECT_TRUE(fin.normale) << "ended by a signal: " << fin.erreurs.constData();
        EXPECT_EQ(fin.statut, 1) << fin.erreurs.constData();
        const QString attendu = QStringLiteral("vardolin: the window cannot be shown: no display could be opened (")
                                + c.nommes.arg(x_) + QStringLiteral(")\n");
        // That line alone: the toolkit's own lines before it are gone.
        EXPECT_EQ(QString::fromUtf8(fin.erreurs), attendu);
        // It ended before it wrote anything.
        EXPECT_TRUE(testsupport::filesUnder(programme).isEmpty())
            << testsupport::filesUnder(programme).join(u' ').toStdString();
    }
}

// A platform plugin asked for that is not installed is the cause told, in one
// line that names the installed ones; not a display that cannot be opened.
TEST_F(AffichageDisparu, TheWindowNamesAPlatformPluginThatIsNotInstalled)
{
    const Affichages cas[] = {
        {"a wrong name, DISPLAY gone", true, false, "garbage"},
        {"a wrong name, no display named", false, false, "garbage"},
    };
    int n = 0;
    for (const Affichages& a : cas) {
        SCOPED_TRACE(a.nom);
        const QString programme = racine_.filePath(QStringLiteral("greffon%1").arg(++n));
        const Fin fin = lancer(a, {}, programme);
        EXPECT_TRUE(fin.normale) << "ended by a signal: " << fin.erreurs.constData();
        EXPECT_EQ(fin.statut, 1) << fin.erreurs.constData();
        const QString erreurs = QString::fromUtf8(fin.erreurs);
        const QString debut = QStringLiteral("vardolin: the window cannot be shown: no platform plugin \"garbage\" is "
                                             "installed (QT_QPA_PLATFORM \"garbage\"; installed: ");
        EXPECT_TRUE(erreurs.startsWith(debut)) << fin.erreurs.constData();
        EXPECT_TRUE(erreurs.endsWith(QStringLiteral(")\n"))) << fin.erreurs.constData();
        EXPECT_EQ(erreurs.count(u'\n'), 1) << fin.erreurs.constData();
        EXPECT_TRUE(erreurs.contains(QStringLiteral("offscreen"))) << fin.erreurs.constData();
        EXPECT_TRUE(testsupport::filesUnder(programme).isEmpty())
            << testsupport::filesUnder(programme).join(u' ').toStdString();
    }
}

// Started where no runtime folder is named (cron, a plain root shell), the
// program says nothing of it and leaves nothing in the temporary folder:
// in the batch mode, and in the window that ends for want of a display.
TEST_F(AffichageDisparu, WithoutARuntimeFolderNothingIsSaidNorLeftBehind)
{
    const QString temporaire = racine_.filePath(QStringLiteral("tmp"));
    ASSERT_TRUE(QDir().mkpath(temporaire));
    const QString sortie = racine_.filePath(QStringLiteral("out/sans-session.xml"));
    const Fin lot = lancer({"no display", false, false},
                           {QStringLiteral("-d"), racine_.filePath(QStringLiteral("docs")), QStringLiteral("-x"), sortie},
                           racine_.filePath(QStringLiteral("prog-lot")), temporaire);
    EXPECT_EQ(lot.statut, 0) << lot.erreurs.constData();
    EXPECT_FALSE(lot.erreurs.contains("XDG_RUNTIME_DIR")) << lot.erreurs.constData();
    EXPECT_TRUE(testsupport::readFile(sortie).contains("a.txt"));
    EXPECT_TRUE(QDir(temporaire).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
        << QDir(temporaire).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).join(u' ').toStdString();

    const Fin fenetre = lancer({"DISPLAY gone", true, false}, {}, racine_.filePath(QStringLiteral("prog-fenetre")),
                               temporaire);
    EXPECT_EQ(fenetre.statut, 1) << fenetre.erreurs.constData();
    EXPECT_FALSE(fenetre.erreurs.contains("XDG_RUNTIME_DIR")) << fenetre.erreurs.constData();
    EXPECT_TRUE(QDir(temporaire).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
        << QDir(temporaire).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).join(u' ').toStdString();
}
