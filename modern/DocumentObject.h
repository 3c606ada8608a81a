// The classic document object under an ornxml::Document, with the members
// the layer reaches that the interface does not offer, and what the layer's
// handles of its tree rely on.
#pragma once

#include <vector>

#include "DocumentNames.h"
#include "OrnXml.h"
#include "ornxml_node.hpp"

namespace ornxml::detail {

class DocumentObject : public COrnXml {
 public:
  using COrnXml::FindNode;
  using COrnXml::GetNode;
  using COrnXml::GetRoot;

  DocumentObject();
  DocumentObject(const DocumentObject &) = delete;
  DocumentObject &operator=(const DocumentObject &) = delete;
  // Ends the handles of the tree and frees the nodes the layer removed.
  ~DocumentObject() override;
  // The same before the tree closes (also when the classic interface opens
  // another document into this object).
  void Close() override;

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

  // What the handles of the tree watch.
  DocumentState *State() const { return m_pState; }

  // Keeps the unlinked node pRemoved (and its descendants) until the tree
  // ends, so that handles to them stay safe.
  void KeepRemoved(xmlNodePtr pRemoved) { m_Removed.push_back(pRemoved); }
  // pNode leaves the removed nodes when it is one of them: it goes back into
  // the tree.
  void TakeBack(xmlNodePtr pNode);
  // The names of the tree's new nodes, from its dictionary (see RecentNames).
  RecentNames &Names() { return m_Names; }

 private:
  void EndHandles();

  DocumentState *m_pState;
  std::vector<xmlNodePtr> m_Removed;
  RecentNames m_Names;
};

}  // namespace ornxml::detail
