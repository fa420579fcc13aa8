// The built program's batch mode reached with names that are not UTF-8: the
// bytes of its arguments name the folders and files, under any locale.
#include "test_support.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

struct Fin {
    int statut = -1; // the exit status; -1 when the program did not end normally
    QByteArray erreurs;
};

// Runs the program with these arguments, given as bytes, in this process's
// environment less the display's variables, with LANG and LC_ALL as given
// (LC_ALL unset when empty); waits for its end.
Fin lancer(const QList<QByteArray>& arguments, const QByteArray& langue, const QByteArray& tout,
           const QByteArray& dossierProgramme)
{
    QList<QByteArray> variables;
    for (char** e = environ; *e != nullptr; ++e) {
        const QByteArray v(*e);
        const QByteArray nom = v.left(v.indexOf('='));
        if (nom == "DISPLAY" || nom == "WAYLAND_DISPLAY" || nom == "QT_QPA_PLATFORM" || nom == "LANG"
            || nom == "LC_ALL" || nom == "LANGUAGE" || nom == "VARDOLIN_HOME")
            continue;
        variables << v;
    }
    variables << "LANG=" + langue << "VARDOLIN_HOME=" + dossierProgramme;
    if (!tout.isEmpty())
        variables << "LC_ALL=" + tout;
    QList<QByteArray> args{QByteArray(VARDOLIN_BINARY)};
    args << arguments;

    std::vector<char*> argv;
    for (QByteArray& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (QByteArray& v : variables)
        envp.push_back(v.data());
    envp.push_back(nullptr);

    Fin fin;
    int tube[2];
    if (::pipe2(tube, O_CLOEXEC) != 0)
        return fin;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, tube[1], STDERR_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    pid_t pid = -1;
    const int lance = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(tube[1]);
    if (lance != 0) {
        ::close(tube[0]);
        return fin;
    }
    char tampon[4096];
    for (ssize_t n; (n = ::read(tube[0], tampon, sizeof tampon)) != 0;) {
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            break;
        fin.erreurs.append(tampon, qsizetype(n));
    }
    ::close(tube[0]);
    int etat = 0;
    while (::waitpid(pid, &etat, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(etat))
        fin.statut = WEXITSTATUS(etat);
    return fin;
}

// A folder named in Latin-1 ("d\xe9" "bin") holding a document named so too,
// exported into another such folder, the stylesheet and the transformed
// output named so as well.
class ArgumentsOctets : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(racine_.isValid());
        r_ = QFile::encodeName(racine_.path());
        ASSERT_TRUE(testsupport::writeBytePath(r_ + "/d\xe9" "bin/caf\xe9.txt", "caf\xe9"));
        ASSERT_TRUE(testsupport::writeBytePath(r_ + "/d\xe9" "bin/plain.txt", "plain"));
        ASSERT_TRUE(testsupport::writeBytePath(r_ + "/sortie\xe9/.keep", ""));
        // The stylesheet takes a part of it from beside it, in its folder.
        ASSERT_TRUE(testsupport::writeBytePath(r_ + "/mod\xe8les/noms\xe9.xsl",
                                               "<xsl:stylesheet version=\"1.0\" "
                                               "xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
                                               "<xsl:include href=\"commun.xsl\"/>"
                                               "<xsl:output method=\"text\"/><xsl:template match=\"/\">"
                                               "<xsl:for-each select=\"//file\"><xsl:call-template name=\"nom\"/>"
                                               "</xsl:for-each></xsl:template></xsl:stylesheet>"));
        ASSERT_TRUE(testsupport::writeBytePath(r_ + "/mod\xe8les/commun.xsl",
                                               "<xsl:stylesheet version=\"1.0\" "
                                               "xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
                                               "<xsl:template name=\"nom\"><xsl:value-of select=\"name\"/>;"
                                               "</xsl:template></xsl:stylesheet>"));
        ASSERT_TRUE(testsupport::writeBytePath(r_ + "/prog/.keep", ""));
    }

    // Names that are not UTF-8 are beyond the temporary folder's own clean-up.
    void TearDown() override { testsupport::removeBytePath(r_); }

    QTemporaryDir racine_;
    QByteArray r_;
};

std::string nomLangue(const ::testing::TestParamInfo<const char*>& langue)
{
    return langue.index == 0 ? "C" : "CUtf8";
}

} // namespace

TEST_P(ArgumentsOctets, TheBatchModeExportsAndTransformsFoldersNamedInLatin1)
{
    const QByteArray langue(GetParam());
    for (const QByteArray& tout : {QByteArray(), langue}) {
        SCOPED_TRACE(("LANG=" + langue + " LC_ALL=" + tout).constData());
        testsupport::removeBytePath(r_ + "/sortie\xe9/export\xe9.xml");
        testsupport::removeBytePath(r_ + "/sortie\xe9/r\xe9sultat.txt");
        const Fin fin = lancer({"-d", r_ + "/d\xe9" "bin", "-x", r_ + "/sortie\xe9/export\xe9.xml", "-t",
                                r_ + "/mod\xe8les/noms\xe9.xsl", "-h", r_ + "/sortie\xe9/r\xe9sultat.txt"},
                               langue, tout, r_ + "/prog");
        EXPECT_EQ(fin.statut, 0) << fin.erreurs.constData();
        EXPECT_TRUE(fin.erreurs.isEmpty()) << fin.erreurs.constData();
        const std::optional<QByteArray> xml = testsupport::readBytePath(r_ + "/sortie\xe9/export\xe9.xml");
        ASSERT_TRUE(xml);
        EXPECT_TRUE(xml->contains("<name>plain.txt</name>")) << xml->constData();
        const std::optional<QByteArray> resultat = testsupport::readBytePath(r_ + "/sortie\xe9/r\xe9sultat.txt");
        ASSERT_TRUE(resultat);
        EXPECT_TRUE(resultat->contains("plain.txt;")) << resultat->constData();
        // Nothing was written under the names the shown texts give.
        EXPECT_EQ(testsupport::namesIn(r_), (QList<QByteArray>{"d\xe9" "bin", "mod\xe8les", "prog", "sortie\xe9"}));
        EXPECT_EQ(testsupport::namesIn(r_ + "/sortie\xe9"),
                  (QList<QByteArray>{".keep", "export\xe9.xml", "r\xe9sultat.txt"}));
    }
}

// A folder that does not exist is named in the message as it is shown, with
// U+FFFD for the byte, and the run ends with status 1.
TEST_P(ArgumentsOctets, AMissingFolderIsNamedByItsShownText)
{
    const Fin fin = lancer({"-d", r_ + "/absent\xe9", "-x", r_ + "/sortie\xe9/export.xml"}, GetParam(), {},
                           r_ + "/prog");
    EXPECT_EQ(fin.statut, 1);
    EXPECT_TRUE(fin.erreurs.contains("Unknown directory to analyze:\n" + r_ + "/absent\xef\xbf\xbd\n"))
        << fin.erreurs.constData();
    EXPECT_FALSE(testsupport::readBytePath(r_ + "/sortie\xe9/export.xml"));
}

INSTANTIATE_TEST_SUITE_P(Langues, ArgumentsOctets, ::testing::Values("C", "C.UTF-8"), nomLangue);
