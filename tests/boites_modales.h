// Real modal windows answered as a user would: while an object of this class
// lives, the program's own message boxes and input box (WidgetInteraction) are
// shown, each in its own modal loop, and a timer looks for each modal window
// as it shows. A message box is recorded as it was shown (title, text,
// details, icon, buttons, the default one) and gets the button queued for it
// (else the Escape key); an input box with a text queued for it is recorded
// (its prompt as text) and gets that text typed in place of its own, then OK
// (or Cancel); any other modal window (a dialog) goes to a pilot given by the
// test.
#pragma once

#include "platform/interaction.h"
#include "platform/widgets/widget_interaction.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <deque>
#include <functional>
#include <optional>
#include <variant>

class BoitesModales {
public:
    struct Boite {
        QString titre;
        QString texte; // the message, or the input box's prompt
        QString details; // the text under "Show Details..."
        QMessageBox::Icon icone = QMessageBox::NoIcon;
        QMessageBox::StandardButtons boutons;
        QMessageBox::StandardButton parDefaut = QMessageBox::NoButton; // the one Enter presses
        bool modale = false;
    };
    // A button pressed on a message box, or a text typed into an input box
    // (no value: the input box is cancelled).
    using Reponse = std::variant<QMessageBox::StandardButton, std::optional<QString>>;

    BoitesModales()
    {
        minuterie_.setInterval(10);
        QObject::connect(&minuterie_, &QTimer::timeout, [this] { regarder(); });
        minuterie_.start();
    }
    BoitesModales(const BoitesModales&) = delete;
    BoitesModales& operator=(const BoitesModales&) = delete;

    // The answers to the next boxes, in order.
    std::deque<Reponse> reponses;
    // Runs on each other modal window once it shows; it closes the window.
    std::function<void(QWidget&)> pilote;
    // Every box shown, in order.
    QList<Boite> boites;

    // The next message box is answered with this button.
    void repondre(QMessageBox::StandardButton bouton) { reponses.push_back(bouton); }
    // The next input box gets this text typed in place of its own and is
    // confirmed; no value: it is cancelled.
    void saisir(std::optional<QString> texte) { reponses.push_back(std::move(texte)); }
    // Answers still waiting for a box.
    int enAttente() const { return int(reponses.size()); }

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
        if (auto* boite = qobject_cast<QMessageBox*>(w)) {
            repondreBoite(*boite);
            return;
        }
        auto* saisie = qobject_cast<QInputDialog*>(w);
        if (saisie && !reponses.empty() && std::holds_alternative<std::optional<QString>>(reponses.front())) {
            repondreSaisie(*saisie);
            return;
        }
        if (pilote)
            QTimer::singleShot(0, w, [this, w] { pilote(*w); });
    }

    void repondreBoite(QMessageBox& boite)
    {
        Boite vue{boite.windowTitle(), boite.text(), boite.detailedText(), boite.icon(), boite.standardButtons()};
        for (QAbstractButton* b : boite.buttons()) {
            auto* bouton = qobject_cast<QPushButton*>(b);
            if (bouton && bouton->isDefault())
                vue.parDefaut = boite.standardButton(bouton);
        }
        vue.modale = boite.isModal();
        boites.append(vue);
        auto* reponse = reponses.empty() ? nullptr : std::get_if<QMessageBox::StandardButton>(&reponses.front());
        if (!reponse) {
            QTimer::singleShot(0, &boite, [&boite] { QTest::keyClick(&boite, Qt::Key_Escape); });
            return;
        }
        QAbstractButton* bouton = boite.button(*reponse);
        reponses.pop_front();
        if (bouton)
            QTimer::singleShot(0, bouton, [bouton] { QTest::mouseClick(bouton, Qt::LeftButton); });
    }

    void repondreSaisie(QInputDialog& saisie)
    {
        Boite vue;
        vue.titre = saisie.windowTitle();
        vue.texte = saisie.labelText();
        vue.modale = saisie.isModal();
        boites.append(vue);
        const std::optional<QString> valeur = std::get<std::optional<QString>>(reponses.front());
        reponses.pop_front();
        QTimer::singleShot(0, &saisie, [&saisie, valeur] {
            auto* ligne = saisie.findChild<QLineEdit*>();
            auto* boutons = saisie.findChild<QDialogButtonBox*>();
            if (!ligne || !boutons)
                return;
            if (!valeur) {
                QTest::mouseClick(boutons->button(QDialogButtonBox::Cancel), Qt::LeftButton);
                return;
            }
            ligne->selectAll();
            QTest::keyClick(ligne, Qt::Key_Delete);
            QTest::keyClicks(ligne, *valeur);
            QTest::mouseClick(boutons->button(QDialogButtonBox::Ok), Qt::LeftButton);
        });
    }

    WidgetInteraction widgets_;
    ScopedInteraction portee_{widgets_};
    QTimer minuterie_;
    QList<QPointer<QWidget>> vues_; // each window is answered once
};
