/*
 * Returns the installed word processor, else a .docx writer built on first use; setWordProcessor
 * swaps it and returns the previous one.
 */
#include "platform/word_document.h"

#include "platform/docx_document.h"

namespace {

WordProcessor* g_installe = nullptr;

} // namespace

WordProcessor& wordProcessor()
{
    if (g_installe)
        return *g_installe;
    static DocxWordProcessor docx;
    return docx;
}

WordProcessor* setWordProcessor(WordProcessor* instance)
{
    WordProcessor* avant = g_installe;
    g_installe = instance;
    return avant;
}
