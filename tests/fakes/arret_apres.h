// A progress sink for the folder analysis that clears the run flag after a
// number of yields, as the STOP button does.
#pragma once

#include "xmlexport/analyser_dossier_xml.h"

class StopAfter : public ProgressionAnalyseXML {
public:
    StopAfter(EtatExportXML& etat, int yields) : etat_(etat), left_(yields) {}
    void ceder() override
    {
        if (--left_ == 0)
            etat_.ExportXMLEnCours = false;
    }

private:
    EtatExportXML& etat_;
    int left_;
};
