#include "xmlexport/lecteurs_metadonnees.h"

#include "readers/reader_file.h"

namespace {

// Binds the analysis to the readers of src/readers. The readers of one file
// (PDF and XMP, IPTC and XMP) share one opening of it; each reads through
// its own windows, so nothing of the file is held between two readers.
class LecteursDuProgramme final : public LecteursMetadonnees {
public:
    void lire(const DescripteurGenre& genre, const QString& path, MetadonneesFichier& m,
              const ReaderContext& ctx) override
    {
        runReaderOnOpened(ouvrir(path, ctx), path, genre.lire, m, ctx);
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
    FileByteSource* ouvrir(const QString& path, const ReaderContext& ctx)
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
