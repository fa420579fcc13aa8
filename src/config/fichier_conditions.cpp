/*
 * Reads and writes a condition set file (.prp): up to kLignesConditions records of four fields,
 * the first kLignesResume starting with a bare entry number and the rest with a name. Loading caps
 * the file at kTailleMaxConditions bytes and decodes it as UTF-8 or Windows-1252 before parsing.
 * Writing refuses a set whose formatted text would pass that same cap, so a file written here can
 * be read back.
 */
#include "config/fichier_conditions.h"

#include "platform/file_loader.h"
#include "platform/program_folder.h"
#include "platform/record_file.h"
#include "platform/windows1252.h"

#include <optional>

namespace {

// A bare entry number: optional sign and decimal digits, a signed 16-bit value.
std::optional<qint16> numeroEntree(const recordfile::ReadField& champ)
{
    // A quoted field is no entry number even when it holds digits; 40000 is refused as outside 16
    // bits.
    if (champ.quoted || champ.text.isEmpty())
        return std::nullopt;
    bool ok = false;
    const int n = champ.text.toInt(&ok, 10);
    if (!ok || n < -32768 || n > 32767)
        return std::nullopt;
    return qint16(n);
}


LectureConditions analyserEnregistrements(const QList<QList<recordfile::ReadField>>& enregistrements)
{
    LectureConditions lecture;
    // Reading stops at the cap, at the first record of fewer than four fields, or at a summary
    // line without a valid number; lines not reached keep their defaults.
    for (qsizetype r = 0; r < enregistrements.size() && lecture.lignesLues < kLignesConditions; ++r) {
        const auto& champs = enregistrements[r];
        if (champs.size() < 4)
            break;
        LigneConditions& ligne = lecture.jeu.lignes[std::size_t(lecture.lignesLues)];
        // The line's index, not its content, decides whether the first field is a number or a
        // name.
        if (lecture.lignesLues < kLignesResume) {
            const auto n = numeroEntree(champs[0]);
            if (!n)
                break;
            ligne.numeroEntree = *n;
        } else {
            ligne.nom = champs[0].text;
        }
        ligne.valeur = champs[1].text;
        ligne.code = champs[2].text;
        ligne.texteComparaison = champs[3].text;
        ++lecture.lignesLues;
    }
    return lecture;
}

} // namespace

LectureConditions analyserConditions(QStringView texte)
{
    return analyserEnregistrements(recordfile::parseRecords(texte, kLignesConditions));
}

std::optional<LectureConditions> lireFichierConditions(const QString& chemin)
{
    const fileloader::LoadResult lu = fileloader::loadWholeFile(chemin, kTailleMaxConditions);
    // An empty file reads as an all-default set, a file over the cap as a read with tropGrand set
    // and no lines, any other failure as no value.
    switch (lu.status) {
    case fileloader::LoadStatus::Ok:
        return analyserConditions(windows1252::decodeUtf8OrWindows1252(lu.bytes));
    case fileloader::LoadStatus::Empty:
        return LectureConditions{};
    case fileloader::LoadStatus::TooLarge: {
        LectureConditions refus;
        refus.tropGrand = true;
        return refus;
    }
    case fileloader::LoadStatus::NotRegular:
    case fileloader::LoadStatus::OpenFailed:
    case fileloader::LoadStatus::ShortRead:
        break;
    }
    return std::nullopt;
}

QString cheminFichierConditions(const QString& nom)
{
    return ownFilePath(programFolder(), nom + QStringLiteral(".prp"));
}

namespace {

QList<recordfile::Record> enregistrements(const JeuConditions& jeu)
{
    QList<recordfile::Record> liste;
    for (int i = 0; i < kLignesConditions; ++i) {
        const LigneConditions& l = jeu.lignes[std::size_t(i)];
        recordfile::Record r;
        // Every line is written, defaults included, so the file always holds kLignesConditions
        // records.
        if (i < kLignesResume)
            r << recordfile::Number{l.numeroEntree};
        else
            r << l.nom;
        r << l.valeur << l.code << l.texteComparaison;
        liste << r;
    }
    return liste;
}

} // namespace

QString formaterConditions(const JeuConditions& jeu)
{
    return recordfile::formatRecords(enregistrements(jeu));
}

bool conditionsTropGrandes(const JeuConditions& jeu)
{
    // Measured in UTF-8 bytes, the unit of the loader's cap.
    return formaterConditions(jeu).toUtf8().size() > kTailleMaxConditions;
}

bool ecrireFichierConditions(const QString& chemin, const JeuConditions& jeu, QString* erreur)
{
    // A set over the cap returns false without setting *erreur.
    if (conditionsTropGrandes(jeu))
        return false;
    return recordfile::writeRecordFile(chemin, enregistrements(jeu), {}, erreur);
}
