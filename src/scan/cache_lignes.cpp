#include "scan/cache_lignes.h"

#include "platform/windows1252.h"

namespace cachelignes {

namespace {

constexpr QChar kSeparateurCle = u'\\';
constexpr QChar kFinCellule = u'\t';
constexpr QChar kFinLigne = u'\r';

// VB Trim: blanks (U+0020) only.
QString sansBlancs(const QString& s)
{
    qsizetype debut = 0;
    qsizetype fin = s.size();
    while (debut < fin && s[debut] == u' ')
        ++debut;
    while (fin > debut && s[fin - 1] == u' ')
        --fin;
    return s.mid(debut, fin - debut);
}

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
    return estNomSimple(nom) && !nom.contains(kSeparateurCle) && !nom.contains(u'\r') &&
           !nom.contains(u'\n') && !nom.contains(kFinCellule) && nom == sansBlancs(nom);
}

QString celluleEnregistree(const QString& cellule)
{
    QString s = cellule;
    s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    s.replace(u'\r', u'\n');
    s.replace(kFinCellule, u' ');
    return sansBlancs(s);
}

std::optional<QByteArray> composerFlux(const QList<LigneCache>& lignes)
{
    QString texte;
    for (const LigneCache& ligne : lignes) {
        // The key finds the file for every file action, and column 0 is what the
        // user sees: both must come back exactly as they are.
        if (!nomTransportable(ligne.nomCourt) || ligne.cellules.isEmpty() ||
            ligne.cellules.first() != ligne.nomCourt)
            return std::nullopt;
        texte += ligne.nomCourt;
        texte += kSeparateurCle;
        for (const QString& cellule : ligne.cellules) {
            texte += celluleEnregistree(cellule);
            texte += kFinCellule;
        }
        texte += kFinLigne;
    }
    return texte.toUtf8();
}

std::optional<QList<LigneCache>> analyserFlux(const QByteArray& flux)
{
    QByteArray octets = flux;
    while (!octets.isEmpty() && octets.back() == '\0') // SupprimerNulsFinaux
        octets.chop(1);
    const QString texte = windows1252::decodeUtf8OrWindows1252(octets);

    QList<LigneCache> lignes;
    qsizetype pos = 0;
    while (pos < texte.size()) {
        const qsizetype cle = texte.indexOf(kSeparateurCle, pos);
        const qsizetype fin = cle < 0 ? -1 : texte.indexOf(kFinLigne, cle + 1);
        if (cle < 0 || fin < 0)
            return std::nullopt; // text after the last record: the stream is damaged
        LigneCache ligne;
        ligne.nomCourt = texte.mid(pos, cle - pos);
        const QString corps = texte.mid(cle + 1, fin - cle - 1);
        ligne.cellules = corps.split(kFinCellule);
        if (!corps.endsWith(kFinCellule))
            return std::nullopt; // every cell, the last included, is followed by a TAB
        ligne.cellules.removeLast();
        if (!nomTransportable(ligne.nomCourt) || ligne.cellules.isEmpty() ||
            ligne.cellules.first() != ligne.nomCourt)
            return std::nullopt;
        lignes.append(std::move(ligne));
        pos = fin + 1;
    }
    return lignes;
}

ResultatEtapeCache etapeCache(namedstreams::StreamStore& flux, const QString& cheminDossier,
                              const QString& nomFluxCache, bool utiliserCache, bool forcerRelecture)
{
    using namedstreams::ReadStatus;
    ResultatEtapeCache resultat;
    const QString nom = nomFlux(nomFluxCache);
    if (!utiliserCache) {
        const auto lu = flux.read(cheminDossier, nom);
        if (lu.status == ReadStatus::Ok && !lu.bytes.isEmpty())
            flux.empty(cheminDossier, nom);
        return resultat;
    }
    if (forcerRelecture)
        return resultat;
    const auto lu = flux.read(cheminDossier, nom);
    if (lu.status != ReadStatus::Ok || lu.bytes.isEmpty())
        return resultat;
    auto lignes = analyserFlux(lu.bytes);
    if (!lignes || lignes->isEmpty())
        return resultat; // a damaged or forged stream is ignored whole: the folder is read
    resultat.utilise = true;
    resultat.lignes = std::move(*lignes);
    resultat.message = MessageCache::Lecture;
    resultat.taille = lu.bytes.size();
    return resultat;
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
    }
    return {};
}

} // namespace cachelignes
