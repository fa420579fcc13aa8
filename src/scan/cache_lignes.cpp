#include "scan/cache_lignes.h"

#include "platform/native_path.h"
#include "platform/vb_strings.h"
#include "platform/windows1252.h"

#include <QStringDecoder>

namespace cachelignes {

namespace {

constexpr QChar kSeparateurCle = u'\\';
constexpr QChar kFinCellule = u'\t';
constexpr QChar kFinLigne = u'\r';

} // namespace

QString nomFlux(const QString& nomFluxCache)
{
    return nomFluxCache.startsWith(u':') ? nomFluxCache.mid(1) : nomFluxCache;
}

bool estNomSimple(const QString& nom)
{
    return !nom.isEmpty() && nom != u"." && nom != u".." && !nom.contains(u'/') &&
           !nom.contains(QChar(0));
}

bool nomTransportable(const QString& nom)
{
    // A name whose bytes are not UTF-8 (kept escaped, platform/native_path.h)
    // has no UTF-8 form to store: the folder is read each time instead.
    return estNomSimple(nom) && !nativepath::hasEscapedBytes(nom) && !nom.contains(kSeparateurCle) && !nom.contains(u'\r') &&
           !nom.contains(u'\n') && !nom.contains(kFinCellule) && nom == vb::trimmedView(nom);
}

QString celluleEnregistree(const QString& cellule)
{
    QString s = cellule;
    s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    s.replace(u'\r', u'\n');
    s.replace(kFinCellule, u' ');
    return vb::trim(s);
}

std::optional<QByteArray> composerFlux(const QList<LigneCache>& lignes)
{
    // Written as UTF-8 record by record: the rows of a large folder are never
    // held a second time as one wide text.
    QByteArray texte;
    qsizetype estimation = 0;
    for (const LigneCache& ligne : lignes) {
        estimation += ligne.nomCourt.size() + 2;
        for (const QString& cellule : ligne.cellules)
            estimation += cellule.size() + 1;
    }
    texte.reserve(estimation);
    const auto ajouter = [&](QStringView morceau) {
        // Plain ASCII (most cells) is copied as it is, anything else converted.
        for (const QChar c : morceau) {
            if (c.unicode() >= 0x80) {
                texte += morceau.toUtf8();
                return;
            }
        }
        for (const QChar c : morceau)
            texte += char(c.unicode());
    };
    for (const LigneCache& ligne : lignes) {
        // The key finds the file for every file action, and column 0 is what the
        // user sees: both must come back exactly as they are.
        if (!nomTransportable(ligne.nomCourt) || ligne.cellules.isEmpty() ||
            ligne.cellules.first() != ligne.nomCourt)
            return std::nullopt;
        ajouter(ligne.nomCourt);
        texte += char(kSeparateurCle.unicode());
        for (const QString& cellule : ligne.cellules) {
            ajouter(celluleEnregistree(cellule));
            texte += char(kFinCellule.unicode());
        }
        texte += char(kFinLigne.unicode());
    }
    return texte;
}

std::optional<QList<LigneCache>> analyserFlux(const QByteArray& flux, const std::function<void()>& patienter)
{
    QByteArrayView octets(flux);
    while (!octets.isEmpty() && octets.back() == '\0') // SupprimerNulsFinaux
        octets.chop(1);
    // The stream is UTF-8 after its byte order mark (the decoder skips one
    // more), else Windows-1252. It is decoded piece by piece, never as one
    // wide text: the record and cell ends are ASCII bytes, which no UTF-8
    // sequence holds, so cutting the bytes first changes no character.
    constexpr QByteArrayView kMarque("\xEF\xBB\xBF");
    if (octets.startsWith(kMarque))
        octets = octets.sliced(kMarque.size());
    const bool utf8 = octets.isValidUtf8();
    if (utf8 && octets.startsWith(kMarque))
        octets = octets.sliced(kMarque.size());
    const auto texte = [utf8](QByteArrayView morceau) -> QString {
        if (!utf8)
            return windows1252::decode(morceau);
        // A cell may begin with U+FEFF: it is kept, as inside a wide text.
        QStringDecoder decodeur(QStringDecoder::Utf8,
                                QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
        return decodeur.decode(morceau);
    };
    const char cle = char(kSeparateurCle.unicode());
    const char finCellule = char(kFinCellule.unicode());
    const char finLigne = char(kFinLigne.unicode());

    constexpr int kLignesEntrePauses = 2048;
    QList<LigneCache> lignes;
    qsizetype pos = 0;
    while (pos < octets.size()) {
        if (patienter && lignes.size() % kLignesEntrePauses == kLignesEntrePauses - 1)
            patienter();
        const qsizetype finCle = octets.indexOf(cle, pos);
        const qsizetype fin = finCle < 0 ? -1 : octets.indexOf(finLigne, finCle + 1);
        if (finCle < 0 || fin < 0)
            return std::nullopt; // text after the last record: the stream is damaged
        const QByteArrayView corps = octets.sliced(finCle + 1, fin - finCle - 1);
        if (!corps.endsWith(finCellule))
            return std::nullopt; // every cell, the last included, is followed by a TAB
        LigneCache ligne;
        ligne.nomCourt = texte(octets.sliced(pos, finCle - pos));
        ligne.cellules.reserve(corps.count(finCellule));
        for (qsizetype debut = 0; debut < corps.size();) {
            const qsizetype tab = corps.indexOf(finCellule, debut);
            ligne.cellules.append(texte(corps.sliced(debut, tab - debut)));
            debut = tab + 1;
        }
        if (!nomTransportable(ligne.nomCourt) || ligne.cellules.isEmpty() ||
            ligne.cellules.first() != ligne.nomCourt)
            return std::nullopt;
        ligne.nomCourt = ligne.cellules.first(); // one string for both
        lignes.append(std::move(ligne));
        pos = fin + 1;
    }
    return lignes;
}

LectureEtapeCache lireEtapeCache(namedstreams::StreamStore& flux, const QString& cheminDossier,
                                 const QString& nomFluxCache, bool utiliserCache, bool forcerRelecture)
{
    using namedstreams::ReadStatus;
    const QString nom = nomFlux(nomFluxCache);
    if (!utiliserCache) {
        const auto lu = flux.read(cheminDossier, nom);
        if (lu.status == ReadStatus::Ok && !lu.bytes.isEmpty())
            flux.empty(cheminDossier, nom);
        return {};
    }
    if (forcerRelecture)
        return {};
    auto lu = flux.read(cheminDossier, nom);
    if (lu.status != ReadStatus::Ok)
        return {};
    return {std::move(lu.bytes)};
}

ResultatEtapeCache analyserEtapeCache(LectureEtapeCache lecture, const std::function<void()>& patienter)
{
    ResultatEtapeCache resultat;
    if (lecture.octets.isEmpty())
        return resultat;
    auto lignes = analyserFlux(lecture.octets, patienter);
    if (!lignes || lignes->isEmpty())
        return resultat; // a damaged or forged stream is ignored whole: the folder is read
    resultat.utilise = true;
    resultat.lignes = std::move(*lignes);
    resultat.message = MessageCache::Lecture;
    resultat.taille = lecture.octets.size();
    return resultat;
}

ResultatEtapeCache etapeCache(namedstreams::StreamStore& flux, const QString& cheminDossier,
                              const QString& nomFluxCache, bool utiliserCache, bool forcerRelecture)
{
    return analyserEtapeCache(lireEtapeCache(flux, cheminDossier, nomFluxCache, utiliserCache, forcerRelecture));
}

ResultatEcritureCache ecrireCache(namedstreams::StreamStore& flux, const QString& cheminDossier,
                                  const QString& nomFluxCache, const QList<LigneCache>& lignes)
{
    using namedstreams::WriteStatus;
    ResultatEcritureCache resultat;
    const QString nom = nomFlux(nomFluxCache);
    const auto texte = composerFlux(lignes);
    if (!texte || texte->isEmpty()) {
        // Nothing the next showing could trust: leave no older rows behind.
        flux.empty(cheminDossier, nom);
        return resultat;
    }
    switch (flux.write(cheminDossier, nom, *texte)) {
    case WriteStatus::Written:
    case WriteStatus::WrittenFallback:
        resultat.message = MessageCache::Ecriture;
        resultat.taille = texte->size();
        break;
    case WriteStatus::TooLarge:
        // The store has left no older rows behind.
        resultat.message = MessageCache::TropGrand;
        resultat.taille = texte->size();
        break;
    case WriteStatus::Failed:
        flux.empty(cheminDossier, nom);
        resultat.message = MessageCache::ErreurEcriture;
        resultat.bip = true;
        break;
    }
    return resultat;
}

void viderCache(namedstreams::StreamStore& flux, const QString& cheminDossier, const QString& nomFluxCache)
{
    flux.empty(cheminDossier, nomFlux(nomFluxCache));
}

QString texteMessageCache(MessageCache message, qint64 taille, const TextesCache& textes)
{
    switch (message) {
    case MessageCache::Aucun:
        return {};
    case MessageCache::Lecture:
        return textes.lecture + u' ' + QString::number(taille) + u' ' + textes.octets;
    case MessageCache::Ecriture:
        return textes.ecriture + u' ' + QString::number(taille) + u' ' + textes.octets;
    case MessageCache::ErreurEcriture:
        return textes.erreurEcriture;
    case MessageCache::ErreurMemoire:
        return textes.erreurMemoire;
    case MessageCache::TropGrand:
        return textes.tropGrand;
    }
    return {};
}

} // namespace cachelignes
