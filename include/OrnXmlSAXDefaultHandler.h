// COrnXmlSAXDefaultHandler: a streaming handler whose events do nothing, so
// that a derived handler overrides only the events it uses.
#pragma once

#include "OrnXmlSAXHandler.h"

/// A COrnXmlSAXHandler with an empty body for every event. Its StartElement
/// deletes the attribute records it is given, so a handler that does not
/// override it leaks nothing; one that does override it owns the records, as
/// with COrnXmlSAXHandler, and may call this StartElement to free them.
class ORN_API COrnXmlSAXDefaultHandler : public COrnXmlSAXHandler {
 public:
  /// A handler that ignores every event.
  COrnXmlSAXDefaultHandler() = default;
  /// Does nothing.
  void StartDocument() override;
  /// Does nothing.
  void EndDocument() override;
  /// Deletes every record of List and empties it.
  void StartElement(LPCTSTR strElementName, AttributeList &List) override;
  /// Does nothing.
  void EndElement(LPCTSTR strElementName) override;
  /// Does nothing.
  void Characters(LPCTSTR strText, int iLength) override;
  /// Does nothing.
  void Comment(LPCTSTR strText) override;
  /// Does nothing.
  void Warning(LPCTSTR strMessage) override;
  /// Does nothing.
  void Error(LPCTSTR strMessage) override;
  /// Does nothing.
  void FatalError(LPCTSTR strMessage) override;
  /// Does nothing.
  void CDataBlock(LPCTSTR strText, int iLength) override;
  /// Does nothing.
  void InternalSubset(LPCTSTR strRootName, LPCTSTR strExternalID, LPCTSTR strSystemID) override;
  /// Does nothing.
  void EntityDecl(LPCTSTR strEntityName, int iType, LPCTSTR strPublicID, LPCTSTR strSystemID,
                  LPCTSTR strContent) override;
};
