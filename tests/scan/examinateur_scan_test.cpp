/*
 * Checks that ExaminateurScan turns one walked file into a grid row, or into no row, depending on
 * its reader kind, the columns shown and the InclureTout setting. It also checks that
 * parcourirDossier lists and reads names that are not UTF-8 by their own bytes. Each case writes
 * real bytes into a temporary folder and wraps them in the FolderEntry and FichierParcouru the
 * examiner expects. The fake property component and a stream store with no streams stand in for
 * the platform. The second test then hands the walk's rows to ecrireCacheFin and checks that
 * nothing reaches the cache stream.
 */
#include "scan/examinateur_scan.h"

#include "fakes/fake_cles_ini.h"
#include "fakes/fake_named_streams.h"
#include "fakes/fake_property_component.h"
#include "fakes/legendes_anglaises.h"
#include "platform/native_path.h"
#include "test_support.h"

#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>

namespace {

// Streams of a file system without any.
class SansFlux final : public namedstreams::StreamStore {
public:
    // Every read gets a default ReadResult and every write a default status, and empty reports
    // true for any file and stream, so no cached or stored value can feed a row.
    namedstreams::ReadResult read(const QString&, const QString&) const override { return {}; }
    namedstreams::WriteStatus write(const QString&, const QString&, const QByteArray&) override
    {
        return {};
    }
    bool empty(const QString&, const QString&) override { return true; }
};

// Each "Section/Key" string is split at its first slash and that key is set to "1", so
// "Proprietes/Pages" becomes key Pages in section Proprietes. With sansDefauts the five default
// Proprietes keys are first set to "0", so only the listed columns remain beside the name column.
ResultatProprietes colonnes(const QStringList& cles, bool sansDefauts = false)
{
    FakeClesINI ini;
    if (sansDefauts)
        for (const char* cle : {"Application", "Titre", "Auteur", "Sujet", "MotsCles"})
            ini.set("Proprietes", cle, "0");
    for (const QString& cle : cles)
        ini.set(cle.section('/', 0, 0), cle.section('/', 1, 1), "1");
    // The headers come from legendeAnglaise, which is why the cases look columns up by English
    // names such as "Author" or "Bytes".
    return ChargerProprietes(ini.lecteur(), legendeAnglaise, {});
}

// Headers are compared after trimming because some carry a leading space. A missing column or cell
// returns a marker string, so a failed lookup shows up as a readable mismatch instead of a crash.
QString cellule(const parcours::LigneFichier& ligne, const ResultatProprietes& r, const QString& entete)
{
    for (int c = 0; c < r.colonnes.size(); ++c)
        if (r.colonnes[c].entete.trimmed() == entete)
            return ligne.cellules.value(c, "<missing cell>");
    return "<no column " + entete + ">";
}

} // namespace

TEST(ExaminateurScan, ReadersComponentAndListingRule)
{
    QTemporaryDir dossier;
    // defaut adds Pages and PDFEncrypted to the default columns. sansLecteurs keeps only Bytes, a
    // value that comes from the file entry rather than from a reader.
    const ResultatProprietes defaut = colonnes({"Proprietes/Pages", "PDF/PDFEncrypted"});
    const ResultatProprietes sansLecteurs = colonnes({"Proprietes/Octets"}, true);

    // liste is whether examiner returns a row and marque the expected aMetadonnees. entete and
    // texte name one cell and its expected text, and a null texte stands for the file's byte
    // count.
    struct Case {
        const char* fixture; // under tests/fixtures/readers, or "" for a file of our own
        const char* nom;
        ReaderKind genre;
        const ResultatProprietes* proprietes;
        bool inclureTout;
        bool liste;
        bool marque;
        const char* entete;
        const char* texte;
    };
    using G = ReaderKind;
    // The same PDF is listed under defaut but not under sansLecteurs unless InclureTout is set,
    // and then it is unmarked. A JPEG without IPTC is still listed, with an empty Title and no
    // mark. Files of no reader kind are listed only with InclureTout, or when the property
    // component gives them a title, as for h.doc.
    const Case cases[] = {
        {"pdf/info-all-fields.pdf", "a.pdf", G::Pdf, &defaut, false, true, true, "Author", "Ann Example"},
        {"pdf/encrypted.pdf", "b.pdf", G::Pdf, &defaut, false, true, true, "Encrypted", "True"},
        {"pdf/info-all-fields.pdf", "c.pdf", G::Pdf, &sansLecteurs, false, false, false, "", ""},
        {"pdf/info-all-fields.pdf", "d.pdf", G::Pdf, &sansLecteurs, true, true, false, "Bytes", nullptr},
        {"iptc/no-iptc.jpg", "e.jpg", G::Iptc, &defaut, false, true, false, "Title", ""},
        {"xmp/near-end.eps", "f.eps", G::Xmp, &defaut, false, true, true, "Document", "f.eps"},
        {"xmp/double-quote-begin.ai", "g.ai", G::Xmp, &defaut, false, false, false, "", ""},
        {"", "h.doc", G::None, &defaut, false, true, true, "Title", "From properties"},
        {"", "i.bin", G::None, &defaut, false, false, false, "", ""},
        {"", "j.bin", G::None, &defaut, true, true, false, "Encrypted", "False"},
    };

    // The component and the stream store are shared by every case. Only h.doc gets an entry, keyed
    // by its full path.
    FakePropertyComponent composant;
    SansFlux flux;
    for (const Case& c : cases) {
        const QString chemin = dossier.filePath(c.nom);
        // An empty fixture string makes *c.fixture zero, so the file gets the eleven plain bytes
        // instead.
        const QByteArray octets = *c.fixture
            ? testsupport::readFile(testsupport::fixturePath(QString("readers/") + c.fixture))
            : QByteArray("plain bytes");
        // An empty read here means the fixture was not found, and stopping now keeps that from
        // passing as a case about empty files.
        ASSERT_FALSE(octets.isEmpty()) << c.fixture;
        ASSERT_TRUE(testsupport::writeFile(chemin, octets));
        if (QString(c.nom) == "h.doc")
            composant.files[chemin].title = "From properties";

        folderenum::FolderEntry entree;
        entree.name = c.nom;
        entree.isRegularFile = true;
        entree.size = octets.size();
        // Created and modified both take the written file's modification time in UTC, since the
        // entry is built by hand rather than by a folder listing.
        entree.created = entree.modified = QFileInfo(chemin).lastModified().toUTC();
        parcours::FichierParcouru fichier;
        // The row builder reaches the entry through this pointer, so entree must outlive the
        // examiner call below.
        fichier.entree = &entree;
        fichier.chemin = chemin;
        fichier.nomLong = c.nom;
        fichier.nomCourt = c.nom;
        fichier.genre = c.genre;

        // A fresh examiner per case keeps the settings of one case from carrying into the next.
        ExaminateurScan examinateur(&composant, &flux);
        examinateur.reglages.proprietes = c.proprietes;
        examinateur.reglages.InclureTout = c.inclureTout;
        const std::optional<parcours::LigneFichier> ligne = examinateur.examiner(fichier);
        ASSERT_EQ(ligne.has_value(), c.liste) << c.nom;
        if (!ligne)
            continue;
        EXPECT_EQ(ligne->aMetadonnees, c.marque) << c.nom;
        ASSERT_EQ(ligne->cellules.size(), c.proprietes->colonnes.size()) << c.nom;
        // Whatever the columns, the first cell holds the file's name.
        EXPECT_EQ(ligne->cellules.first(), c.nom);
        // For d.pdf, whose texte is null, the Bytes cell must equal the fixture's size written in
        // decimal.
        const QString attendu = c.texte ? QString::fromUtf8(c.texte) : QString::number(octets.size());
        EXPECT_EQ(cellule(*ligne, *c.proprietes, c.entete), attendu) << c.nom;
    }
}

namespace {

// Writes a file by its name's bytes (QFile cannot name one that is not UTF-8).
bool ecrireOctets(const QByteArray& chemin, const QByteArray& octets)
{
    // fopen takes the raw byte path, so a Latin-1 name reaches the file system unchanged.
    std::FILE* f = std::fopen(chemin.constData(), "wb");
    if (!f)
        return false;
    const bool ok = std::fwrite(octets.constData(), 1, octets.size(), f) == std::size_t(octets.size());
    // fclose runs even when the write came up short, and its failure also counts, because buffered
    // bytes may only fail to reach the file on close.
    return std::fclose(f) == 0 && ok;
}

} // namespace

// A name in Latin-1 ("caf\xe9.html") beside a file really named with U+FFFD:
// both are listed and read, each from its own bytes; the Latin-1 one shows
// the lossy text but keeps its bytes as its key, and such a folder is never
// written to the row cache (its names have no UTF-8 form to store).
TEST(ExaminateurScan, NamesThatAreNotUtf8AreListedAndReadByTheirBytes)
{
    QTemporaryDir dossier;
    // The root is taken as native bytes so that a raw 0xE9 byte can be appended to it without
    // passing through QString.
    const QByteArray racine = QFile::encodeName(dossier.path());
    // Both files display this name: one is really named with U+FFFD, and the other is the Latin-1
    // name decoded with its invalid byte replaced.
    const QString montre = QStringLiteral("caf\uFFFD.html");
    ASSERT_TRUE(ecrireOctets(racine + "/caf\xe9.html",
                             "<html><head><title>Latin page</title></head><body></body></html>"));
    ASSERT_TRUE(testsupport::writeFile(dossier.filePath(montre),
                                       "<html><head><title>Replacement page</title></head></html>"));

    const ResultatProprietes proprietes = colonnes({});
    FakePropertyComponent composant;
    SansFlux sansFlux;
    ExaminateurScan examinateur(&composant, &sansFlux);
    examinateur.reglages.proprietes = &proprietes;
    // NTFS is set both in the examiner's settings and in the walk context, and the row cache is
    // turned on below, so that the test reaches the point where a cache write could happen.
    examinateur.reglages.EstNTFS = true;

    FakeNamedStreams flux;
    parcours::ContexteParcours contexte;
    contexte.dossier = dossier.path();
    contexte.estNTFS = true;
    contexte.flux = &flux;
    parcours::OptionsParcours options;
    options.UtiliserCacheNTFS = true;
    // The option carries a leading colon, but the stream is looked up below as "meta.TI" without
    // it.
    options.NomFluxCache = QStringLiteral(":meta.TI");

    const parcours::ResultatParcours resultat = parcours::parcourirDossier(contexte, options, examinateur);
    // Both files are counted even though their displayed names are equal.
    EXPECT_EQ(resultat.nbFichiers, 2);
    ASSERT_EQ(resultat.lignes.size(), 2);
    QMap<QByteArray, QString> titres;
    for (const parcours::LigneParcours& ligne : resultat.lignes) {
        EXPECT_EQ(ligne.cellules.first(), montre);
        // lstDocuments maps each row's rowData back to that row's short name.
        EXPECT_EQ(resultat.lstDocuments.value(ligne.rowData), ligne.nomCourt);
        // Titles are keyed by the native bytes of the short name, so the two rows with the same
        // displayed text land under distinct keys. The braces build a LigneFichier from the cells
        // so that cellule can be reused.
        titres[nativepath::toBytes(ligne.nomCourt)] = cellule({ligne.cellules, false}, proprietes, "Title");
    }
    // The Latin-1 key must carry the Latin page's title and the UTF-8 key the replacement page's
    // title, which shows that each file was read from its own bytes.
    const QMap<QByteArray, QString> attendus{{"caf\xe9.html", "Latin page"},
                                            {montre.toUtf8(), "Replacement page"}};
    EXPECT_EQ(titres, attendus);

    QList<cachelignes::LigneCache> lignesGrille;
    for (const parcours::LigneParcours& ligne : resultat.lignes)
        lignesGrille.append(cachelignes::LigneCache{ligne.nomCourt, ligne.cellules});
    // The rows handed over mirror the grid, with short names and cells exactly as the walk
    // produced them.
    const auto ecriture = parcours::ecrireCacheFin(contexte, options, resultat, lignesGrille);
    // No cache message, no stream write and an empty stream together show that a folder whose
    // names lack a UTF-8 form is never written to the row cache.
    EXPECT_EQ(ecriture.message, cachelignes::MessageCache::Aucun);
    EXPECT_EQ(flux.writes, 0);
    EXPECT_TRUE(flux.streams.value({contexte.dossier, QStringLiteral("meta.TI")}).isEmpty());
}
