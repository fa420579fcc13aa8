#include "platform/desktop_entries.h"

#include <gtest/gtest.h>

// An Exec line becomes an argument list: quotes group, backslashes take the
// next character, field codes give the path or its URL, and nothing in the
// path is ever read as a word separator or an option of a shell.
TEST(DesktopEntries, ExecLinesWithFieldCodesAndQuoting)
{
    const QString path = QStringLiteral("/home/u/a file;rm -rf ~.txt");
    struct Case {
        const char* exec;
        QStringList command;
    };
    const Case cases[] = {
        {"gedit %U", {"gedit", "file:///home/u/a%20file;rm%20-rf%20~.txt"}},
        {"kate -b %f", {"kate", "-b", path}},
        {"mousepad", {"mousepad", path}},
        {"\"/opt/my editor/bin/ed\" --new %F", {"/opt/my editor/bin/ed", "--new", path}},
        {"ed %i %c --x=%%", {"ed", "--x=%", path}},
        {"", {}},
        {"   \t ", {}},
        {"%i %c", {}},
        // A quote inside quotes, a backslash outside them, tabs between words.
        {"ed\t\"say \\\"hi\\\"\"\t%f", {"ed", "say \"hi\"", path}},
        {"my\\ ed %f", {"my ed", path}},
        // Quotes that group nothing make no argument; an unclosed quote runs to
        // the end of the line, and the field code in that word is dropped.
        {"ed \"\" %f", {"ed", path}},
        {"ed \"open %f", {"ed", "open ", path}},
        // A field code inside a word is dropped, a lone "%" at the end kept.
        {"ed --file=%f 100%", {"ed", "--file=", "100%", path}},
        {"ed %u %f", {"ed", "file:///home/u/a%20file;rm%20-rf%20~.txt", path}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(desktopentries::execCommand(QString::fromUtf8(c.exec), path), c.command) << c.exec;
}

TEST(DesktopEntries, TheEntrysOwnGroupSaysHowToStartIt)
{
    struct Case {
        const char* text;
        const char* exec;
        const char* tryExec;
        bool terminal;
        bool hidden;
    };
    const Case cases[] = {
        {"[Desktop Entry]\nExec=vim %F\nTerminal=true\n", "vim %F", "", true, false},
        {"[Desktop Entry]\nExec=pad %U\nTerminal=false\nTryExec=pad\n", "pad %U", "pad", false, false},
        {"[Desktop Entry]\nExec=gone\nHidden=true\n", "gone", "", false, true},
        // Keys of another group (an action) are not the entry's own.
        {"[Desktop Entry]\nExec=ed\n[Desktop Action term]\nTerminal=true\nExec=ed -t\n", "ed", "", false, false},
        {"[Desktop Entry]\nName=Editor\nExec=editor %F\n[Desktop Action new]\nExec=editor --new\n", "editor %F",
         "", false, false},
        {"[Other]\nExec=x\nTerminal=true\n", "", "", false, false},
        // The first Exec counts; blanks around keys and values and CR LF lines are no part of them.
        {"[Desktop Entry]\r\n Exec = one \r\nExec=two\r\nTerminal=TRUE\r\n", "one", "", false, false},
        {"Exec=outside\n[Desktop Entry]\n=x\nExec\n", "", "", false, false},
    };
    for (const Case& c : cases) {
        const desktopentries::DesktopEntry e = desktopentries::parseDesktopEntry(QString::fromUtf8(c.text));
        EXPECT_EQ(e.exec, QString::fromUtf8(c.exec)) << c.text;
        EXPECT_EQ(e.tryExec, QString::fromUtf8(c.tryExec)) << c.text;
        EXPECT_EQ(e.terminal, c.terminal) << c.text;
        EXPECT_EQ(e.hidden, c.hidden) << c.text;
    }
}

// The user's added applications come first, in the lists' order, then the
// installed ones; each once; one that any list removes never.
TEST(DesktopEntries, MimeAssociationPrecedence)
{
    struct Case {
        const char* what;
        QStringList lists;
        QStringList caches;
        QStringList expected;
    };
    const Case cases[] = {
        {"added before installed",
         {"[Added Associations]\ntext/plain=mine.desktop;\n"},
         {"[MIME Cache]\ntext/plain=sys.desktop;mine.desktop;\n"},
         {"mine.desktop", "sys.desktop"}},
        {"the user's list before the system's",
         {"[Added Associations]\ntext/plain=user.desktop\n", "[Added Associations]\ntext/plain=site.desktop;\n"},
         {},
         {"user.desktop", "site.desktop"}},
        {"a removal in any list wins over an addition in another",
         {"[Added Associations]\ntext/plain=a.desktop;b.desktop;\n",
          "[Removed Associations]\ntext/plain=a.desktop;c.desktop\n"},
         {"[MIME Cache]\ntext/plain=c.desktop;d.desktop;\n"},
         {"b.desktop", "d.desktop"}},
        {"other types, defaults and groups are not the type's",
         {"[Default Applications]\ntext/plain=def.desktop\n[Added Associations]\ntext/html=web.desktop;\n"
          "text/plainer=x.desktop;\n"},
         {"[MIME Cache]\ntext/plain = ; sys.desktop ;; \n[Other]\ntext/plain=o.desktop\n"},
         {"sys.desktop"}},
        {"no lists", {}, {}, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(desktopentries::applicationsFor(QStringLiteral("text/plain"), c.lists, c.caches), c.expected)
            << c.what;
}
