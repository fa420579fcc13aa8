// The words of the property component's refusals (platform/refusal_reason.h)
// in the Modify table, entries 51 to 106, so that a language file words them
// as it words the rest.
#pragma once

#include "platform/refusal_reason.h"

#include <QString>

class TextesInterface;

// The Modify entry that words `code`; 0 for None, Text and Joined, which have
// no words of their own.
int numeroTexteRefus(refusal::Code code);

// `reason` in the words of `textes`.
QString texteRefus(const refusal::Reason& reason, const TextesInterface& textes);
// `reason` in the words of the program-wide tables.
QString texteRefus(const refusal::Reason& reason);
