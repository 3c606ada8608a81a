// The one door through which engine code outside COrnXml reaches its state.
#pragma once

#include "OrnXml.h"

class EngineAccess {
 public:
  // The document xml holds, or NULL with strNotOpenError in the log when none
  // is open. The document stays xml's.
  static xmlDocPtr OpenDocument(const COrnXml &xml, LPCTSTR strNotOpenError) {
    if (xml.m_bOpen) return xml.m_Document;
    COrnLog::GetInstance()->AddError(strNotOpenError);
    return nullptr;
  }
  // TRUE while xml holds a document.
  static BOOL IsOpen(const COrnXml &xml) { return xml.m_bOpen; }
  // The document xml holds (NULL when none); it stays xml's.
  static xmlDocPtr Document(const COrnXml &xml) { return xml.m_Document; }
  // The streaming adapter xml runs its streaming calls with.
  static OrnSaxParser &SaxParser(COrnXml &xml) { return xml.m_SaxParser; }
};
