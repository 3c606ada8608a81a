// Prints the events of a streaming parse one a line, in the layout of
// `xmllint --sax`, so that the two outputs can be compared with diff.
#pragma once

#include <ostream>

#include "OrnXml.h"

namespace ornxml::tool {

class SaxPrinter : public COrnXmlSAXHandler {
 public:
  explicit SaxPrinter(std::ostream &out) : m_Out(out) {}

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

  // Number of Error and FatalError events seen.
  int Errors() const { return m_iErrors; }

 private:
  std::ostream &m_Out;
  int m_iErrors = 0;
};

}  // namespace ornxml::tool
