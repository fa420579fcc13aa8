// The leading number of a stored text, as settings values are read: blanks
// skipped, an optional sign, digits with at most one decimal point; the rest
// of the text is ignored ("1500 twips" reads 1500, " 3" reads 3).
#pragma once

#include <QString>

#include <cmath>
#include <optional>

// Nothing when the text does not begin with a number.
inline std::optional<double> NombreEnTete(const QString& texte)
{
    qsizetype i = 0;
    const qsizetype n = texte.size();
    while (i < n && (texte[i] == u' ' || texte[i] == u'\t'))
        ++i;
    const qsizetype debut = i;
    if (i < n && (texte[i] == u'+' || texte[i] == u'-'))
        ++i;
    bool chiffres = false;
    const auto chiffre = [&](qsizetype k) { return texte[k] >= u'0' && texte[k] <= u'9'; };
    while (i < n && chiffre(i)) {
        ++i;
        chiffres = true;
    }
    if (i < n && texte[i] == u'.') {
        ++i;
        while (i < n && chiffre(i)) {
            ++i;
            chiffres = true;
        }
    }
    if (!chiffres)
        return std::nullopt;
    bool ok = false;
    const double v = texte.mid(debut, i - debut).toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

// The leading number rounded half to even and kept within [bas, haut];
// 0 (within the bounds) when the text does not begin with a number.
inline int EntierEnTete(const QString& texte, int bas, int haut)
{
    const std::optional<double> v = NombreEnTete(texte);
    const double arrondi = v ? std::nearbyint(*v) : 0.0;
    if (arrondi < bas)
        return bas;
    if (arrondi > haut)
        return haut;
    return static_cast<int>(arrondi);
}
