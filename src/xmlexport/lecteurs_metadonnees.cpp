#include "xmlexport/lecteurs_metadonnees.h"

namespace {

// Binds the analysis to the readers of src/readers. A reader that is not
// part of the program yet leaves its group as the analysis cleared it.
class LecteursDuProgramme final : public LecteursMetadonnees {
public:
    void LireMetaHTML(const QString&, MetadonneesFichier&, const ReaderContext&) override {}
    void LireMetaOpenOffice(const QString&, MetadonneesFichier&, const ReaderContext&) override {}
    void LireMetaPDF(const QString&, MetadonneesFichier&, const ReaderContext&) override {}
    void LireMetaIPTC(const QString&, MetadonneesFichier&, const ReaderContext&) override {}
    void LireMetaXMP(const QString&, MetadonneesFichier&, const ReaderContext&) override {}
};

} // namespace

LecteursMetadonnees& lecteursProgramme()
{
    static LecteursDuProgramme instance;
    return instance;
}
