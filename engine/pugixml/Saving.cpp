// Writing the pugixml document by the library's crash-safe writer, in the
// bytes libxml2 writes of the same tree. A UTF-8 document the tree text
// writes exactly goes to the file as that text; any other goes through its
// libxml2 form, which writes the declared encoding and refuses what would
// not read back.
#include "DocumentFile.h"
#include "DocumentTexts.h"
#include "LibxmlHandover.h"
#include "PugiXml.h"
#include "Trace.h"
#include "TreeText.h"

BOOL COrnPugiXml::WriteOrReportFailure(LPCTSTR strFileName, LPCTSTR strFailure) {
  if (IsUtf8EncodingName(m_strEncoding) && m_Document.document_element()) {
    TextBlock text;
    text.Reserve(m_cbTextHint + m_cbTextHint / 8);
    const XmlDeclaration declaration{m_strEncoding.c_str(), m_iStandalone};
    if (AppendTreeText(m_Document, &declaration, text)) {
      m_cbTextHint = text.Size();
      return WriteTextOrReport(text.Data(), text.Size(), HasDocumentType(), strFileName,
                               strFailure);
    }
  }
  const XmlDocHolder pDocument = AsLibxml2Document();
  return WriteOrReport(pDocument.get(), strFileName, strFailure);
}

BOOL COrnPugiXml::Save() {
  TraceScope trace(kSaveTrace, kSaveTrace);
  if (!m_bOpen) {
    COrnLog::GetInstance()->ExitFunction(kSaveNothing);
    return FALSE;
  }
  return WriteOrReportFailure(m_strDocumentName, kSaveFailed);
}

BOOL COrnPugiXml::SaveAs(LPCTSTR strFileName) {
  TraceScope trace(kSaveAsExit, kSaveAsEntry, strFileName);
  if (!m_bOpen) {
    COrnLog::GetInstance()->ExitFunction(kSaveAsNothing);
    return FALSE;
  }
  return WriteOrReportFailure(strFileName, kSaveAsFailed);
}
