// The modification run without its dialog: the checks of the rows, the
// conditions on the current values, the user-defined rows, the files that are
// refused, and the end-of-run report.
#include "modify/execution_modification.h"

#include "config/fichier_langue.h"
#include "config/textes_interface.h"
#include "fakes/fake_property_component.h"

#include <gtest/gtest.h>

namespace {

using Resume = std::array<SaisieResume, 4>;
using Utilisateur = std::array<SaisieUtilisateur, 4>;

DemandeModification demande(const Resume& r, const Utilisateur& u = {})
{
    const PreparationDemande p = preparerDemande(r, u);
    EXPECT_EQ(p.refus, RefusDemande::Aucun);
    return p.demande;
}

RapportModification executer(FakePropertyComponent& c, const DemandeModification& d, const QStringList& chemins)
{
    QList<CibleModification> cibles;
    for (int i = 0; i < chemins.size(); ++i)
        cibles << CibleModification{i, chemins[i], chemins[i]};
    return executerModification(c, d, cibles, true);
}

} // namespace

TEST(ExecutionModification, ChecksTheRows)
{
    struct Cas {
        const char* nom;
        Resume resume;
        Utilisateur utilisateur;
        RefusDemande refus;
        qint32 revision;
    };
    const Cas cas[] = {
        {"nothing asked", {}, {}, RefusDemande::AucunePropriete, 1},
        {"[none] and a blank user name",
         {SaisieResume{ProprieteResume::Aucune, "x", "", ""}},
         {SaisieUtilisateur{"   ", "v", "", ""}},
         RefusDemande::AucunePropriete, 1},
        {"revision 7 with blanks", {SaisieResume{ProprieteResume::Revision, " 7 ", "", ""}}, {}, RefusDemande::Aucun, 7},
        {"revision empty writes 1", {SaisieResume{ProprieteResume::Revision, "", "", ""}}, {}, RefusDemande::Aucun, 1},
        {"revision 2.5 rounds to even", {SaisieResume{ProprieteResume::Revision, "2.5", "", ""}}, {}, RefusDemande::Aucun, 2},
        {"revision abc", {SaisieResume{ProprieteResume::Revision, "abc", "", ""}}, {}, RefusDemande::RevisionNonNumerique, 1},
        {"revision too large", {SaisieResume{ProprieteResume::Revision, "3000000000", "", ""}}, {},
         RefusDemande::RevisionNonNumerique, 1},
        {"revision equals abc", {SaisieResume{ProprieteResume::Revision, "3", "2", "abc"}}, {},
         RefusDemande::RevisionNonNumerique, 3},
        {"revision differs 1.5", {SaisieResume{ProprieteResume::Revision, "3", "3", "1.5"}}, {},
         RefusDemande::RevisionNonNumerique, 3},
        {"revision equals -1", {SaisieResume{ProprieteResume::Revision, "3", "2", "-1"}}, {}, RefusDemande::Aucun, 3},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        const PreparationDemande p = preparerDemande(c.resume, c.utilisateur);
        EXPECT_EQ(p.refus, c.refus);
        if (c.refus == RefusDemande::Aucun && c.resume[0].propriete == ProprieteResume::Revision) {
            EXPECT_EQ(p.demande.resume[std::size_t(int(ProprieteResume::Revision) - 1)].revision, c.revision);
        }
    }
}

TEST(ExecutionModification, TextConditionsCompareExactly)
{
    struct Cas {
        const char* courant;
        const char* code;
        const char* comparaison;
        bool ecrit;
    };
    const Cas cas[] = {
        {"Final", "2", "Final", true},   {"final", "2", "Final", false}, {"Final ", "2", "Final", false},
        {"Final", "3", "Final", false},  {"Other", "3", "Final", true},  {"", "1", "", true},
        {"x", "1", "", false},           {"x", "", "", true},            {"Final", "2", " Final ", true},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(std::string(c.courant) + "/" + c.code + "/" + c.comparaison);
        FakePropertyComponent composant;
        composant.files["/d/a.doc"].title = c.courant;
        const auto r = executer(composant,
                                demande({SaisieResume{ProprieteResume::Titre, " New ", c.code, c.comparaison}}),
                                {"/d/a.doc"});
        EXPECT_EQ(r.enregistres, 1);
        EXPECT_EQ(composant.files["/d/a.doc"].title, c.ecrit ? QString("New") : QString(c.courant));
    }
}

TEST(ExecutionModification, RevisionConditions)
{
    struct Cas {
        const char* courant;
        const char* code;
        const char* comparaison;
        const char* apres;
        bool partiel;
    };
    const Cas cas[] = {
        {"1", "1", "", "9", false}, {"2", "1", "", "2", false}, {"", "1", "", "9", false},
        {"3", "2", "3", "9", false}, {"4", "2", "3", "4", false}, {"4", "3", "3", "9", false},
        {"5", "2", "-1", "5", false}, {"-1", "2", "-1", "9", false},
        // A current value that is no number fails the revision request only.
        {"abc", "2", "3", "abc", true}, {"", "3", "3", "", true},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(std::string(c.courant) + "/" + c.code + "/" + c.comparaison);
        FakePropertyComponent composant;
        composant.files["/d/a.doc"].revisions = c.courant;
        const auto r = executer(composant,
                                demande({SaisieResume{ProprieteResume::Revision, "9", c.code, c.comparaison},
                                         SaisieResume{ProprieteResume::Auteur, "Ana", "", ""}}),
                                {"/d/a.doc"});
        EXPECT_EQ(r.enregistres, 1);
        EXPECT_EQ(composant.files["/d/a.doc"].revisions, QString(c.apres));
        EXPECT_EQ(composant.files["/d/a.doc"].author, QString("Ana"));
        EXPECT_EQ(r.partiels.size(), c.partiel ? 1 : 0);
    }
}

TEST(ExecutionModification, UserRowsHonourTheirConditionForEveryOperation)
{
    using P = QList<std::pair<QString, UserValue>>;
    const P depart{{"Client", UserValue::fromText("ACME")}, {"Client", UserValue::fromText("Second")},
                   {"Montant", UserValue::fromReal(12.5)}};
    struct Cas {
        const char* nom;
        SaisieUtilisateur ligne;
        P apres;
    };
    const Cas cas[] = {
        {"set keeps the stored name", {"client", "Globex", "", ""},
         P{{"Client", UserValue::fromText("Globex")}, depart[1], depart[2]}},
        {"set under a met condition", {"Client", "Globex", "2", "ACME"},
         P{{"Client", UserValue::fromText("Globex")}, depart[1], depart[2]}},
        {"set under an unmet condition", {"Client", "Globex", "2", "Other"}, depart},
        {"delete without condition", {"Client", "", "", ""}, P{depart[1], depart[2]}},
        {"delete under an unmet condition", {"Client", "", "2", "Other"}, depart},
        {"add without condition", {"Projet", "Mars", "", ""},
         P{depart[0], depart[1], depart[2], {"Projet", UserValue::fromText("Mars")}}},
        {"add when missing counts as empty", {"Projet", "Mars", "1", ""},
         P{depart[0], depart[1], depart[2], {"Projet", UserValue::fromText("Mars")}}},
        {"no add under an unmet equals", {"Projet", "Mars", "2", "Venus"}, depart},
        {"missing with an empty value stays missing", {"Projet", "", "", ""}, depart},
        {"a number compares as a number", {"Montant", "13", "2", "12.5"},
         P{depart[0], depart[1], {"Montant", UserValue::fromText("13")}}},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        FakePropertyComponent composant;
        composant.files["/d/a.doc"].user = depart;
        const auto r = executer(composant, demande({}, {c.ligne}), {"/d/a.doc"});
        EXPECT_EQ(r.enregistres, 1);
        const P apres = composant.files["/d/a.doc"].user;
        ASSERT_EQ(apres.size(), c.apres.size());
        for (int i = 0; i < apres.size(); ++i) {
            EXPECT_EQ(apres[i].first, c.apres[i].first) << i;
            EXPECT_TRUE(apres[i].second == c.apres[i].second) << i;
        }
    }
}

// What a save that went through says besides (a file an interrupted save
// left, kept beside the document) is in the end report, once, under the file.
TEST(ExecutionModification, ASavesNoteIsInTheEndReport)
{
    FakePropertyComponent composant;
    composant.files["/d/a.doc"].title = "A";
    composant.files["/d/b.doc"].title = "B";
    composant.saveNotes["/d/b.doc"] =
        refusal::Reason(refusal::Code::InterruptedSaveKept, {refusal::text(QStringLiteral("/d/b (kept).doc"))});
    const auto r = executer(composant, demande({SaisieResume{ProprieteResume::Titre, "T", "", ""}}),
                            {"/d/a.doc", "/d/b.doc"});
    EXPECT_EQ(r.enregistres, 2);
    ASSERT_EQ(r.remarques.size(), 1);
    EXPECT_EQ(r.remarques[0].entree, "/d/b.doc");
    const QString said = QStringLiteral("a file that an interrupted save left beside it, which may hold another "
                                        "program's changes, is kept as /d/b (kept).doc");
    EXPECT_EQ(r.remarques[0].raison, said);
    EXPECT_EQ(messageFinModification(r).texte, "2 files saved\n1 file saved, with a note\n/d/b.doc: " + said);
}

TEST(ExecutionModification, RefusedFilesAreReportedAndNothingIsLost)
{
    FakePropertyComponent composant;
    composant.files["/d/ok.doc"].title = "A";
    composant.files["/d/readonly.doc"].writable = false;
    composant.files["/d/summary-only.doc"].docSummarySet = false;
    composant.files["/d/failing.doc"].title = "B";
    // notes.txt is not in the component: no property set at all.
    const auto d = demande({SaisieResume{ProprieteResume::Titre, "T", "", ""}}, {SaisieUtilisateur{"Client", "X", "", ""}});
    QList<CibleModification> cibles{{0, "ok.doc", "/d/ok.doc"},
                                    {2, "readonly.doc", "/d/readonly.doc"},
                                    {3, "notes.txt", "/d/notes.txt"},
                                    {5, "summary-only.doc", "/d/summary-only.doc"}};
    QList<int> positions;
    const auto r = executerModification(composant, d, cibles, false, [&](int p) { positions << p; });
    EXPECT_EQ(positions, (QList<int>{0, 2, 3, 5}));
    EXPECT_EQ(r.enregistres, 2);
    EXPECT_EQ(r.sansProprietes, QStringList{"notes.txt"});
    ASSERT_EQ(r.nonEnregistres.size(), 1);
    EXPECT_EQ(r.nonEnregistres[0].entree, "readonly.doc");
    ASSERT_EQ(r.partiels.size(), 1);
    EXPECT_EQ(r.partiels[0].entree, "summary-only.doc");
    EXPECT_EQ(composant.files["/d/summary-only.doc"].title, "T");
    EXPECT_TRUE(composant.calls.contains(QStringLiteral("OpenFile /d/ok.doc %1").arg(0x10012)));
    const QString message = messageFinModification(r).texte;
    EXPECT_TRUE(message.startsWith("2 files saved\n2 files not saved")) << message.toStdString();
    EXPECT_TRUE(message.contains("readonly.doc: ")) << message.toStdString();
    EXPECT_TRUE(message.contains("\n1 file without document properties")) << message.toStdString();
    EXPECT_TRUE(message.contains("summary-only.doc: user-defined")) << message.toStdString();
    EXPECT_TRUE(messageFinModification(RapportModification{3, {}, {}, {}}).texte.isEmpty());

    // A setter that fails leaves the file unsaved.
    FakePropertyComponent echec;
    echec.files["/d/a.doc"].title = "A";
    echec.failing << "SetTitle";
    const auto r2 = executer(echec, d, {"/d/a.doc"});
    EXPECT_EQ(r2.enregistres, 0);
    EXPECT_EQ(r2.nonEnregistres.size(), 1);
    EXPECT_TRUE(echec.saved.isEmpty());
}

TEST(ExecutionModification, TheEndReportIsShortAndItsDetailsNameEveryFile)
{
    const auto echecs = [](const char* prefixe, int n) {
        QList<EchecFichier> l;
        for (int i = 0; i < n; ++i)
            l << EchecFichier{QStringLiteral("%1%2.doc").arg(QLatin1String(prefixe)).arg(i),
                              QStringLiteral("why %1").arg(i)};
        return l;
    };
    struct Cas {
        const char* quoi;
        RapportModification rapport;
        QString texte;
        QString details;
    };
    const Cas cas[] = {
        {"everything saved", RapportModification{4, {}, {}, {}}, "", ""},
        {"one refused file", RapportModification{0, {}, echecs("f", 1), {}}, "0 files saved\n1 file not saved\nf0.doc: why 0", ""},
        {"one file without properties", RapportModification{0, {"README"}, {}, {}},
         "0 files saved\n1 file not saved\n1 file without document properties", "1 file not saved:\nREADME: no document properties"},
        {"one file saved in part", RapportModification{1, {}, {}, echecs("p", 1)},
         "1 file saved\n1 file saved with some changes refused\np0.doc: why 0", ""},
        {"one file saved with a note", RapportModification{1, {}, {}, {}, echecs("n", 1)},
         "1 file saved\n1 file saved, with a note\nn0.doc: why 0", ""},
        {"five refused files are all named", RapportModification{0, {}, echecs("f", 5), {}},
         "0 files saved\n5 files not saved\nf0.doc: why 0\nf1.doc: why 1\nf2.doc: why 2\nf3.doc: why 3\nf4.doc: why 4", ""},
        {"more than five",
         RapportModification{2, {"a.txt", "b.txt"}, echecs("f", 7), echecs("p", 6)},
         "2 files saved\n9 files not saved\nf0.doc: why 0\nf1.doc: why 1\nf2.doc: why 2\nf3.doc: why 3\nf4.doc: why 4\n...\n"
         "2 files without document properties\n\n"
         "6 files saved with some changes refused\np0.doc: why 0\np1.doc: why 1\np2.doc: why 2\np3.doc: why 3\n"
         "p4.doc: why 4\n...",
         "9 files not saved:\nf0.doc: why 0\nf1.doc: why 1\nf2.doc: why 2\nf3.doc: why 3\nf4.doc: why 4\n"
         "f5.doc: why 5\nf6.doc: why 6\na.txt: no document properties\nb.txt: no document properties\n\n"
         "6 files saved with some changes refused:\np0.doc: why 0\np1.doc: why 1\np2.doc: why 2\np3.doc: why 3\n"
         "p4.doc: why 4\np5.doc: why 5"},
    };
    for (const Cas& k : cas) {
        SCOPED_TRACE(k.quoi);
        const MessageFinModification m = messageFinModification(k.rapport);
        EXPECT_EQ(m.texte, k.texte);
        EXPECT_EQ(m.details, k.details);
    }
}


TEST(ExecutionModification, TheEndReportTakesItsWordsFromTheLanguageFile)
{
    // The program-wide tables, put back to English whatever the outcome.
    struct Anglais {
        ~Anglais() { TextesLangue().chargerAnglais(); }
    } retour;
    SuperposerFichierLangue(TextesLangue(), u"[Main]\r\n43=fichier\r\n44=fichiers\r\n"
                                            u"[Modify]\r\n44=non enregistr\u00e9s\r\n46=pas de propri\u00e9t\u00e9s\r\n"
                                            u"48=enregistr\u00e9s\r\n");
    const MessageFinModification m =
        messageFinModification(RapportModification{1, {"README"}, {EchecFichier{"a.doc", "why"}}, {}});
    EXPECT_EQ(m.texte, QString::fromUtf8("1 fichier enregistr\u00e9s\n2 fichiers non enregistr\u00e9s\na.doc: why\n"
                                         "1 fichier without document properties"));
    EXPECT_EQ(m.details, QString::fromUtf8("2 fichiers non enregistr\u00e9s:\na.doc: why\nREADME: pas de propri\u00e9t\u00e9s"));
}
