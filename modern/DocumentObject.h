// The classic document object under an ornxml::Document, with the members
// the layer reaches that the interface does not offer.
#pragma once

#include "OrnXml.h"

namespace ornxml::detail {

class DocumentObject : public COrnXml {
 public:
  using COrnXml::FindNode;
  using COrnXml::GetNode;
  using COrnXml::GetRoot;

  // The tree (NULL when none is open); it belongs to this object.
  xmlDocPtr Tree() const { return m_Document; }

  // Makes pDocument, read by the layer itself, the open document. It gets no
  // file name, so the classic Save cannot write it anywhere; the layer saves
  // it under its own name. False, with no document open, for NULL.
  bool Adopt(xmlDocPtr pDocument) {
    Close();
    m_Document = pDocument;
    m_bOpen = pDocument != nullptr;
    return m_bOpen;
  }
};

}  // namespace ornxml::detail
