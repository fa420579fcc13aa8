/*
 * Moves a file selection between the stored options and the dialog. SaisieDepuis fills the dialog
 * and RefusSaisie checks OK. OptionsDepuis writes the input back over a copy of the options and
 * keeps every field it does not handle.
 */
#include "config/selection_fichiers.h"

#include "config/configuration_files.h"
#include "platform/vb_strings.h"


namespace selectionfichiers {

namespace {

// The nine characters no extension list may hold.
bool tientInterdit(const QString& liste)
{
    static const QString interdits = QStringLiteral("/\\:*?\"<>|");
    for (const QChar c : liste)
        if (interdits.contains(c))
            return true;
    return false;
}

} // namespace

Saisie SaisieDepuis(const OptionsConfiguration& o)
{
    Saisie s;
    s.genres = o;
    // InclureTout is tested first, so stored options with both flags set open on Tout.
    s.option = o.InclureTout ? Tout : (o.InclureExtensions ? Extensions : Metadonnees);
    s.inclure = o.ExtensionsSelected;
    s.exclure = o.ExtensionsExcluded;
    s.caches = o.InclureCaches;
    return s;
}

std::optional<int> RefusSaisie(const Saisie& s)
{
    // The checks run in the order 11, 13, 12: forbidden characters are reported even when the
    // option is Metadonnees and no kind is ticked.
    if (tientInterdit(vb::trim(s.inclure)) || tientInterdit(vb::trim(s.exclure)))
        return 11;
    // A list of blanks only counts as empty, because sansBlancs removes the white space.
    if (s.option == Extensions && sansBlancs(s.inclure).isEmpty() && sansBlancs(s.exclure).isEmpty())
        return 13;
    if (s.option == Metadonnees && !unGenreInclus(s.genres))
        return 12;
    return std::nullopt;
}

OptionsConfiguration OptionsDepuis(const Saisie& s, OptionsConfiguration o)
{
    // Assigns only the GenresInclus base part of the copy; the other fields keep their values.
    static_cast<GenresInclus&>(o) = s.genres;
    o.InclureExtensions = s.option == Extensions;
    o.ExtensionsSelected = sansBlancs(s.inclure);
    // Each upper-case copy is made from the cleaned list, so the pair stays in step.
    o.ExtensionsSelectedMaj = vb::ucase(o.ExtensionsSelected);
    o.ExtensionsExcluded = sansBlancs(s.exclure);
    o.ExtensionsExcludedMaj = vb::ucase(o.ExtensionsExcluded);
    o.InclureTout = s.option == Tout;
    o.InclureCaches = s.caches;
    return o;
}

} // namespace selectionfichiers
