// Well-formedness of XML text that the program writes into its own documents
// without escaping (the raw XMP packet of a file, the readers' fragments).
#pragma once

#include <QStringView>

// True when `fragment` is well-formed XML content (with namespaces) once put
// inside one element: balanced tags, declared prefixes, only the five
// predefined entities, only characters XML 1.0 allows. Nothing is loaded from
// outside and nothing is reported.
bool isWellFormedFragment(QStringView fragment);

// Sets the XML parser up for checks from several threads at once; called
// from the main thread before such checks begin.
void prepareWellFormedChecksForThreads();

// The two ways the answer is found. The readers' fragments are nearly always
// plain: start and end tags without attributes, empty-element tags, text with
// the five predefined entities; such a fragment is recognised without a
// parser (true only for those, and never for one that is not well-formed).
// Everything else goes through the XML parser.
bool isPlainWellFormedFragment(QStringView fragment);
bool isParsedWellFormedFragment(QStringView fragment);
