// What the tests of the report layout dialogs share: showing a window and
// waiting for it, clicking list entries and grid cells, and a picture of the
// window when VARDOLIN_SCREENSHOT_DIR names a folder.
#pragma once

#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QListWidget>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <functional>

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

// Presses a key on a main window; `conduite` drives the dialog of class D it
// opens modally. A dialog `conduite` leaves open is closed; one of another
// class is closed at once. False when no dialog of class D came.
template <typename D>
bool presserPourDialogue(QWidget* fenetre, Qt::Key touche, const std::function<void(D&)>& conduite)
{
    // The window takes the key only while it is the active one.
    fenetre->activateWindow();
    (void)QTest::qWaitForWindowActive(fenetre);
    bool vu = false;
    QTimer::singleShot(0, fenetre, [&] {
        auto* d = qobject_cast<D*>(QApplication::activeModalWidget());
        if (!d) {
            if (QWidget* autre = QApplication::activeModalWidget())
                autre->close();
            return;
        }
        vu = true;
        conduite(*d);
        if (d->isVisible())
            d->reject();
    });
    // A dialog left open by a failed expectation is closed, so the test ends
    // instead of waiting.
    QTimer garde;
    garde.setSingleShot(true);
    QObject::connect(&garde, &QTimer::timeout, [] {
        if (QWidget* ouvert = QApplication::activeModalWidget())
            ouvert->close();
    });
    garde.start(20000);
    QTest::keyClick(fenetre, touche);
    QApplication::processEvents();
    return vu;
}

} // namespace fenetres
