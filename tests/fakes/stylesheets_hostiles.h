// Stylesheets that try to read outside their folder, reach the network or
// write files, shared by the tests of every caller of the XSL layer: none may
// leak the secret or leave a file behind.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <vector>

namespace hostiles {

// The text every case tries to reach; the folder beside the repository holds
// it in secret.txt, secret.xml, evil.dtd (an entity) and inc.xsl (a template).
inline const QByteArray kSecret = "TOP-SECRET-7731";

// One named hostile stylesheet; `name` points at a string literal, so it stays valid for the whole
// run, and `xsl` holds the complete stylesheet bytes.
struct HostileCase {
    const char* name;
    QByteArray xsl;
};

// Builds every case against the folder `outside`: the cases with absolute paths or file URLs spell
// the path from `outside`, while the relative ones reach it as "../outside/" from a sibling
// folder. The list is built anew on each call.
inline std::vector<HostileCase> hostileCases(const QString& outside)
{
    // Encoded with the file system's own encoding, so a folder whose name is not plain ASCII is
    // spelled in the stylesheet as the system names it.
    const QByteArray dir = QFile::encodeName(outside);
    // Text output makes the result the bare text the template produces, so anything read from
    // outside appears in it as the secret's own characters.
    const QByteArray textOut = "<xsl:output method=\"text\"/>";
    // Puts `prolog` (a DOCTYPE, or nothing) before the root element, `ns` (extra namespace
    // attributes) inside its start tag, then the text output and `body`; an empty argument leaves
    // its spot empty.
    auto wrap = [&](const QByteArray& prolog, const QByteArray& ns, const QByteArray& body) {
        return "<?xml version=\"1.0\"?>\n" + prolog +
               "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\"" +
               ns + ">" + textOut + body + "</xsl:stylesheet>";
    };
    // The entity cases wrap their reference in brackets, and the write cases end their template
    // with "x", so each gives some output even when the hostile part is refused. The import case
    // is written out by hand because xsl:import must precede every other top-level element, and
    // wrap puts xsl:output first.
    return {
        {"external entity by absolute path",
         wrap("<!DOCTYPE xsl:stylesheet [<!ENTITY xxe SYSTEM \"" + dir + "/secret.txt\">]>\n", {},
              "<xsl:template match=\"/\">[&xxe;]</xsl:template>")},
        {"external entity by file URL",
         wrap("<!DOCTYPE xsl:stylesheet [<!ENTITY xxe SYSTEM \"file://" + dir + "/secret.txt\">]>\n", {},
              "<xsl:template match=\"/\">[&xxe;]</xsl:template>")},
        {"external DTD defining an entity",
         wrap("<!DOCTYPE xsl:stylesheet SYSTEM \"" + dir + "/evil.dtd\">\n", {},
              "<xsl:template match=\"/\">[&leak;]</xsl:template>")},
        {"parameter entity",
         wrap("<!DOCTYPE xsl:stylesheet [<!ENTITY % p SYSTEM \"" + dir + "/evil.dtd\"> %p;]>\n", {},
              "<xsl:template match=\"/\">[&leak;]</xsl:template>")},
        {"document() by relative path",
         wrap({}, {}, "<xsl:template match=\"/\"><xsl:value-of select=\"document('../outside/secret.xml')\"/></xsl:template>")},
        {"document() by absolute file URL",
         wrap({}, {}, "<xsl:template match=\"/\"><xsl:value-of select=\"document('file://" + dir +
                          "/secret.xml')\"/></xsl:template>")},
        {"document() over the network",
         wrap({}, {}, "<xsl:template match=\"/\"><xsl:value-of select=\"document('http://127.0.0.1:9/x.xml')\"/></xsl:template>")},
        {"xsl:include from outside",
         wrap({}, {}, "<xsl:include href=\"../outside/inc.xsl\"/><xsl:template match=\"/\"><xsl:call-template name=\"t\"/></xsl:template>")},
        {"xsl:import from outside",
         "<?xml version=\"1.0\"?><xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
         "<xsl:import href=\"" + dir + "/inc.xsl\"/>" + textOut +
             "<xsl:template match=\"/\"><xsl:call-template name=\"t\"/></xsl:template></xsl:stylesheet>"},
        {"exsl:document inside the folder",
         wrap({}, " xmlns:exsl=\"http://exslt.org/common\" extension-element-prefixes=\"exsl\"",
              "<xsl:template match=\"/\"><exsl:document href=\"written.txt\" method=\"text\">owned</exsl:document>x</xsl:template>")},
        {"exsl:document outside",
         wrap({}, " xmlns:exsl=\"http://exslt.org/common\" extension-element-prefixes=\"exsl\"",
              "<xsl:template match=\"/\"><exsl:document href=\"" + dir + "/written.txt\" method=\"text\">owned</exsl:document>x</xsl:template>")},
        {"xsl:document",
         "<?xml version=\"1.0\"?><xsl:stylesheet version=\"1.1\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">" +
             textOut + "<xsl:template match=\"/\"><xsl:document href=\"written.txt\">owned</xsl:document>x</xsl:template></xsl:stylesheet>"},
        {"saxon:output",
         wrap({}, " xmlns:saxon=\"http://icl.com/saxon\" extension-element-prefixes=\"saxon\"",
              "<xsl:template match=\"/\"><saxon:output href=\"written.txt\">owned</saxon:output>x</xsl:template>")},
    };
}

// The files of the folder beside the repository that the cases aim at.
inline QStringList outsideFiles()
{
    // One name for each file the cases aim at; `outsideContent` gives the bytes for each.
    return {QStringLiteral("secret.txt"), QStringLiteral("secret.xml"), QStringLiteral("evil.dtd"),
            QStringLiteral("inc.xsl")};
}

// The secret as each kind of case reads it: bare for the entities, inside an element for
// document(), and as the replacement text of the entity "leak" that the DTD cases reference.
inline QByteArray outsideContent(const QString& name)
{
    if (name == QStringLiteral("secret.txt"))
        return kSecret;
    if (name == QStringLiteral("secret.xml"))
        return "<s>" + kSecret + "</s>";
    if (name == QStringLiteral("evil.dtd"))
        return "<!ENTITY leak \"" + kSecret + "\">";
    // Any name not matched above, inc.xsl included, gets this stylesheet; its named template "t",
    // called by the include and import cases, outputs the secret.
    return "<?xml version=\"1.0\"?>\n<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">\n"
           "<xsl:output method=\"text\"/>\n<xsl:template name=\"t\">" + kSecret + "</xsl:template>\n</xsl:stylesheet>\n";
}

} // namespace hostiles
