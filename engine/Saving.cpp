// Writing the document back: Save and SaveAs.
#include "DocumentFile.h"
#include "OrnXml.h"
#include "Trace.h"
#include "Utf8Text.h"

BOOL COrnXml::Save() {
  TraceScope trace(u"BOOL COrnXml::Save(void)", u"BOOL COrnXml::Save(void)");
  if (!m_bOpen) {
    COrnLog::GetInstance()->ExitFunction(u"COrnXml::Save m_bOpen = FALSE Nothing to save");
    return FALSE;
  }
  if (!WriteDocumentFile(m_Document, Utf8Text(m_strDocumentName).Text())) {
    COrnLog::GetInstance()->AddError(u"COrnXml::Save xmlSaveFormatFile FAILED");
    return FALSE;
  }
  return TRUE;
}

BOOL COrnXml::SaveAs(LPCTSTR strFileName) {
  TraceScope trace(u"BOOL COrnXml::SaveAs(...)", u"BOOL COrnXml::SaveAs(LPCTSTR strFileName = %s)",
                   strFileName);
  if (!m_bOpen) {
    COrnLog::GetInstance()->ExitFunction(u"COrnXml::SaveAs m_bOpen = FALSE Nothing to save");
    return FALSE;
  }
  if (strFileName == nullptr || !WriteDocumentFile(m_Document, Utf8Text(strFileName).Text())) {
    COrnLog::GetInstance()->AddError(u"COrnXml::SaveAs xmlSaveFormatFile FAILED");
    return FALSE;
  }
  return TRUE;
}
