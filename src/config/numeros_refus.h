// The Modify entries, 51 to 108, that word the property component's refusals
// (platform/refusal_reason.h): the numbers a language file gives them.
#pragma once

#include "platform/refusal_reason.h"

// The Modify entry that words `code`; 0 for None, Text and Joined, which have
// no words of their own.
int numeroTexteRefus(refusal::Code code);
