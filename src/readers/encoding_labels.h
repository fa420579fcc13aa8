// The encodings a web page may declare, by every label browsers know them
// by (the web's table of encoding labels, kept as data in the .cpp), with
// the name of the system converter that reads each.
#pragma once

#include <QByteArrayView>

#include <span>

struct WebEncoding {
    // The encoding's own name ("UTF-8", "windows-1252", "GBK", "EUC-KR",
    // "replacement", ...).
    const char* name;
    // The system converter that reads it as browsers do; null for the
    // encodings no converter reads: those read through a table of their own
    // (single_byte_indexes.h), "replacement" (whose labels name encodings
    // browsers refuse) and "x-user-defined".
    const char* converter;
    // Its labels, lower case, separated by blanks.
    const char* labels;
};

// The encoding a label names, the label taken without the ASCII blanks
// (tab, LF, FF, CR, space) at either end and with its ASCII letters in
// lower case; null when no encoding has that label.
const WebEncoding* encodingOfLabel(QByteArrayView label);

// Every encoding of the table, in its order.
std::span<const WebEncoding> webEncodings();
