#include "xmlexport/lecteurs_metadonnees.h"

#include "platform/file_loader.h"
#include "readers/html_reader.h"
#include "readers/iptc_reader.h"
#include "readers/openoffice_reader.h"
#include "readers/pdf_reader.h"
#include "readers/xmp_reader.h"

#include <optional>

namespace {

// Binds the analysis to the readers of src/readers. The whole-file readers
// of one file (PDF and XMP, IPTC and XMP) share one read of its bytes.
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
        ::LireMetaPDF(charger(path, ctx), path, m.Pdf, ctx);
    }
    void LireMetaIPTC(const QString& path, MetadonneesFichier& m, const ReaderContext& ctx) override
    {
        ::LireMetaIPTC(octetsLecteur(path, ctx), m, ctx);
    }
    void LireMetaXMP(const QString& path, MetadonneesFichier& m, const ReaderContext& ctx) override
    {
        const fileloader::LoadResult& loaded = charger(path, ctx);
        if (!lisible(loaded))
            return;
        if (loaded.status == fileloader::LoadStatus::ShortRead && ctx.onShortRead)
            ctx.onShortRead(path);
        ::LireMetaXMP(QByteArrayView(loaded.bytes), m, ctx);
    }

    void commencerFichier(const QString& path) override
    {
        fichier_ = path;
        lu_.reset();
        autre_ = {};
    }
    std::unique_ptr<LecteursMetadonnees> copiePourTravailleur() const override
    {
        return std::make_unique<LecteursDuProgramme>();
    }

    void terminerFichier() override
    {
        fichier_.clear();
        lu_.reset();
        autre_ = {};
    }

private:
    static bool lisible(const fileloader::LoadResult& r)
    {
        return r.status == fileloader::LoadStatus::Ok || r.status == fileloader::LoadStatus::ShortRead;
    }

    // The whole file, read once while the analysis is on this file (a
    // reading outside a file begun is not kept).
    const fileloader::LoadResult& charger(const QString& path, const ReaderContext& ctx)
    {
        if (path != fichier_) {
            autre_ = fileloader::loadWholeFile(path, ctx.sizeCap);
            return autre_;
        }
        if (!lu_ || plafond_ != ctx.sizeCap) {
            lu_ = fileloader::loadWholeFile(path, ctx.sizeCap);
            plafond_ = ctx.sizeCap;
        }
        return *lu_;
    }

    // The bytes as a whole-file reader takes them (nothing when the file
    // yields no metadata); a short read is told once by each reader.
    QByteArrayView octetsLecteur(const QString& path, const ReaderContext& ctx)
    {
        const fileloader::LoadResult& loaded = charger(path, ctx);
        if (!lisible(loaded))
            return {};
        if (loaded.status == fileloader::LoadStatus::ShortRead && ctx.onShortRead)
            ctx.onShortRead(path);
        return QByteArrayView(loaded.bytes);
    }

    QString fichier_;
    std::optional<fileloader::LoadResult> lu_;
    std::int64_t plafond_ = 0;
    fileloader::LoadResult autre_;
};

} // namespace

LecteursMetadonnees& lecteursProgramme()
{
    static LecteursDuProgramme instance;
    return instance;
}
