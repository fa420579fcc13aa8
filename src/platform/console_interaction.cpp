/*
 * Gives a windowless run an Interaction that never blocks. messageBox flattens the title and text
 * into one line, hands it to sortie and returns safeAnswer(buttons). Every prompt and picker
 * returns no value, the menu returns -1 and beep does nothing.
 */
#include "platform/console_interaction.h"

#include <cstdio>

ConsoleInteraction::ConsoleInteraction()
    : sortie([](const QString& ligne) {
          const QByteArray octets = ligne.toUtf8() + '\n';
          std::fwrite(octets.constData(), 1, std::size_t(octets.size()), stderr);
          std::fflush(stderr);
      })
{
}

Interaction::Answer ConsoleInteraction::messageBox(const QString& title, const QString& text, Icon, Buttons buttons)
{
    // With an empty title the text stands alone. For example, "Save" and "a\r\nb" become "Save: a
    // b".
    QString ligne = title.isEmpty() ? text : title + QStringLiteral(": ") + text;
    // One line a message: line breaks of the text become blanks.
    ligne.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    ligne.replace(u'\n', u' ');
    ligne.replace(u'\r', u' ');
    // A caller may clear sortie; the message is then dropped, but the answer is still returned.
    if (sortie)
        sortie(ligne);
    return safeAnswer(buttons);
}

std::optional<QString> ConsoleInteraction::inputBox(const QString&, const QString&, const QString&)
{
    return std::nullopt;
}

std::optional<qint32> ConsoleInteraction::chooseColour(qint32)
{
    return std::nullopt;
}

std::optional<QString> ConsoleInteraction::chooseFolder(const QString&, const QString&)
{
    return std::nullopt;
}

std::optional<QString> ConsoleInteraction::chooseOpenFile(const QString&, const QString&, const QString&)
{
    return std::nullopt;
}

int ConsoleInteraction::popupMenu(const QList<MenuItem>&, QPoint)
{
    // -1 matches no menu index, so no item counts as chosen.
    return -1;
}

void ConsoleInteraction::beep()
{
}
