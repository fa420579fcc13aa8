/*
 * Words a refusal by looking up each of its codes in the Modify table, either of the given tables
 * or of the program-wide ones.
 */
#include "config/textes_refus.h"

#include "config/numeros_refus.h"
#include "config/textes_interface.h"

QString texteRefus(const refusal::Reason& reason, const TextesInterface& textes)
{
    return refusal::compose(reason, [&textes](refusal::Code code) { return textes.TexteModify(numeroTexteRefus(code)); });
}

QString texteRefus(const refusal::Reason& reason)
{
    return texteRefus(reason, TextesLangue());
}
