// Writing the pugixml document: through its libxml2 form by the library's
// crash-safe writer, so that both engines write the same bytes, in the
// declared encoding, and refuse what would not read back.
#include "DocumentFile.h"
#include "DocumentTexts.h"
#include "PugiXml.h"
#include "Trace.h"

BOOL COrnPugiXml::Save() {
  TraceScope trace(kSaveTrace, kSaveTrace);
  if (!m_bOpen) {
    COrnLog::GetInstance()->ExitFunction(kSaveNothing);
    return FALSE;
  }
  const XmlDocHolder pDocument = AsLibxml2Document();
  return WriteOrReport(pDocument.get(), m_strDocumentName, kSaveFailed);
}

BOOL COrnPugiXml::SaveAs(LPCTSTR strFileName) {
  TraceScope trace(kSaveAsExit, kSaveAsEntry, strFileName);
  if (!m_bOpen) {
    COrnLog::GetInstance()->ExitFunction(kSaveAsNothing);
    return FALSE;
  }
  const XmlDocHolder pDocument = AsLibxml2Document();
  return WriteOrReport(pDocument.get(), strFileName, kSaveAsFailed);
}
