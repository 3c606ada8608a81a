// Writing the document back: Save and SaveAs.
#include "DocumentFile.h"
#include "OrnXml.h"
#include "DocumentTexts.h"
#include "Trace.h"

// Writes to the name the document was opened under; with nothing open it logs its exit line and
// returns FALSE without writing.
BOOL COrnXml::Save() {
  TraceScope trace(kSaveTrace, kSaveTrace);
  if (!m_bOpen) {
    COrnLog::GetInstance()->ExitFunction(kSaveNothing);
    return FALSE;
  }
  return WriteOrReport(m_Document, m_strDocumentName, kSaveFailed);
}

// As Save, but written to strFileName.
BOOL COrnXml::SaveAs(LPCTSTR strFileName) {
  TraceScope trace(kSaveAsExit, kSaveAsEntry,
                   strFileName);
  if (!m_bOpen) {
    COrnLog::GetInstance()->ExitFunction(kSaveAsNothing);
    return FALSE;
  }
  return WriteOrReport(m_Document, strFileName, kSaveAsFailed);
}
