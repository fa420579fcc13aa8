// The named character references of HTML, from libxml2's table of the
// HTML 4 entities (the 252 names of HTML 4.01 plus "apos").
#pragma once

#include <QByteArrayView>
#include <optional>

namespace htmlentities {

// The code point a reference name stands for, the name given without "&" and
// ";" and compared with its exact case ("eacute", "Eacute"); nothing for an
// unknown name.
std::optional<char32_t> lookup(QByteArrayView name);

} // namespace htmlentities
