// The named configurations of the program folder, as the configuration
// chooser offers them: which files are configurations, how a typed name finds
// its file, which names are refused, and the name check of the name field.
//
// Names are matched without regard to letter case and used as they are on
// disk; when two files differ only in case, the one of the exact case wins.
#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace choixconfigurations {

// The configurations of a folder: every ordinary, not hidden file whose name
// ends in ".ini" (in any case), less that ending, ChoixConfiguration.ini (in
// any case) left out; sorted without regard to case. A folder that cannot be
// read gives what could be listed.
QStringList ListerConfigurations(const QString& dossier);

// The name of the existing configuration a typed name stands for, as it is on
// disk; no value when there is none.
std::optional<QString> ConfigurationExistante(const QString& dossier, const QString& nom);

// Whether a name may name a configuration: not empty, no forbidden character,
// not starting with "." (a hidden file the list would never show) and not
// ChoixConfiguration in any case (the file that names the current one).
bool NomConfigurationAdmis(const QString& nom);

// One step of the name field's check: the text without the first occurrence
// of the first forbidden character found (\ / : * ? " < > | in that order);
// no value when it holds none.
std::optional<QString> SansPremierInterdit(const QString& nom);

} // namespace choixconfigurations
