#include "platform/xml_wellformed.h"

#include <QByteArray>
#include <QString>

#include <libxml/parser.h>
#include <libxml/xmlerror.h>

#include <climits>

namespace {

void ignoreErrors(void*, xmlErrorPtr) {}

} // namespace

bool isWellFormedFragment(QStringView fragment)
{
    const QByteArray wrapped = "<fragment>" + fragment.toUtf8() + "</fragment>";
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
    const bool ok = doc != nullptr && ctxt->wellFormed && ctxt->nsWellFormed;
    if (doc != nullptr)
        xmlFreeDoc(doc);
    xmlFreeParserCtxt(ctxt);
    return ok;
}
