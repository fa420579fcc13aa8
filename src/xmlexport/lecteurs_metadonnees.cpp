#include "xmlexport/lecteurs_metadonnees.h"

#include "readers/html_reader.h"
#include "readers/iptc_reader.h"
#include "readers/openoffice_reader.h"
#include "readers/pdf_reader.h"
#include "readers/xmp_reader.h"

namespace {

// Binds the analysis to the readers of src/readers.
class LecteursDuProgramme final : public LecteursMetadonnees {
public:
    void LireMetaHTML(const QString& path, MetadonneesFichier& m, const ReaderContext& ctx) override
    {
        QString title; // the page title only matters to the folder scan
        ::LireMetaHTML(path, title, m, ctx);
    }
    void LireMetaOpenOffice(const QString& path, MetadonneesFichier& m, const ReaderContext& ctx) override
    {
        ::LireMetaOpenOffice(path, m, ctx);
    }
    void LireMetaPDF(const QString& path, MetadonneesFichier& m, const ReaderContext& ctx) override
    {
        ::LireMetaPDF(path, m.Pdf, ctx);
    }
    void LireMetaIPTC(const QString& path, MetadonneesFichier& m, const ReaderContext& ctx) override
    {
        ::LireMetaIPTC(path, m, ctx);
    }
    void LireMetaXMP(const QString& path, MetadonneesFichier& m, const ReaderContext& ctx) override
    {
        ::LireMetaXMP(path, m, ctx);
    }
};

} // namespace

LecteursMetadonnees& lecteursProgramme()
{
    static LecteursDuProgramme instance;
    return instance;
}
