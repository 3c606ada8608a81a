// COrnXmlSAXHandler: the handler a caller derives from to receive the events of
// a streaming parse. Every text is NUL-terminated wide text valid only during
// the call.
#pragma once

#include "OrnXmlLists.h"

class ORN_API COrnXmlSAXHandler {
 public:
  COrnXmlSAXHandler() = default;
  COrnXmlSAXHandler(const COrnXmlSAXHandler &) = default;
  COrnXmlSAXHandler &operator=(const COrnXmlSAXHandler &) = default;
  virtual ~COrnXmlSAXHandler();

  virtual void StartDocument() = 0;
  virtual void EndDocument() = 0;
  // The records in List pass to the handler, which deletes each one it does not
  // keep; the list object itself ends with the call.
  virtual void StartElement(LPCTSTR strElementName, AttributeList &List) = 0;
  virtual void EndElement(LPCTSTR strElementName) = 0;
  // iLength is the number of TCHARs in strText.
  virtual void Characters(LPCTSTR strText, int iLength) = 0;
  virtual void Comment(LPCTSTR strText) = 0;
  virtual void Warning(LPCTSTR strMessage) = 0;
  virtual void Error(LPCTSTR strMessage) = 0;
  virtual void FatalError(LPCTSTR strMessage) = 0;
  // iLength is the number of TCHARs in strText.
  virtual void CDataBlock(LPCTSTR strText, int iLength) = 0;
  virtual void InternalSubset(LPCTSTR strRootName, LPCTSTR strExternalID, LPCTSTR strSystemID) = 0;
  // iType is libxml2's xmlEntityType of the declared entity.
  virtual void EntityDecl(LPCTSTR strEntityName, int iType, LPCTSTR strPublicID,
                          LPCTSTR strSystemID, LPCTSTR strContent) = 0;
};
