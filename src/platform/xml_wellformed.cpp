/*
 * Decides whether a text is well-formed XML content. A hand-written scan comes first and accepts
 * only plain tags, the five predefined entities and allowed characters. Anything else is wrapped
 * in one element and parsed with libxml2. The scan keeps a stack of open tag names as views into
 * the text and succeeds only when that stack is empty at the end. It answers false for everything
 * it does not handle, and that text then goes to the parser. prepareWellFormedChecksForThreads
 * initialises libxml2 before threads use the parser.
 */
#include "platform/xml_wellformed.h"

#include <QByteArray>
#include <QString>
#include <QVarLengthArray>

#include <libxml/parser.h>
#include <libxml/xmlerror.h>

#include <climits>

namespace {

// Set as the parser context's structured error handler, so parse errors are swallowed.
void ignoreErrors(void*, xmlErrorPtr) {}

bool nameStart(char16_t c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_';
}

bool nameChar(char16_t c)
{
    return nameStart(c) || (c >= u'0' && c <= u'9') || c == u'.' || c == u'-';
}

// The end of the tag name starting at `at` (ASCII letters, digits, "_", "."
// and "-", no prefix, not reserved); `at` itself when there is none.
qsizetype nameEnd(QStringView s, qsizetype at)
{
    if (at >= s.size() || !nameStart(s[at].unicode()))
        return at;
    qsizetype end = at + 1;
    while (end < s.size() && nameChar(s[end].unicode()))
        ++end;
    // A name starting with "xml" in any case is reserved and refused; "XmlData" gives back `at`.
    if (end - at >= 3 && s.mid(at, 3).compare(u"xml", Qt::CaseInsensitive) == 0)
        return at;
    return end;
}

} // namespace

bool isPlainWellFormedFragment(QStringView s)
{
    QVarLengthArray<QStringView, 16> open;
    const qsizetype n = s.size();
    qsizetype i = 0;
    while (i < n) {
        const char16_t c = s[i].unicode();
        if (c == u'<') {
            if (i + 1 < n && s[i + 1] == u'/') {
                const qsizetype end = nameEnd(s, i + 2);
                // An end tag needs a name, a '>' right after it and a match with the innermost
                // open tag; "<a></b>" fails here.
                if (end == i + 2 || end >= n || s[end] != u'>' || open.isEmpty() || open.last() != s.mid(i + 2, end - i - 2))
                    return false;
                open.removeLast();
                i = end + 1;
                continue;
            }
            const qsizetype end = nameEnd(s, i + 1);
            // After a start tag's name only '>' or "/>" may follow, so attributes and blanks send
            // the text to the parser.
            if (end == i + 1 || end >= n)
                return false;
            if (s[end] == u'>') {
                open.append(s.mid(i + 1, end - i - 1));
                i = end + 1;
            } else if (s[end] == u'/' && end + 1 < n && s[end + 1] == u'>') {
                i = end + 2;
            } else {
                return false;
            }
            continue;
        }
        if (c == u'&') {
            const QStringView rest = s.mid(i + 1);
            qsizetype length = 0;
            for (const QStringView entity : {QStringView(u"amp;"), QStringView(u"lt;"), QStringView(u"gt;"),
                                             QStringView(u"quot;"), QStringView(u"apos;")}) {
                if (rest.startsWith(entity)) {
                    length = entity.size();
                    break;
                }
            }
            if (length == 0)
                return false;
            i += 1 + length;
            continue;
        }
        if (c < 0x20 ? (c != 0x09 && c != 0x0A && c != 0x0D) : (QChar::isSurrogate(c) || c >= 0xFFFE))
            return false;
        // The sequence "]]>" may not appear in character data.
        if (c == u'>' && i >= 2 && s[i - 1] == u']' && s[i - 2] == u']')
            return false;
        ++i;
    }
    return open.isEmpty();
}

bool isWellFormedFragment(QStringView fragment)
{
    return isPlainWellFormedFragment(fragment) || isParsedWellFormedFragment(fragment);
}

bool isParsedWellFormedFragment(QStringView fragment)
{
    const QByteArray wrapped = "<fragment>" + fragment.toUtf8() + "</fragment>";
    // xmlCtxtReadMemory takes its size as an int.
    if (wrapped.size() > INT_MAX)
        return false;
    xmlParserCtxtPtr ctxt = xmlNewParserCtxt();
    if (ctxt == nullptr)
        return false;
    // The context's own handler keeps libxml2 quiet without touching the
    // process-wide error handlers.
    ctxt->sax->serror = ignoreErrors;
    ctxt->sax->warning = nullptr;
    ctxt->sax->error = nullptr;
    ctxt->vctxt.error = nullptr;
    ctxt->vctxt.warning = nullptr;
    xmlDocPtr doc = xmlCtxtReadMemory(ctxt, wrapped.constData(), int(wrapped.size()), nullptr, "UTF-8",
                                      XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    // Both flags must hold, so an undeclared namespace prefix fails the check.
    const bool ok = doc != nullptr && ctxt->wellFormed && ctxt->nsWellFormed;
    if (doc != nullptr)
        xmlFreeDoc(doc);
    xmlFreeParserCtxt(ctxt);
    return ok;
}

void prepareWellFormedChecksForThreads()
{
    xmlInitParser();
}
