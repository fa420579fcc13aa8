// The scan's examination of one file: the reader of its kind (when a shown
// column needs it) or the property component, the listing rule, and its grid
// row in column order.
#pragma once

#include "config/table_proprietes.h"
#include "scan/parcours_dossier.h"
#include "platform/named_streams.h"
#include "platform/property_component.h"

#include <functional>
#include <memory>

// What the examination takes from the window, set before each scan.
struct ReglagesExamen {
    // Columns, slot names, need flags and OptAccentsMac of the shown columns.
    const ResultatProprietes* proprietes = nullptr;
    bool InclureTout = false;
    bool InclureExtensions = false;
    bool EstNTFS = false;      // the volume keeps named streams
    bool HeureLocale = false;  // document dates in local time
    // "Error reading file ...": a file gave fewer bytes than its size said.
    std::function<void(const QString& chemin)> lectureCourte;
};

class ExaminateurScan final : public parcours::ExaminateurFichier {
public:
    // The property component it reads through (null: one of its own) and the
    // streams (null: the system's).
    explicit ExaminateurScan(PropertyComponent* composant = nullptr,
                             const namedstreams::StreamStore* flux = nullptr);

    ReglagesExamen reglages;

    std::optional<parcours::LigneFichier> examiner(const parcours::FichierParcouru& fichier) override;

private:
    std::unique_ptr<PropertyComponent> propre_;
    PropertyComponent* composant_;
    const namedstreams::StreamStore* flux_;
};
