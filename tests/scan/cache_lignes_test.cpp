#include "fakes/fake_named_streams.h"
#include "platform/native_path.h"
#include "scan/cache_lignes.h"
#include "test_support.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/xattr.h>

using cachelignes::LigneCache;
using cachelignes::MessageCache;

namespace {

const QString kDossier = QStringLiteral("/data/Docs");
const QString kFlux = QStringLiteral(":meta.AP.TI.AU");

LigneCache ligne(const QString& nom, QStringList reste)
{
    reste.prepend(nom);
    return {nom, reste};
}

// Whether the volume of `dossier` keeps user extended attributes.
bool gardeAttributs(const QString& dossier)
{
    const QByteArray native = QFile::encodeName(dossier);
    if (::setxattr(native.constData(), "user.probe", "x", 1, 0) != 0)
        return false;
    ::removexattr(native.constData(), "user.probe");
    return true;
}

} // namespace

TEST(CacheLignes, StreamNameDropsTheColon)
{
    EXPECT_EQ(cachelignes::nomFlux(":meta.AP.TI.AU.SU.KW"), "meta.AP.TI.AU.SU.KW");
    EXPECT_EQ(cachelignes::nomFlux("meta.TI"), "meta.TI");
}

TEST(CacheLignes, RecordFormIsShortNameBackslashTabbedCellsCr)
{
    const QList<LigneCache> lignes = {
        ligne("b.pdf", {"  Acrobat ", "Title", ""}),
        ligne("a.doc", {"Word 9.0", "", "Me"}),
    };
    const auto flux = cachelignes::composerFlux(lignes);
    ASSERT_TRUE(flux);
    EXPECT_EQ(*flux, QByteArray("b.pdf\\b.pdf\tAcrobat\tTitle\t\t\r"
                                "a.doc\\a.doc\tWord 9.0\t\tMe\t\r"));
}

TEST(CacheLignes, CellsNeverCarryARecordOrCellEnd)
{
    const struct {
        const char* cellule;
        const char* enregistree;
    } cases[] = {
        {"line one\r\nline two", "line one\nline two"},
        {"old\rmac", "old\nmac"},
        {"tab\tinside", "tab inside"},
        {"  blanks  ", "blanks"},
        {"\ttabbed\t", "tabbed"},
        {"back\\slash", "back\\slash"},
        {"lf\nkept", "lf\nkept"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(cachelignes::celluleEnregistree(c.cellule), QString(c.enregistree)) << c.cellule;
        // And the row survives a round trip with that cell.
        const QList<LigneCache> lignes = {ligne("x.doc", {c.cellule, "after"})};
        const auto relu = cachelignes::analyserFlux(*cachelignes::composerFlux(lignes));
        ASSERT_TRUE(relu) << c.cellule;
        ASSERT_EQ(relu->size(), 1);
        EXPECT_EQ(relu->first().cellules, (QStringList{"x.doc", c.enregistree, "after"}));
    }
}

TEST(CacheLignes, BrokenSurrogatesAtCellEdgesStayInsideTheirCell)
{
    // A lone high surrogate at the end of a cell and a lone low one at the
    // start of the next: each is stored as "?" in its own cell, the TAB
    // between them stays where it is, as when the whole text is converted.
    const QString haut(QChar(0xD83D));
    const QString bas(QChar(0xDE00));
    const QList<LigneCache> lignes = {ligne("a.doc", {"end" + haut, bas + "start", haut}),
                                      ligne("b.doc", {bas, "x"})};
    const auto flux = cachelignes::composerFlux(lignes);
    ASSERT_TRUE(flux);
    const QString texte = "a.doc\\a.doc\tend" + haut + "\t" + bas + "start\t" + haut + "\t\r" + "b.doc\\b.doc\t" +
                          bas + "\tx\t\r";
    EXPECT_EQ(*flux, texte.toUtf8());
    const auto relu = cachelignes::analyserFlux(*flux);
    ASSERT_TRUE(relu);
    ASSERT_EQ(relu->size(), 2);
    const QString remplacement = QStringLiteral("?");
    EXPECT_EQ(relu->at(0).cellules,
              (QStringList{"a.doc", "end" + remplacement, remplacement + "start", remplacement}));
    EXPECT_EQ(relu->at(1).cellules, (QStringList{"b.doc", remplacement, "x"}));
}

TEST(CacheLignes, StreamsAreReadAsUtf8OrElseWindows1252Whole)
{
    const QString e = QString::fromUtf8("\u00e9");
    const struct {
        QByteArray flux;
        QList<QStringList> cellules; // empty: the stream is refused
    } cases[] = {
        {"\xEF\xBB\xBF" "a.doc\\a.doc\tT\t\r", {{"a.doc", "T"}}},
        // The UTF-8 decoder passes over one more mark at the start.
        {"\xEF\xBB\xBF\xEF\xBB\xBF" "a.doc\\a.doc\tT\t\r", {{"a.doc", "T"}}},
        // A mark at the start of a cell is a character of that cell.
        {"a.doc\\a.doc\t\xEF\xBB\xBFT\t\r", {{"a.doc", QString(QChar(0xFEFF)) + "T"}}},
        {"caf\xE9.doc\\caf\xE9.doc\tx\t\r", {{"caf" + e + ".doc", "x"}}},
        {"a.doc\\a.doc\t\x80\x9F\t\r", {{"a.doc", QString::fromUtf8("\u20ac\u0178")}}},
        // One byte that is not UTF-8 makes the whole stream Windows-1252.
        {"b.doc\\b.doc\t\xC3\xA9\t\ra.doc\\a.doc\t\xE9\t\r",
         {{"b.doc", QString::fromUtf8("\u00c3\u00a9")}, {"a.doc", e}}},
        {"a.doc\\a.doc\tab\xC3\t\r", {{"a.doc", QString::fromUtf8("ab\u00c3")}}},
        {"a.doc\\a.doc\t\xC3\xA9\t\r", {{"a.doc", e}}},
        // Read as Windows-1252, a second mark is three characters of the key.
        {"\xEF\xBB\xBF\xEF\xBB\xBF" "a.doc\\a.doc\t\xE9\t\r", {}},
        {"a.doc\\a.doc\t\tlast\t\r\0\0", {{"a.doc", "", "last"}}},
    };
    for (const auto& c : cases) {
        const auto lignes = cachelignes::analyserFlux(c.flux);
        if (c.cellules.isEmpty()) {
            EXPECT_FALSE(lignes) << c.flux.toHex().constData();
            continue;
        }
        ASSERT_TRUE(lignes) << c.flux.toHex().constData();
        QList<QStringList> lues;
        for (const LigneCache& l : *lignes) {
            lues.append(l.cellules);
            EXPECT_EQ(l.nomCourt, l.cellules.first());
        }
        EXPECT_EQ(lues, c.cellules) << c.flux.toHex().constData();
    }
}

TEST(CacheLignes, RoundTripKeepsOrderAndKeys)
{
    const QList<LigneCache> lignes = {
        ligne("z.pdf", {"1", QString::fromUtf8("Élan – ok")}),
        ligne("a b.doc", {"2", ""}),
        ligne(QString::fromUtf8("日本.sxw"), {"3", "x"}),
    };
    const auto relu = cachelignes::analyserFlux(*cachelignes::composerFlux(lignes));
    ASSERT_TRUE(relu);
    EXPECT_EQ(*relu, lignes);
}

TEST(CacheLignes, FoldersWhoseNamesTheFormCannotCarryAreNotCached)
{
    for (const char* nom : {"a\\b.doc", "cr\r.doc", "tab\t.doc", "lf\n.doc", " lead.doc", "trail.doc ", ""}) {
        const QList<LigneCache> lignes = {ligne("ok.doc", {"x"}), ligne(nom, {"y"})};
        EXPECT_FALSE(cachelignes::composerFlux(lignes)) << nom;
    }
    // A row whose key is not its file name.
    EXPECT_FALSE(cachelignes::composerFlux({LigneCache{"a.doc", {"b.doc", "x"}}}));
    // A name whose bytes are not UTF-8 (held escaped) has no UTF-8 form to store.
    const QString octets = nativepath::fromBytes("caf\xe9.doc");
    EXPECT_FALSE(cachelignes::composerFlux({ligne("ok.doc", {"x"}), ligne(octets, {"y"})}));
    EXPECT_FALSE(cachelignes::nomTransportable(octets));
    EXPECT_TRUE(cachelignes::nomTransportable(QStringLiteral("caf\uFFFD.doc")));
}

TEST(CacheLignes, AnyBadRecordRejectsTheWholeStream)
{
    const char* bad[] = {
        "../x\\../x\tTitle\t\r",              // key climbs out of the folder
        "ok.doc\\ok.doc\t\rsub/x\\sub/x\t\r", // second key holds a "/"
        "..\\..\t\r",
        ".\\.\t\r",
        "a.doc\\b.doc\tT\t\r",                // key and file name differ
        "a.doc\\a.doc\tT\t\rtrailing",        // text after the last record
        "a.doc\\a.doc\tT\r",                  // last cell without its TAB
        "a.doc\\\r",                          // no cells
        "\\a.doc\t\r",                        // empty key
        "a.doc\\a.doc\t",                     // no CR
    };
    for (const char* flux : bad)
        EXPECT_FALSE(cachelignes::analyserFlux(flux)) << flux;
    const auto good = cachelignes::analyserFlux(QByteArray("a.doc\\a.doc\tT\t\r\0\0", 17));
    ASSERT_TRUE(good); // trailing NULs are dropped
    EXPECT_EQ(good->first().cellules, (QStringList{"a.doc", "T"}));
}

TEST(CacheLignes, AnsiStreamsAreRead)
{
    const auto relu = cachelignes::analyserFlux("caf\xe9.doc\\caf\xe9.doc\t\x96\t\r");
    ASSERT_TRUE(relu);
    EXPECT_EQ(relu->first().nomCourt, QString::fromUtf8("café.doc"));
    EXPECT_EQ(relu->first().cellules.at(1), QString(QChar(0x2013)));
}

TEST(CacheLignes, StepReadsOnlyWhenOnAndNotForced)
{
    const QByteArray stored = "a.doc\\a.doc\tT\t\r";
    const struct {
        bool on, forced, present;
        bool used;
        QByteArray after;
    } cases[] = {
        {true, false, true, true, stored},
        {true, true, true, false, stored},  // Refresh: not read, left as is
        {false, false, true, false, ""},    // option off: emptied
        {false, true, true, false, ""},
        {true, false, false, false, "<none>"},
        {false, false, false, false, "<none>"}, // nothing created
    };
    for (const auto& c : cases) {
        FakeNamedStreams flux;
        if (c.present)
            flux.streams[{kDossier, "meta.AP.TI.AU"}] = stored;
        const auto r = cachelignes::etapeCache(flux, kDossier, kFlux, c.on, c.forced);
        EXPECT_EQ(r.utilise, c.used);
        EXPECT_EQ(r.message, c.used ? MessageCache::Lecture : MessageCache::Aucun);
        if (c.used) {
            EXPECT_EQ(r.taille, stored.size());
            EXPECT_EQ(r.lignes.size(), 1);
        }
        EXPECT_EQ(flux.streams.value({kDossier, "meta.AP.TI.AU"}, "<none>"), c.after);
    }
}

TEST(CacheLignes, ForgedStreamIsIgnoredAndTheFolderRead)
{
    FakeNamedStreams flux;
    flux.streams[{kDossier, "meta.AP.TI.AU"}] = "a.doc\\a.doc\tT\t\r../x\\../x\tT\t\r";
    const auto r = cachelignes::etapeCache(flux, kDossier, kFlux, true, false);
    EXPECT_FALSE(r.utilise);
    EXPECT_TRUE(r.lignes.isEmpty());
}

TEST(CacheLignes, WriteOutcomes)
{
    const QList<LigneCache> lignes = {ligne("a.doc", {"T"})};
    {
        FakeNamedStreams flux;
        const auto r = cachelignes::ecrireCache(flux, kDossier, kFlux, lignes);
        EXPECT_EQ(r.message, MessageCache::Ecriture);
        EXPECT_EQ(r.taille, QByteArray("a.doc\\a.doc\tT\t\r").size());
        EXPECT_FALSE(r.bip);
    }
    {
        // Too large for an attribute: kept elsewhere, reported as written, no beep.
        FakeNamedStreams flux;
        flux.attributeLimit = 4;
        const auto r = cachelignes::ecrireCache(flux, kDossier, kFlux, lignes);
        EXPECT_EQ(r.message, MessageCache::Ecriture);
        EXPECT_FALSE(r.bip);
    }
    {
        // A failed write leaves no older rows behind.
        FakeNamedStreams flux;
        flux.streams[{kDossier, "meta.AP.TI.AU"}] = "old.doc\\old.doc\t\r";
        flux.failWrites = true;
        const auto r = cachelignes::ecrireCache(flux, kDossier, kFlux, lignes);
        EXPECT_EQ(r.message, MessageCache::ErreurEcriture);
        EXPECT_TRUE(r.bip);
        EXPECT_TRUE(flux.streams.value({kDossier, "meta.AP.TI.AU"}).isEmpty());
    }
    {
        // A name the form cannot carry: not cached, older rows emptied, no message.
        FakeNamedStreams flux;
        flux.streams[{kDossier, "meta.AP.TI.AU"}] = "old.doc\\old.doc\t\r";
        const auto r = cachelignes::ecrireCache(flux, kDossier, kFlux, {ligne("a\\b", {"T"})});
        EXPECT_EQ(r.message, MessageCache::Aucun);
        EXPECT_EQ(flux.writes, 0);
        EXPECT_TRUE(flux.streams.value({kDossier, "meta.AP.TI.AU"}).isEmpty());
    }
}

TEST(CacheLignes, MessageTexts)
{
    const cachelignes::TextesCache t;
    EXPECT_EQ(cachelignes::texteMessageCache(MessageCache::Lecture, 1234, t), "reading cache 1234 bytes");
    EXPECT_EQ(cachelignes::texteMessageCache(MessageCache::Ecriture, 1234, t), "writing cache 1234 bytes");
    EXPECT_EQ(cachelignes::texteMessageCache(MessageCache::ErreurEcriture, 0, t),
              "error writing cache - directory is probably read only");
    EXPECT_EQ(cachelignes::texteMessageCache(MessageCache::ErreurMemoire, 0, t),
              " error reading cache - not enough memory");
    EXPECT_EQ(cachelignes::texteMessageCache(MessageCache::Aucun, 0, t), QString());
}

TEST(CacheLignes, RealFolderKeepsItsRowsInAnAttribute)
{
    QTemporaryDir dir;
    QTemporaryDir fallback;
    if (!gardeAttributs(dir.path()))
        GTEST_SKIP() << "this volume keeps no user extended attributes";
    namedstreams::AttributeStreams flux(fallback.path());
    QList<LigneCache> lignes;
    for (int i = 0; i < 300; ++i) // well past one ext4 attribute block
        lignes.append(ligne(QString("file%1.pdf").arg(i), {"Some title", "Some author"}));
    const auto w = cachelignes::ecrireCache(flux, dir.path(), kFlux, lignes);
    EXPECT_EQ(w.message, MessageCache::Ecriture);
    const auto r = cachelignes::etapeCache(flux, dir.path(), kFlux, true, false);
    ASSERT_TRUE(r.utilise);
    EXPECT_EQ(r.lignes, lignes);
    cachelignes::viderCache(flux, dir.path(), kFlux);
    EXPECT_FALSE(cachelignes::etapeCache(flux, dir.path(), kFlux, true, false).utilise);
}

// Through the row cache over a real store with a small size: rows larger than
// the whole store are said to be too large (no beep, no "writing cache"),
// leave no older rows, keep the other folder's rows and are read again next
// time; rows kept outside the folder and then cut at a record end are no
// cache rather than a partial listing.
TEST(CacheLignes, RowsLargerThanTheStoreOrCutShortAreNoCache)
{
    QTemporaryDir dir;
    QTemporaryDir fallback;
    if (!gardeAttributs(dir.path()))
        GTEST_SKIP() << "this volume keeps no user extended attributes";
    namedstreams::AttributeStreams flux(fallback.path());
    namedstreams::AttributeStreams::Limits limits;
    limits.maxBytes = 4000;
    limits.largestAttribute = 100; // every folder's rows go to the store
    flux.setLimits(limits);
    const auto lignesDe = [](int n) {
        QList<LigneCache> lignes;
        for (int i = 0; i < n; ++i)
            lignes.append(ligne(QString("file%1.pdf").arg(i), {"Some title", "Some author"}));
        return lignes;
    };
    const QString petit = dir.path() + "/small";
    const QString grand = dir.path() + "/large";
    ASSERT_TRUE(QDir().mkpath(petit));
    ASSERT_TRUE(QDir().mkpath(grand));
    ASSERT_EQ(cachelignes::ecrireCache(flux, petit, kFlux, lignesDe(20)).message, MessageCache::Ecriture);
    ASSERT_EQ(cachelignes::ecrireCache(flux, grand, kFlux, lignesDe(5)).message, MessageCache::Ecriture);

    const auto w = cachelignes::ecrireCache(flux, grand, kFlux, lignesDe(200));
    EXPECT_EQ(w.message, MessageCache::TropGrand);
    EXPECT_FALSE(w.bip);
    EXPECT_EQ(cachelignes::texteMessageCache(w.message, w.taille, {}), "folder too large to cache - it is read each time");
    EXPECT_FALSE(cachelignes::etapeCache(flux, grand, kFlux, true, false).utilise) << "no older rows left";
    const auto autre = cachelignes::etapeCache(flux, petit, kFlux, true, false);
    ASSERT_TRUE(autre.utilise);
    EXPECT_EQ(autre.lignes, lignesDe(20));

    // The small folder's file cut at the end of its tenth record.
    const QString fichier = flux.fallbackFile(petit, cachelignes::nomFlux(kFlux));
    QByteArray octets = testsupport::readFile(fichier);
    const qsizetype fin = octets.lastIndexOf("file9.pdf\\");
    ASSERT_GT(fin, 0);
    octets.truncate(octets.indexOf('\r', fin) + 1);
    ASSERT_TRUE(testsupport::writeFile(fichier, octets));
    EXPECT_FALSE(cachelignes::etapeCache(flux, petit, kFlux, true, false).utilise);
}
