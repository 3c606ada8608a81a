// Whole-document operations: validation against a DTD or an XML Schema file,
// and the XPath entry, which performs no query.
#include "Libxml2Compat.h"
#include "OrnXml.h"
#include "Trace.h"
#include "Utf8Text.h"
#include "XmlHolders.h"

BOOL COrnXml::XPath(LPCTSTR strXpathExpression, XpathResult &) {
  TraceScope trace(u"BOOL COrnXml::XPath(...)",
                   u"BOOL COrnXml::XPath(LPCTSTR strXpathExpression = %s, XpathResult& List)",
                   strXpathExpression);
  return FALSE;
}

namespace {

// The DTD's file name as libxml2 reads it, whatever characters it holds; a
// relative reference in the DTD still resolves against the DTD's folder.
XmlCharHolder FileNameAsUri(const Utf8Text &fileName) {
  return XmlCharHolder(DtdNameForFile(fileName.Xml()));
}

}  // namespace

// libxml2 answers 1 for a valid document; without a document it answers 0.
BOOL COrnXml::ValidXmlByDTD(LPCTSTR strDTDFilename) {
  TraceScope trace(u"BOOL COrnXml::ValidXmlByDTD(...)",
                   u"BOOL COrnXml::ValidXmlByDTD(LPCTSTR strDTDFilename = %s)", strDTDFilename);
  const XmlCharHolder uri = FileNameAsUri(Utf8Text(strDTDFilename));
  const XmlDtdHolder pDtd(uri ? xmlParseDTD(nullptr, uri.get()) : nullptr);
  if (pDtd == nullptr) {
    COrnLog::GetInstance()->AddError(u"COrnXml::ValidXmlByDTD xmlParseDTD FAILED");
    return FALSE;
  }
  const XmlValidCtxtHolder pValidCtxt(xmlNewValidCtxt());
  if (pValidCtxt == nullptr) {
    COrnLog::GetInstance()->AddError(u"COrnXml::ValidXmlByDTD xmlNewValidCtxt FAILED");
    return FALSE;
  }
  return xmlValidateDtd(pValidCtxt.get(), m_Document, pDtd.get()) != 0 ? TRUE : FALSE;
}

// libxml2 answers 0 for a valid document, a count of errors for an invalid
// one and -1 when it cannot validate (among others without a document). A
// schema file that is missing or no schema fails without a line of our own.
BOOL COrnXml::ValidXmlByXSD(LPCTSTR strXSDFilename) {
  TraceScope trace(u"BOOL COrnXml::ValidXmlByXSD(...)",
                   u"BOOL COrnXml::ValidXmlByXSD(LPCTSTR strXSDFilename = %s)", strXSDFilename);
  const Utf8Text fileName(strXSDFilename);
  XmlSchemaHolder pSchema;
  {
    const XmlSchemaParserCtxtHolder pParserCtxt(xmlSchemaNewParserCtxt(fileName.Chars()));
    if (pParserCtxt == nullptr) {
      COrnLog::GetInstance()->AddError(u"COrnXml::ValidXmlByXSD xmlSchemaNewParserCtxt FAILED");
      return FALSE;
    }
    pSchema.reset(xmlSchemaParse(pParserCtxt.get()));
  }
  if (pSchema == nullptr) return FALSE;
  const XmlSchemaValidCtxtHolder pValidCtxt(xmlSchemaNewValidCtxt(pSchema.get()));
  if (pValidCtxt == nullptr) {
    COrnLog::GetInstance()->AddError(u"COrnXml::ValidXmlByXSD xmlSchemaNewValidCtxt FAILED");
    return FALSE;
  }
  return xmlSchemaValidateDoc(pValidCtxt.get(), m_Document) == 0 ? TRUE : FALSE;
}
