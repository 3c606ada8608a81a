// Element operations: read and replace an element's text, add, rename and
// delete elements. Each operation is its texts, one function named after it
// that traces, addresses and reads or changes, and the two forms that call it.
#include "ElementContent.h"
#include "NameBinding.h"
#include "OperationPattern.h"
#include "OrnXml.h"
#include "Utf8Text.h"
#include "XmlHolders.h"

namespace {


// xmlNodeGetContent joins the text of all the element's descendants. When it returns NULL, strText
// is emptied and the read reports failure, so the caller never sees a stale value.
BOOL GetElementTextAt(COrnXml &xml, const NodeAddress &address, COrnString &strText) {
  const TraceScope trace = EnterOperation(kGetElementText, address);
  return ReadAddressed(xml, kGetElementText, address, [&strText](xmlNodePtr pElement) {
    const XmlCharHolder content(xmlNodeGetContent(pElement));
    if (!content) {
      strText.Empty();
      return false;
    }
    XmlTextToString(content.get(), strText);
    return true;
  });
}

BOOL SetElementTextAt(COrnXml &xml, const NodeAddress &address, LPCTSTR strText, BOOL bAutoSave) {
  const TraceScope trace = EnterOperation(kSetElementText, address, strText);
  // texts[0] in the change is the text given here.
  return ChangeAddressed(xml, kSetElementText, address, {{strText, ArgumentKind::Content}},
                         bAutoSave, [](xmlNodePtr pElement, const ChangeTexts &texts) {
                           std::string content;
                           // Ampersands that libxml2 would not resolve are escaped first, because
                           // xmlNodeSetContent parses references. A forbidden character reference
                           // refuses the whole change.
                           if (!ElementContentFor(pElement->doc, texts[0].Text(), content))
                             return false;
                           // xmlNodeSetContent replaces every child of the element with the new
                           // text.
                           xmlNodeSetContent(pElement, XmlText(content));
                           return true;
                         });
}

BOOL AddElementAt(COrnXml &xml, const NodeAddress &address, LPCTSTR strElementName,
                  BOOL bAutoSave) {
  const TraceScope trace = EnterOperation(kAddElement, address, strElementName);
  return ChangeAddressed(
      xml, kAddElement, address, {{strElementName, ArgumentKind::NewName}}, bAutoSave,
      [](xmlNodePtr pElement, const ChangeTexts &texts) {
        const std::optional<ornxml::BoundName> name =
            ornxml::BindNewName(pElement, texts[0].Text());
        // When the name cannot be bound, nothing is created and the change is refused.
        if (!name) return false;
        // The holder frees the new node if adding it fails.
        XmlNodeHolder child(xmlNewNode(name->pNamespace, XmlText(name->strLocal)));
        if (!child || xmlAddChild(pElement, child.get()) == nullptr) return false;
        // The node is released only after xmlAddChild has succeeded, so it is neither leaked nor
        // freed twice.
        child.release();  // the document owns it now
        return true;
      });
}

BOOL RenameElementAt(COrnXml &xml, const NodeAddress &address, LPCTSTR strNewElementName,
                     BOOL bAutoSave) {
  const TraceScope trace = EnterOperation(kRenameElement, address, strNewElementName);
  return ChangeAddressed(xml, kRenameElement, address, {{strNewElementName, ArgumentKind::NewName}},
                         bAutoSave, [](xmlNodePtr pElement, const ChangeTexts &texts) {
                           const std::optional<ornxml::BoundName> name =
                               ornxml::BindNewName(pElement, texts[0].Text());
                           if (!name) return false;
                           // A name without prefix keeps the element's namespace, prefix and all.
                           if (name->pNamespace != nullptr) xmlSetNs(pElement, name->pNamespace);
                           xmlNodeSetName(pElement, XmlText(name->strLocal));
                           return true;
                         });
}

BOOL DeleteElementAt(COrnXml &xml, const NodeAddress &address, BOOL bAutoSave) {
  const TraceScope trace = EnterOperation(kDeleteElement, address);
  return ChangeAddressed(xml, kDeleteElement, address, {}, bAutoSave,
                         [](xmlNodePtr pElement, const ChangeTexts &) {
                           // Unlinking first detaches the element from its parent and siblings.
                           // xmlFreeNode then frees the element and its whole subtree without
                           // leaving dangling links.
                           xmlUnlinkNode(pElement);
                           xmlFreeNode(pElement);
                           return true;
                         });
}

}  // namespace

// Forms taking dwIndexElement address the element by XPath and index; the other forms address it
// by slash path. Both reach the same function.
BOOL COrnXml::GetElementText(LPCTSTR strNodePath, COrnString &strText, DWORD dwIndexElement) {
  return GetElementTextAt(*this, ByXPath(strNodePath, dwIndexElement), strText);
}

BOOL COrnXml::GetElementText(LPCTSTR strNodePath, COrnString &strText) {
  return GetElementTextAt(*this, BySlashPath(strNodePath), strText);
}

BOOL COrnXml::SetElementText(LPCTSTR strNodePath, LPCTSTR strText, DWORD dwIndexElement,
                             BOOL bAutoSave) {
  return SetElementTextAt(*this, ByXPath(strNodePath, dwIndexElement), strText, bAutoSave);
}

BOOL COrnXml::SetElementText(LPCTSTR strNodePath, LPCTSTR strText, BOOL bAutoSave) {
  return SetElementTextAt(*this, BySlashPath(strNodePath), strText, bAutoSave);
}

BOOL COrnXml::AddElement(LPCTSTR strNodePath, LPCTSTR strElementName, DWORD dwIndexElement,
                         BOOL bAutoSave) {
  return AddElementAt(*this, ByXPath(strNodePath, dwIndexElement), strElementName, bAutoSave);
}

BOOL COrnXml::AddElement(LPCTSTR strNodePath, LPCTSTR strElementName, BOOL bAutoSave) {
  return AddElementAt(*this, BySlashPath(strNodePath), strElementName, bAutoSave);
}

BOOL COrnXml::RenameElement(LPCTSTR strNodePath, LPCTSTR strNewElementName, DWORD dwIndexElement,
                            BOOL bAutoSave) {
  return RenameElementAt(*this, ByXPath(strNodePath, dwIndexElement), strNewElementName, bAutoSave);
}

BOOL COrnXml::RenameElement(LPCTSTR strNodePath, LPCTSTR strNewElementName, BOOL bAutoSave) {
  return RenameElementAt(*this, BySlashPath(strNodePath), strNewElementName, bAutoSave);
}

BOOL COrnXml::DeleteElement(LPCTSTR strNodePath, DWORD dwIndexElement, BOOL bAutoSave) {
  return DeleteElementAt(*this, ByXPath(strNodePath, dwIndexElement), bAutoSave);
}

BOOL COrnXml::DeleteElement(LPCTSTR strNodePath, BOOL bAutoSave) {
  return DeleteElementAt(*this, BySlashPath(strNodePath), bAutoSave);
}
