// XMP packets (Adobe XMP Specification, packet wrapper "<?xpacket begin='...'?>"
// ... "<?xpacket end='...'?>") of Illustrator, EPS, FrameMaker, InDesign,
// PageMaker and Photoshop files. The first packet among the file's bytes is
// decoded from UTF-8 and 27 properties are taken out of it by plain text
// searches; values stay as written in the packet (entities are not decoded).
#pragma once

#include "platform/byte_source.h"
#include "readers/metadonnees_fichier.h"
#include "readers/reader_context.h"

#include <QString>
#include <QStringView>

// Fills the XMP group from the source, read through windows of ctx.tailleLecture
// bytes: PaquetXMP, the properties found, XMPTrouve (set, never cleared) and
// TamponXMP. The caller clears the group first. A packet longer than
// ctx.plafondTexte is cut there and read as far as it goes.
void LireMetaXMP(ByteSource& source, MetadonneesFichier& m, const ReaderContext& ctx);

// The text without its trailing run of LF, CR and blanks.
QString SupprimerBlancsFinaux(QStringView text);

// A copy in which U+0000-U+0003, U+000C, U+0015, U+001B and U+001C become a
// blank and the en dash U+2013 (Windows-1252 byte 150) becomes "-".
QString NettoyerControles(QStringView text);
