// What the tests of the report layout dialogs share: showing a window and
// waiting for it, clicking list entries and grid cells, and a picture of the
// window when VARDOLIN_SCREENSHOT_DIR names a folder.
#pragma once

#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QListWidget>
#include <QTest>
#include <QWidget>

namespace fenetres {

inline void montrer(QWidget& w)
{
    w.show();
    w.activateWindow();
    (void)QTest::qWaitForWindowExposed(&w);
    QApplication::processEvents();
}

inline void cliquer(QWidget* w)
{
    QTest::mouseClick(w, Qt::LeftButton);
    QApplication::processEvents();
}

inline void cliquerEntree(QListWidget* liste, int ligne)
{
    QListWidgetItem* entree = liste->item(ligne);
    liste->scrollToItem(entree);
    QTest::mouseClick(liste->viewport(), Qt::LeftButton, {}, liste->visualItemRect(entree).center());
    QApplication::processEvents();
}

inline void doubleCliquerEntree(QListWidget* liste, int ligne)
{
    QListWidgetItem* entree = liste->item(ligne);
    const QPoint p = liste->visualItemRect(entree).center();
    QTest::mouseClick(liste->viewport(), Qt::LeftButton, {}, p);
    QTest::mouseDClick(liste->viewport(), Qt::LeftButton, {}, p);
    QApplication::processEvents();
}

// A picture of the window into $VARDOLIN_SCREENSHOT_DIR/<nom>.png, when set.
inline void capturer(QWidget& w, const QString& nom)
{
    const QString dossier = qEnvironmentVariable("VARDOLIN_SCREENSHOT_DIR");
    if (dossier.isEmpty())
        return;
    QDir().mkpath(dossier);
    QApplication::processEvents();
    w.grab().save(QDir(dossier).filePath(nom + QStringLiteral(".png")));
}

} // namespace fenetres
