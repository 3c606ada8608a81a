/*
 * Writes a document, or given text, to a named file through WriteFileAtomically, checking where
 * needed that the written file parses back. Each result is kept in a per-thread slot that
 * LastDocumentFileResult exposes. The reporting forms turn a failed result into error lines: the
 * failure text, then the system's reason.
 */
#include "DocumentFile.h"

#include "DescriptorOutput.h"
#include "OrnLog.h"
#include "OrnTextConversion.h"
#include "ReadBack.h"
#include "Utf8Text.h"
#include "XmlHolders.h"

namespace {

// Writes the document file; WriteDocumentFile keeps the result.
DocumentFileResult WriteWholeDocument(xmlDocPtr pDocument, const std::string &strFileName) {
  // A document without a root element would be written as a file that no
  // parser reads back.
  if (pDocument == nullptr || xmlDocGetRootElement(pDocument) == nullptr || strFileName.empty())
    return {};
  // This edits the document's DTD in place, so the change remains after the write.
  DeclareDroppedDefaultsImplied(pDocument);
  return WriteFileAtomically(
      strFileName, [pDocument](int fd) { return WriteDocumentToDescriptor(pDocument, fd); },
      KeptMode::kOwnerWrites,
      [pDocument](const std::string &strWritten) {
        // The read-back parse runs only when MayNotReadBack says the written form might fail to
        // parse.
        return !MayNotReadBack(pDocument, nullptr) || FileReadsBack(strWritten);
      });
}

// WriteDocumentFile and WriteTextOrReport store into this slot, and LastDocumentFileResult hands
// out a reference to it.
thread_local DocumentFileResult g_LastResult;

}  // namespace

void DeclareDroppedDefaultsImplied(xmlDocPtr pDocument) {
  if (pDocument->intSubset == nullptr) return;
  for (xmlNodePtr pNode = pDocument->intSubset->children; pNode != nullptr; pNode = pNode->next) {
    if (pNode->type != XML_ATTRIBUTE_DECL) continue;
    auto *pDeclaration = reinterpret_cast<xmlAttributePtr>(pNode);
    // Only declarations with neither a default kind nor a default value change; all others keep
    // theirs.
    if (pDeclaration->def == XML_ATTRIBUTE_NONE && pDeclaration->defaultValue == nullptr)
      pDeclaration->def = XML_ATTRIBUTE_IMPLIED;
  }
}

DocumentFileResult WriteDocumentFile(xmlDocPtr pDocument, const std::string &strFileName) {
  g_LastResult = WriteWholeDocument(pDocument, strFileName);
  return g_LastResult;
}

DocumentFileResult &LastDocumentFileResult() { return g_LastResult; }

namespace {

// TRUE when written; else the failure and the system's reason as error entries.
BOOL Reported(const DocumentFileResult &result, LPCTSTR strFailure) {
  if (result.bWritten) return TRUE;
  COrnLog::GetInstance()->AddError(strFailure);
  // The UTF-8 reason is passed as a %s argument, so a % inside it is not read as a format.
  if (!result.strReason.empty())
    COrnLog::GetInstance()->AddError(
        u"%s", Utf8ToWide(result.strReason.data(), result.strReason.size()).c_str());
  return FALSE;
}

DocumentFileResult WriteText(const char *pText, size_t cbText, bool bCheckReadBack,
                             const std::string &strFileName) {
  // An empty name writes nothing and returns the default result.
  if (strFileName.empty()) return {};
  return WriteFileAtomically(
      strFileName, [pText, cbText](int fd) { return WriteAllBytes(fd, pText, cbText); },
      KeptMode::kOwnerWrites, [bCheckReadBack](const std::string &strWritten) {
        return !bCheckReadBack || FileReadsBack(strWritten);
      });
}

}  // namespace

BOOL WriteOrReport(xmlDocPtr pDocument, LPCTSTR strFileName, LPCTSTR strFailure) {
  // A NULL name skips WriteDocumentFile, so, unlike WriteTextOrReport, this leaves the thread's
  // last result as it was.
  return Reported(strFileName != nullptr ? WriteDocumentFile(pDocument, Utf8Text(strFileName).Text())
                                         : DocumentFileResult{},
                  strFailure);
}

BOOL WriteTextOrReport(const char *pText, size_t cbText, bool bCheckReadBack,
                       LPCTSTR strFileName, LPCTSTR strFailure) {
  g_LastResult = strFileName != nullptr
                     ? WriteText(pText, cbText, bCheckReadBack, Utf8Text(strFileName).Text())
                     : DocumentFileResult{};
  return Reported(g_LastResult, strFailure);
}
