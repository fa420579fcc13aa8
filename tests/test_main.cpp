// Entry point of every test program: a QApplication on the offscreen platform,
// so widget tests run without a display, and a private program folder.
#include <QApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    // Screenshots of the windows may be taken on a real display.
    if (qEnvironmentVariableIsEmpty("VARDOLIN_SCREENSHOT_DIR"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    if (qEnvironmentVariableIsEmpty("VARDOLIN_HOME"))
        qputenv("VARDOLIN_HOME", home.path().toLocal8Bit());
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
