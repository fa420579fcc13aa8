// Entry point of every test program: a QApplication on the offscreen platform,
// so widget tests run without a display, in an environment of its own: the
// program folder, the user's data (the trash), configuration, cache and
// runtime folders and the home folder all lie in one fresh temporary folder,
// removed when the program ends. No test reads or changes the user's own.
// The working folder is one more folder there, holding a decoy document: a
// test that reads that document, or changes or adds anything there, fails
// the program, named, whatever folder the program was started from.
#include <QApplication>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <QDirIterator>
#include <QMap>
#include <QStringList>

#include <cstdio>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

namespace {

// Points each variable at its own folder under `root`.
bool isolateEnvironment(const QTemporaryDir& root)
{
    const struct {
        const char* variable;
        const char* folder;
    } places[] = {
        {"VARDOLIN_HOME", "program"}, {"XDG_DATA_HOME", "data"},       {"XDG_CONFIG_HOME", "config"},
        {"XDG_CACHE_HOME", "cache"},  {"XDG_RUNTIME_DIR", "runtime"}, {"HOME", "home"},
    };
    for (const auto& p : places) {
        const QString path = root.filePath(QString::fromLatin1(p.folder));
        if (!QDir().mkpath(path))
            return false;
        qputenv(p.variable, QFile::encodeName(path));
    }
    // The runtime folder is the user's alone, as the desktop makes it.
    return QFile::setPermissions(root.filePath(QStringLiteral("runtime")),
                                 QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// The pictures of the windows (tests named Screenshots) are taken on request
// only, by scripts/screenshots.sh: they are not tests, and ctest never lists them.
void leaveOutScreenshots()
{
    if (!qEnvironmentVariableIsEmpty("VARDOLIN_SCREENSHOT_DIR"))
        return;
    std::string filter = GTEST_FLAG_GET(filter);
    filter += filter.find('-') == std::string::npos ? "-*.Screenshots" : ":*.Screenshots";
    GTEST_FLAG_SET(filter, filter);
}

// What the working folder holds, by name: each entry's kind, size, change
// time, last modification and last access. The folder is listed once, before
// the tests; later checks only look at these entries' facts (a listing would
// itself count as a read), and an entry added or removed changes the facts
// of the folder ".".
using EtatDossier = QMap<QString, QString>;

QString faits(const QString& chemin)
{
    struct stat st {};
    if (::lstat(QFile::encodeName(chemin).constData(), &st) != 0)
        return QStringLiteral("gone");
    return QStringLiteral("mode %1, %2 bytes, changed %3.%4, modified %5.%6, read %7.%8")
        .arg(st.st_mode, 0, 8)
        .arg(st.st_size)
        .arg(st.st_ctim.tv_sec)
        .arg(st.st_ctim.tv_nsec)
        .arg(st.st_mtim.tv_sec)
        .arg(st.st_mtim.tv_nsec)
        .arg(st.st_atim.tv_sec)
        .arg(st.st_atim.tv_nsec);
}

QStringList entreesDossier(const QString& dossier)
{
    QStringList noms{QStringLiteral(".")};
    QDirIterator it(dossier, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        noms << QDir(dossier).relativeFilePath(it.next());
    return noms;
}

// The facts of an entry but its last access.
QString sansAcces(const QString& texte)
{
    return texte.left(texte.indexOf(QStringLiteral(", read ")));
}

// A listing of the folder itself (a file dialog opened on the current
// folder, a tool started there) reads none of its documents: its last access
// is not compared.
EtatDossier etatDossier(const QString& dossier, const QStringList& noms)
{
    EtatDossier etat;
    for (const QString& nom : noms)
        etat.insert(nom, nom == u"." ? sansAcces(faits(dossier)) : faits(dossier + QLatin1Char('/') + nom));
    return etat;
}

// Sets the last access of every entry of the folder two days back, so that
// any read of one moves it (a file system mounted with relatime still notes
// an access older than a day).
void vieillirAcces(const QString& dossier, const QStringList& noms)
{
    for (const QString& nom : noms) {
        const QString chemin = nom == u"." ? dossier : dossier + QLatin1Char('/') + nom;
        struct timespec temps[2];
        ::clock_gettime(CLOCK_REALTIME, &temps[0]);
        temps[0].tv_sec -= 2 * 24 * 3600;
        temps[1].tv_nsec = UTIME_OMIT;
        ::utimensat(AT_FDCWD, QFile::encodeName(chemin).constData(), temps, AT_SYMLINK_NOFOLLOW);
    }
}

// The working folder every test runs in, with a document in it that a test
// opening "the current folder" would read or change; after each test its
// entries must be as they were, else the test is named and the program
// fails. The check reads nothing of the folder itself, so the next test's
// check holds as well.
class DossierTravailIntact : public ::testing::EmptyTestEventListener {
public:
    explicit DossierTravailIntact(const QString& dossier)
        : dossier_(dossier)
        , noms_(entreesDossier(dossier))
    {
        vieillirAcces(dossier_, noms_);
        avant_ = etatDossier(dossier_, noms_);
    }

    void OnTestEnd(const ::testing::TestInfo& test) override
    {
        const EtatDossier apres = etatDossier(dossier_, noms_);
        if (apres == avant_)
            return;
        // Only now is the folder listed again, to name what came or went.
        const QStringList noms = entreesDossier(dossier_);
        QStringList changes;
        for (const QString& nom : noms_)
            if (!noms.contains(nom))
                changes << nom + QStringLiteral(" (removed)");
            else if (avant_.value(nom) != apres.value(nom))
                changes << nom + (sansAcces(avant_.value(nom)) == sansAcces(apres.value(nom)) ? QStringLiteral(" (read)")
                                                                                        : QStringLiteral(" (changed)"));
        for (const QString& nom : noms)
            if (!noms_.contains(nom))
                changes << nom + QStringLiteral(" (added)");
        fautifs_ << QStringLiteral("%1.%2 reached the folder it runs in (%3): %4")
                        .arg(QString::fromUtf8(test.test_suite_name()), QString::fromUtf8(test.name()), dossier_,
                             changes.join(QStringLiteral(", ")));
        std::fprintf(stderr, "%s\n", qPrintable(fautifs_.last()));
        // The next test is checked against the folder as it is now.
        noms_ = noms;
        vieillirAcces(dossier_, noms_);
        avant_ = etatDossier(dossier_, noms_);
    }

    const QStringList& fautifs() const { return fautifs_; }

private:
    QString dossier_;
    QStringList noms_;
    EtatDossier avant_;
    QStringList fautifs_;
};

// Makes the working folder under `root`, with the decoy document, and goes there.
QString entrerDossierTravail(const QTemporaryDir& root)
{
    const QString dossier = root.filePath(QStringLiteral("work"));
    if (!QDir().mkpath(dossier)
        || !QFile::copy(QStringLiteral(VARDOLIN_FIXTURES "/ole/cp1252-summary-only.doc"),
                        dossier + QStringLiteral("/decoy.doc"))
        || !QDir::setCurrent(dossier))
        return {};
    return dossier;
}

} // namespace

int main(int argc, char** argv)
{
    // Screenshots of the windows may be taken on a real display.
    if (qEnvironmentVariableIsEmpty("VARDOLIN_SCREENSHOT_DIR"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir root;
    if (!root.isValid() || !isolateEnvironment(root)) {
        std::fprintf(stderr, "cannot make the tests' own folders in %s\n", qPrintable(QDir::tempPath()));
        return 1;
    }
    const QString travail = entrerDossierTravail(root);
    if (travail.isEmpty()) {
        std::fprintf(stderr, "cannot make the tests' working folder in %s\n", qPrintable(root.path()));
        return 1;
    }
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    leaveOutScreenshots();
    auto* intact = new DossierTravailIntact(travail);
    ::testing::UnitTest::GetInstance()->listeners().Append(intact);
    const int resultat = RUN_ALL_TESTS();
    // The check's names, after gtest's summary.
    for (const QString& fautif : intact->fautifs())
        std::fprintf(stderr, "FAILED: %s\n", qPrintable(fautif));
    return intact->fautifs().isEmpty() ? resultat : 1;
}
