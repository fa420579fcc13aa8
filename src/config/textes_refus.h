// The words of the property component's refusals (platform/refusal_reason.h)
// in the Modify table, entries 51 to 108, so that a language file words them
// as it words the rest.
#pragma once

#include "config/numeros_refus.h"
#include "platform/refusal_reason.h"

#include <QString>

class TextesInterface;

// `reason` in the words of `textes`.
QString texteRefus(const refusal::Reason& reason, const TextesInterface& textes);
// `reason` in the words of the program-wide tables.
QString texteRefus(const refusal::Reason& reason);
