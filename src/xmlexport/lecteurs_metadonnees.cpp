#include "xmlexport/lecteurs_metadonnees.h"

#include "platform/byte_source.h"
#include "readers/html_reader.h"
#include "readers/iptc_reader.h"
#include "readers/openoffice_reader.h"
#include "readers/pdf_reader.h"
#include "readers/reader_file.h"
#include "readers/xmp_reader.h"

namespace {

// Binds the analysis to the readers of src/readers. The readers of one file
// (PDF and XMP, IPTC and XMP) share one opening of it; each reads through
// its own windows, so nothing of the file is held between two readers.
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
        if (ByteSource* source = ouvrir(path, ctx))
            ::LireMetaPDF(*source, path, m.Pdf, ctx);
    }
    void LireMetaIPTC(const QString& path, MetadonneesFichier& m, const ReaderContext& ctx) override
    {
        ByteSource* source = ouvrir(path, ctx);
        MemoryByteSource rien({});
        // A file that yields nothing still gets its empty elements.
        ::LireMetaIPTC(source != nullptr ? *source : rien, m, ctx);
        if (source != nullptr)
            tellShortRead(*source, path, ctx);
    }
    void LireMetaXMP(const QString& path, MetadonneesFichier& m, const ReaderContext& ctx) override
    {
        if (ByteSource* source = ouvrir(path, ctx)) {
            ::LireMetaXMP(*source, m, ctx);
            tellShortRead(*source, path, ctx);
        }
    }

    void commencerFichier(const QString& path) override
    {
        fichier_ = path;
        ouvert_.close();
        essaye_ = false;
    }
    std::unique_ptr<LecteursMetadonnees> copiePourTravailleur() const override
    {
        return std::make_unique<LecteursDuProgramme>();
    }

    void terminerFichier() override
    {
        fichier_.clear();
        ouvert_.close();
        essaye_ = false;
    }

private:
    // The file, opened once while the analysis is on it (a reading outside
    // a file begun opens its own); null when it yields no metadata.
    ByteSource* ouvrir(const QString& path, const ReaderContext& ctx)
    {
        if (path != fichier_) {
            autre_.close();
            return openReaderFile(path, ctx, autre_) ? &autre_ : nullptr;
        }
        if (!essaye_) {
            essaye_ = true;
            lisible_ = openReaderFile(path, ctx, ouvert_);
        }
        return lisible_ ? &ouvert_ : nullptr;
    }

    QString fichier_;
    FileByteSource ouvert_;
    bool essaye_ = false;
    bool lisible_ = false;
    FileByteSource autre_;
};

} // namespace

LecteursMetadonnees& lecteursProgramme()
{
    static LecteursDuProgramme instance;
    return instance;
}
