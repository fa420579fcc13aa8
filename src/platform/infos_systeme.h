// Facts about the computer shown in the main window's caption and in reports.
#pragma once

#include <QString>

namespace infossysteme {

// Host name; empty when unknown.
QString nomOrdinateur();

// Login name of the user running the program; empty when unknown.
QString nomUtilisateur();

// Operating system and kernel, for example "Debian GNU/Linux 12 (bookworm) v.6.1.0-13-amd64".
QString versionSysteme();

} // namespace infossysteme
