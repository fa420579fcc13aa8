// Real modal boxes in tests: while an object of this class lives, the
// program's own message boxes and input box (WidgetInteraction) are shown,
// and each one that opens is answered as a user would answer it, by a click
// on a button or by typing into the box, once it is up and modal.
#pragma once

#include "platform/interaction.h"
#include "platform/widgets/widget_interaction.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <deque>
#include <optional>
#include <variant>

class BoitesModales {
public:
    BoitesModales()
    {
        minuterie_.setInterval(10);
        QObject::connect(&minuterie_, &QTimer::timeout, [this] { repondreSiOuverte(); });
        minuterie_.start();
    }

    // The next message box is answered with this button.
    void repondre(QMessageBox::StandardButton bouton) { reponses_.push_back(bouton); }
    // The next input box gets this text typed in place of its own and is
    // confirmed; no value: it is cancelled.
    void saisir(std::optional<QString> texte) { reponses_.push_back(std::move(texte)); }

    // The texts of the boxes answered so far (the message, or the input box's prompt).
    QStringList textes;
    // Answers still waiting for a box.
    int enAttente() const { return int(reponses_.size()); }

private:
    void repondreSiOuverte()
    {
        QWidget* modale = QApplication::activeModalWidget();
        if (reponses_.empty() || !modale || !modale->isVisible())
            return;
        if (auto* boite = qobject_cast<QMessageBox*>(modale)) {
            auto* bouton = std::get_if<QMessageBox::StandardButton>(&reponses_.front());
            if (!bouton)
                return;
            QAbstractButton* cible = boite->button(*bouton);
            if (!cible)
                return;
            textes << boite->text();
            reponses_.pop_front();
            QTest::mouseClick(cible, Qt::LeftButton);
        } else if (auto* saisie = qobject_cast<QInputDialog*>(modale)) {
            auto* texte = std::get_if<std::optional<QString>>(&reponses_.front());
            if (!texte)
                return;
            textes << saisie->labelText();
            const std::optional<QString> valeur = *texte;
            reponses_.pop_front();
            auto* ligne = saisie->findChild<QLineEdit*>();
            auto* boutons = saisie->findChild<QDialogButtonBox*>();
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
        }
    }

    WidgetInteraction widgets_;
    ScopedInteraction installee_{widgets_};
    std::deque<std::variant<QMessageBox::StandardButton, std::optional<QString>>> reponses_;
    QTimer minuterie_;
};
