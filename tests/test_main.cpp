// Entry point of every test program: a QApplication on the offscreen platform,
// so widget tests run without a display, in an environment of its own: the
// program folder, the user's data (the trash), configuration, cache and
// runtime folders and the home folder all lie in one fresh temporary folder,
// removed when the program ends. No test reads or changes the user's own.
#include <QApplication>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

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
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    leaveOutScreenshots();
    return RUN_ALL_TESTS();
}
