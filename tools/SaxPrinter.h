// Prints the events of a streaming parse one a line, in the layout of
// `xmllint --sax`, so that the two outputs can be compared with diff.
#pragma once

#include <optional>
#include <ostream>
#include <string>

#include "OrnXml.h"
#include "ornxml_errors.hpp"

namespace ornxml::tool {

class SaxPrinter : public COrnXmlSAXHandler {
 public:
  // Prints to out; strFile is the name error places give the document.
  SaxPrinter(std::ostream &out, std::string strFile) : m_Out(out), m_strFile(std::move(strFile)) {}

  void StartDocument() override;
  void EndDocument() override;
  void StartElement(LPCTSTR strElementName, AttributeList &List) override;
  void EndElement(LPCTSTR strElementName) override;
  void Characters(LPCTSTR strText, int iLength) override;
  void Comment(LPCTSTR strText) override;
  void Warning(LPCTSTR strMessage) override;
  void Error(LPCTSTR strMessage) override;
  void FatalError(LPCTSTR strMessage) override;
  void CDataBlock(LPCTSTR strText, int iLength) override;
  void InternalSubset(LPCTSTR strRootName, LPCTSTR strExternalID, LPCTSTR strSystemID) override;
  void EntityDecl(LPCTSTR strEntityName, int iType, LPCTSTR strPublicID, LPCTSTR strSystemID,
                  LPCTSTR strContent) override;

  // The first Error or FatalError event's message with its file, line and
  // column; std::nullopt when the parse gave none.
  const std::optional<ornxml::Diagnostic> &FirstError() const { return m_FirstError; }

 private:
  // Keeps the first error with the place libxml2 recorded for it.
  void NoteError(LPCTSTR strMessage);

  std::ostream &m_Out;
  std::string m_strFile;
  std::optional<ornxml::Diagnostic> m_FirstError;
};

}  // namespace ornxml::tool
