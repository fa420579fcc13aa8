// Message boxes as the user meets them: the program's own modal boxes (the
// widget Interaction layer, each running its own loop), answered by a click on
// one of their buttons from a timer that watches for them, as a user would.
// Every box that opens is recorded as it was shown.
#pragma once

#include "platform/interaction.h"
#include "platform/widgets/widget_interaction.h"

#include <QAbstractButton>
#include <QApplication>
#include <QList>
#include <QMessageBox>
#include <QPushButton>
#include <QStringList>
#include <QTest>
#include <QTimer>

class BoitesModales {
public:
    struct Vue {
        QString titre;
        QString texte;
        QMessageBox::Icon icone = QMessageBox::NoIcon;
        QMessageBox::StandardButtons boutons;
        QMessageBox::StandardButton parDefaut = QMessageBox::NoButton;
        bool modale = false;
    };

    BoitesModales()
    {
        minuterie_.setInterval(5);
        QObject::connect(&minuterie_, &QTimer::timeout, [this] { surveiller(); });
        minuterie_.start();
    }
    BoitesModales(const BoitesModales&) = delete;
    BoitesModales& operator=(const BoitesModales&) = delete;

    // The button the next box is answered with; a box opening with no answer
    // waiting is closed with Escape.
    void repondre(QMessageBox::StandardButton bouton) { reponses_.append(bouton); }

    const QList<Vue>& vues() const { return vues_; }
    QStringList textes() const
    {
        QStringList t;
        for (const Vue& v : vues_)
            t << v.texte;
        return t;
    }
    int enAttente() const { return int(reponses_.size()); }

private:
    void surveiller()
    {
        auto* boite = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!boite || !boite->isVisible())
            return;
        Vue v;
        v.titre = boite->windowTitle();
        v.texte = boite->text();
        v.icone = boite->icon();
        v.boutons = boite->standardButtons();
        // The button Enter presses (the box picks one itself when none was set).
        for (QAbstractButton* b : boite->buttons()) {
            auto* p = qobject_cast<QPushButton*>(b);
            if (p && p->isDefault())
                v.parDefaut = boite->standardButton(p);
        }
        v.modale = boite->isModal();
        vues_.append(v);
        if (reponses_.isEmpty()) {
            QTest::keyClick(boite, Qt::Key_Escape);
            return;
        }
        QAbstractButton* bouton = boite->button(reponses_.takeFirst());
        if (bouton)
            QTest::mouseClick(bouton, Qt::LeftButton);
        else
            QTest::keyClick(boite, Qt::Key_Escape);
    }

    WidgetInteraction widgets_;
    ScopedInteraction portee_{widgets_};
    QTimer minuterie_;
    QList<QMessageBox::StandardButton> reponses_;
    QList<Vue> vues_;
};
