// Writing the document back: Save and SaveAs.
#include "DocumentFile.h"
#include "OrnTextConversion.h"
#include "OrnXml.h"
#include "Trace.h"
#include "Utf8Text.h"

namespace {

// Writes the document to the file; on failure writes the operation's error
// entry and, when the system refused, its reason as an entry of its own.
BOOL WriteOrReport(xmlDocPtr pDocument, LPCTSTR strFileName, LPCTSTR strFailure) {
  const DocumentFileResult result = strFileName != nullptr
                                        ? WriteDocumentFile(pDocument, Utf8Text(strFileName).Text())
                                        : DocumentFileResult{};
  if (result.bWritten) return TRUE;
  COrnLog::GetInstance()->AddError(strFailure);
  if (!result.strReason.empty())
    COrnLog::GetInstance()->AddError(
        u"%s", Utf8ToWide(result.strReason.data(), result.strReason.size()).c_str());
  return FALSE;
}

}  // namespace

BOOL COrnXml::Save() {
  TraceScope trace(u"BOOL COrnXml::Save(void)", u"BOOL COrnXml::Save(void)");
  if (!m_bOpen) {
    COrnLog::GetInstance()->ExitFunction(u"COrnXml::Save m_bOpen = FALSE Nothing to save");
    return FALSE;
  }
  return WriteOrReport(m_Document, m_strDocumentName, u"COrnXml::Save xmlSaveFormatFile FAILED");
}

BOOL COrnXml::SaveAs(LPCTSTR strFileName) {
  TraceScope trace(u"BOOL COrnXml::SaveAs(...)", u"BOOL COrnXml::SaveAs(LPCTSTR strFileName = %s)",
                   strFileName);
  if (!m_bOpen) {
    COrnLog::GetInstance()->ExitFunction(u"COrnXml::SaveAs m_bOpen = FALSE Nothing to save");
    return FALSE;
  }
  return WriteOrReport(m_Document, strFileName, u"COrnXml::SaveAs xmlSaveFormatFile FAILED");
}
