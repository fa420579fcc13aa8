// Real modal windows answered as a user would: the program's message boxes
// are the widget ones (QMessageBox, each in its own modal loop), and a timer
// looks for each modal window as it shows, records a message box as it was
// shown (title, text, details, icon, buttons, the default one) and presses the
// button queued for it (else the Escape key), and hands any other modal window
// (a dialog) to a pilot given by the test.
#pragma once

#include "platform/interaction.h"
#include "platform/widgets/widget_interaction.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <deque>
#include <functional>

class BoitesModales {
public:
    struct Boite {
        QString titre;
        QString texte;
        QString details; // the text under "Show Details..."
        QMessageBox::Icon icone = QMessageBox::NoIcon;
        QMessageBox::StandardButtons boutons;
        QMessageBox::StandardButton parDefaut = QMessageBox::NoButton; // the one Enter presses
        bool modale = false;
    };

    BoitesModales()
    {
        minuterie_.setInterval(10);
        QObject::connect(&minuterie_, &QTimer::timeout, [this] { regarder(); });
        minuterie_.start();
    }
    BoitesModales(const BoitesModales&) = delete;
    BoitesModales& operator=(const BoitesModales&) = delete;

    // The buttons pressed on the next boxes, in order.
    std::deque<QMessageBox::StandardButton> reponses;
    // Runs on each other modal window once it shows; it closes the window.
    std::function<void(QWidget&)> pilote;
    // Every box shown, in order.
    QList<Boite> boites;

    QStringList textes() const
    {
        QStringList t;
        for (const Boite& b : boites)
            t << b.texte;
        return t;
    }

private:
    // What a window asks for is done from a timer of its own: an answer may
    // open the next modal window, whose loop this timer must go on watching.
    void regarder()
    {
        QWidget* w = QApplication::activeModalWidget();
        if (!w || !w->isVisible() || vues_.contains(w))
            return;
        vues_.append(w);
        auto* boite = qobject_cast<QMessageBox*>(w);
        if (!boite) {
            if (pilote)
                QTimer::singleShot(0, w, [this, w] { pilote(*w); });
            return;
        }
        Boite vue{boite->windowTitle(), boite->text(), boite->detailedText(), boite->icon(),
                  boite->standardButtons()};
        for (QAbstractButton* b : boite->buttons()) {
            auto* bouton = qobject_cast<QPushButton*>(b);
            if (bouton && bouton->isDefault())
                vue.parDefaut = boite->standardButton(bouton);
        }
        vue.modale = boite->isModal();
        boites.append(vue);
        if (reponses.empty()) {
            QTimer::singleShot(0, boite, [boite] { QTest::keyClick(boite, Qt::Key_Escape); });
            return;
        }
        QAbstractButton* bouton = boite->button(reponses.front());
        reponses.pop_front();
        if (bouton)
            QTimer::singleShot(0, bouton, [bouton] { QTest::mouseClick(bouton, Qt::LeftButton); });
    }

    WidgetInteraction widgets_;
    ScopedInteraction portee_{widgets_};
    QTimer minuterie_;
    QList<QPointer<QWidget>> vues_; // each window is answered once
};
