// A window context made of a few bare controls, that keeps the keys stored
// through its access to the configuration and counts what it is asked to reload.
#pragma once

#include "mainwindow/controles_fenetre.h"

#include <QAction>
#include <QLabel>
#include <QMap>
#include <QWidget>

#include <optional>

class ContexteMinimal final : public ControlesFenetre {
public:
    // Every control is created as a child of racine, so all of them go when the object ends; the
    // ParcoursFenetre gets only the folder label among its controls, with this object as its
    // window context.
    ContexteMinimal()
    {
        gridFiles = new FlexGrid(&racine);
        lblDossier = new QLabel(&racine);
        ParcoursFenetre::Controles controles;
        controles.lblDossier = lblDossier;
        parcours = new ParcoursFenetre(controles, *this, {}, &racine);
        mnuToolTips = new QAction(&racine);
        mnuToolTips->setCheckable(true);
        // Only indexes 1 to 5 of mnuLigne get a checkable action here; index 0 is left as it
        // stands.
        for (int i = 1; i <= 5; ++i) {
            mnuLigne[std::size_t(i)] = new QAction(&racine);
            mnuLigne[std::size_t(i)]->setCheckable(true);
        }
    }

    QWidget& fenetre() override { return racine; }
    // Both kinds of reload add to the one counter, so a test sees how many reloads of either kind
    // were asked, not which.
    void chargerConfiguration() override { ++chargements; }
    void chargerProprietes() override { ++chargements; }
    void afficherSelection() override {}
    AccesConfiguration accesConfiguration() const override
    {
        AccesConfiguration a;
        // Every read answers nothing, so the code under test finds each key missing.
        a.lire = [](const QString&, const QString&) -> std::optional<QString> { return std::nullopt; };
        // The writer keeps a pointer to ecrites, not a copy, so its writes land in this object's
        // map and the returned access must not outlive the object; ecrites is mutable because this
        // method is const.
        auto* cles = &ecrites;
        a.ecrire = [cles](const QString& section, const QString& cle, const QString& valeur) {
            // A key is stored as section, slash, key: writing under section "A" and key "B" stores
            // "A/B"; a second write to the same pair replaces the value, and every write reports
            // success.
            cles->insert(section + QLatin1Char('/') + cle, valeur);
            return true;
        };
        return a;
    }
    void lireLargeursColonnes() override { ++largeurs; }
    void initialiserLargeursColonnes() override { ++largeurs; }
    void trierParDefaut() override {}
    GrilleRapport instantaneGrille() const override { return {}; }
    int nombreLignes() const override { return 0; }
    QStringList legendesColonnes() const override { return {}; }
    void montrerAttente(bool) override {}
    void montrerProgression(int, int) override {}
    void montrerDansEnsemble(bool) override {}
    bool permettreMiseAJourAutomatique(bool) override { return true; }

    QWidget racine;
    mutable QMap<QString, QString> ecrites;
    int chargements = 0;
    int largeurs = 0;
};
