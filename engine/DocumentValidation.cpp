// Validation of a libxml2 tree against a DTD or an XML Schema file, traced as
// the document interface's validations, for every engine.
#include "DocumentTexts.h"
#include "DocumentValidation.h"
#include "Libxml2Compat.h"
#include "Trace.h"
#include "Utf8Text.h"
#include "XmlHolders.h"

namespace {

// The DTD's file name as libxml2 reads it, whatever characters it holds; a
// relative reference in the DTD still resolves against the DTD's folder.
XmlCharHolder FileNameAsUri(const Utf8Text &fileName) {
  return XmlCharHolder(DtdNameForFile(fileName.Xml()));
}

}  // namespace

// libxml2 answers 1 for a valid document; without a document it answers 0.
BOOL ValidateAgainstDtd(xmlDocPtr pDocument, LPCTSTR strDTDFilename) {
  TraceScope trace(kDtdExit,
                   kDtdEntry, strDTDFilename);
  const XmlCharHolder uri = FileNameAsUri(Utf8Text(strDTDFilename));
  const XmlDtdHolder pDtd(uri ? xmlParseDTD(nullptr, uri.get()) : nullptr);
  if (pDtd == nullptr) {
    COrnLog::GetInstance()->AddError(kDtdParseFailed);
    return FALSE;
  }
  const XmlValidCtxtHolder pValidCtxt(xmlNewValidCtxt());
  if (pValidCtxt == nullptr) {
    COrnLog::GetInstance()->AddError(kDtdContextFailed);
    return FALSE;
  }
  return xmlValidateDtd(pValidCtxt.get(), pDocument, pDtd.get()) != 0 ? TRUE : FALSE;
}

// libxml2 answers 0 for a valid document, a count of errors for an invalid
// one and -1 when it cannot validate (among others without a document). A
// schema file that is missing or no schema fails without a line of our own.
BOOL ValidateAgainstXsd(xmlDocPtr pDocument, LPCTSTR strXSDFilename) {
  TraceScope trace(kXsdExit,
                   kXsdEntry, strXSDFilename);
  const Utf8Text fileName(strXSDFilename);
  XmlSchemaHolder pSchema;
  {
    const XmlSchemaParserCtxtHolder pParserCtxt(xmlSchemaNewParserCtxt(fileName.Chars()));
    if (pParserCtxt == nullptr) {
      COrnLog::GetInstance()->AddError(kXsdParserContextFailed);
      return FALSE;
    }
    pSchema.reset(xmlSchemaParse(pParserCtxt.get()));
  }
  if (pSchema == nullptr) return FALSE;
  const XmlSchemaValidCtxtHolder pValidCtxt(xmlSchemaNewValidCtxt(pSchema.get()));
  if (pValidCtxt == nullptr) {
    COrnLog::GetInstance()->AddError(kXsdContextFailed);
    return FALSE;
  }
  return xmlSchemaValidateDoc(pValidCtxt.get(), pDocument) == 0 ? TRUE : FALSE;
}
