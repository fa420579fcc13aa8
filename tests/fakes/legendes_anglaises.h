// Captions of the metadata text table as built in (English), for tests that
// do not load a language file.
#pragma once

#include "config/textes_interface.h"

#include <QString>

inline QString legendeAnglaise(int index)
{
    static const TextesInterface textes;
    return textes.TexteMetadata(index);
}
