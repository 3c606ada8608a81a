// Element operations: read and replace an element's text, add, rename and
// delete elements. Each form adds its trace scope and addressing to one
// function per operation, which names the change.
#include "ElementContent.h"
#include "OrnXml.h"
#include "Trace.h"
#include "TreeAccess.h"
#include "XmlHolders.h"

namespace {

// A prefixed name whose prefix is declared where the element stands: its
// namespace and local name, so that the element reads the same once saved and
// read again. nullptr for an unprefixed name or an undeclared prefix.
xmlNsPtr DeclaredNamespaceOf(xmlNodePtr pScope, const std::string &strName, std::string &strLocal) {
  const size_t colon = strName.find(':');
  if (colon == std::string::npos) return nullptr;
  const std::string prefix = strName.substr(0, colon);
  xmlNsPtr pNamespace =
      xmlSearchNs(pScope->doc, pScope, reinterpret_cast<const xmlChar *>(prefix.c_str()));
  if (pNamespace != nullptr) strLocal = strName.substr(colon + 1);
  return pNamespace;
}

const xmlChar *Xml(const std::string &strText) {
  return reinterpret_cast<const xmlChar *>(strText.c_str());
}

BOOL ReadElementText(COrnXml &xml, const NodeAddress &address, COrnString &strText) {
  return TreeAccess::Read(
      xml, u"COrnXml::GetElementText m_bOpen = FALSE No XML Document open", address,
      [&strText](xmlNodePtr pElement) {
        const XmlCharHolder content(xmlNodeGetContent(pElement));
        if (!content) {
          strText.Empty();
          return false;
        }
        TreeAccess::Text(content.get(), strText);
        return true;
      });
}

BOOL ReplaceElementText(COrnXml &xml, const NodeAddress &address, LPCTSTR strText,
                        BOOL bAutoSave) {
  return TreeAccess::Modify(
      xml, u"COrnXml::SetElementText m_bOpen = FALSE No XML Document open", address,
      {{strText, ArgumentKind::Content}}, bAutoSave,
      [](xmlNodePtr pElement, const ChangeTexts &texts) {
        std::string content;
        if (!ElementContentFor(pElement->doc, texts[0].Text(), content)) return false;
        xmlNodeSetContent(pElement, reinterpret_cast<const xmlChar *>(content.c_str()));
        return true;
      });
}

BOOL AppendElement(COrnXml &xml, const NodeAddress &address, LPCTSTR strElementName,
                   BOOL bAutoSave) {
  return TreeAccess::Modify(
      xml, u"COrnXml::AddElement m_bOpen = FALSE No XML Document open", address,
      {{strElementName, ArgumentKind::NewName}}, bAutoSave,
      [](xmlNodePtr pElement, const ChangeTexts &texts) {
        std::string local;
        xmlNsPtr pNamespace = DeclaredNamespaceOf(pElement, texts[0].Text(), local);
        XmlNodeHolder child(pNamespace != nullptr ? xmlNewNode(pNamespace, Xml(local))
                                                  : xmlNewNode(nullptr, texts[0].Xml()));
        if (!child || xmlAddChild(pElement, child.get()) == nullptr) return false;
        child.release();  // the document owns it now
        return true;
      });
}

BOOL RenameElementAt(COrnXml &xml, const NodeAddress &address, LPCTSTR strNewElementName,
                     BOOL bAutoSave) {
  return TreeAccess::Modify(
      xml, u"COrnXml::RenameElement m_bOpen = FALSE No XML Document open", address,
      {{strNewElementName, ArgumentKind::NewName}}, bAutoSave,
      [](xmlNodePtr pElement, const ChangeTexts &texts) {
        std::string local;
        if (xmlNsPtr pNamespace = DeclaredNamespaceOf(pElement, texts[0].Text(), local)) {
          xmlSetNs(pElement, pNamespace);
          xmlNodeSetName(pElement, Xml(local));
          return true;
        }
        // An element written with a prefix keeps it: an undeclared prefix in
        // the new name would give it two.
        const bool bPrefixed = pElement->ns != nullptr && pElement->ns->prefix != nullptr;
        if (bPrefixed && texts[0].Text().find(':') != std::string::npos) return false;
        xmlNodeSetName(pElement, texts[0].Xml());
        return true;
      });
}

BOOL RemoveElement(COrnXml &xml, const NodeAddress &address, BOOL bAutoSave) {
  return TreeAccess::Modify(xml, u"COrnXml::DeleteElement m_bOpen = FALSE No XML Document open",
                            address, {}, bAutoSave, [](xmlNodePtr pElement, const ChangeTexts &) {
                              xmlUnlinkNode(pElement);
                              xmlFreeNode(pElement);
                              return true;
                            });
}

constexpr LPCTSTR kGetElementTextExit = u"BOOL COrnXml::GetElementText(...)";
constexpr LPCTSTR kSetElementTextExit = u"BOOL COrnXml::SetElementText(...)";
constexpr LPCTSTR kAddElementExit = u"BOOL COrnXml::AddElement(...)";
constexpr LPCTSTR kRenameElementExit = u"BOOL COrnXml::RenameElement(...)";
constexpr LPCTSTR kDeleteElementExit = u"BOOL COrnXml::DeleteElement(...)";

}  // namespace

BOOL COrnXml::GetElementText(LPCTSTR strNodePath, COrnString &strText, DWORD dwIndexElement) {
  TraceScope trace(kGetElementTextExit,
                   u"BOOL COrnXml::GetElementText(LPCTSTR strNodePath = %s,COrnString& strText, "
                   u"DWORD dwIndexElement = %d)",
                   strNodePath, dwIndexElement);
  return ReadElementText(*this, ByXPath(strNodePath, dwIndexElement), strText);
}

BOOL COrnXml::GetElementText(LPCTSTR strNodePath, COrnString &strText) {
  TraceScope trace(kGetElementTextExit,
                   u"BOOL COrnXml::GetElementText(LPCTSTR strNodePath = %s,COrnString& strText)",
                   strNodePath);
  return ReadElementText(*this, BySlashPath(strNodePath), strText);
}

BOOL COrnXml::SetElementText(LPCTSTR strNodePath, LPCTSTR strText, DWORD dwIndexElement,
                             BOOL bAutoSave) {
  TraceScope trace(kSetElementTextExit,
                   u"BOOL COrnXml::SetElementText(LPCTSTR strNodePath = %s,LPCTSTR strText = "
                   u"%s,DWORD dwIndexElement = %d,BOOL bAutoSave/* = FALSE*/)",
                   strNodePath, strText, dwIndexElement);
  return ReplaceElementText(*this, ByXPath(strNodePath, dwIndexElement), strText, bAutoSave);
}

BOOL COrnXml::SetElementText(LPCTSTR strNodePath, LPCTSTR strText, BOOL bAutoSave) {
  TraceScope trace(kSetElementTextExit,
                   u"BOOL COrnXml::SetElementText(LPCTSTR strNodePath = %s,LPCTSTR strText = "
                   u"%s,BOOL bAutoSave/* = FALSE*/)",
                   strNodePath, strText);
  return ReplaceElementText(*this, BySlashPath(strNodePath), strText, bAutoSave);
}

BOOL COrnXml::AddElement(LPCTSTR strNodePath, LPCTSTR strElementName, DWORD dwIndexElement,
                         BOOL bAutoSave) {
  TraceScope trace(kAddElementExit,
                   u"BOOL COrnXml::AddElement(LPCTSTR strNodePath = %s,LPCTSTR strElementName = "
                   u"%s,DWORD dwIndexElement = %d,BOOL bAutoSave/* = FALSE*/)",
                   strNodePath, strElementName, dwIndexElement);
  return AppendElement(*this, ByXPath(strNodePath, dwIndexElement), strElementName, bAutoSave);
}

BOOL COrnXml::AddElement(LPCTSTR strNodePath, LPCTSTR strElementName, BOOL bAutoSave) {
  TraceScope trace(kAddElementExit,
                   u"BOOL COrnXml::AddElement(LPCTSTR strNodePath = %s,LPCTSTR strElementName = "
                   u"%s,BOOL bAutoSave/* = FALSE*/)",
                   strNodePath, strElementName);
  return AppendElement(*this, BySlashPath(strNodePath), strElementName, bAutoSave);
}

BOOL COrnXml::RenameElement(LPCTSTR strNodePath, LPCTSTR strNewElementName, DWORD dwIndexElement,
                            BOOL bAutoSave) {
  TraceScope trace(kRenameElementExit,
                   u"BOOL COrnXml::RenameElement(LPCTSTR strNodePath = %s,LPCTSTR "
                   u"strNewElementName = %s,DWORD dwIndexElement = %d,BOOL bAutoSave/* = FALSE*/)",
                   strNodePath, strNewElementName, dwIndexElement);
  return RenameElementAt(*this, ByXPath(strNodePath, dwIndexElement), strNewElementName,
                         bAutoSave);
}

BOOL COrnXml::RenameElement(LPCTSTR strNodePath, LPCTSTR strNewElementName, BOOL bAutoSave) {
  TraceScope trace(kRenameElementExit,
                   u"BOOL COrnXml::RenameElement(LPCTSTR strNodePath=%s,LPCTSTR "
                   u"strNewElementName=%s,BOOL bAutoSave/* = FALSE*/)",
                   strNodePath, strNewElementName);
  return RenameElementAt(*this, BySlashPath(strNodePath), strNewElementName, bAutoSave);
}

BOOL COrnXml::DeleteElement(LPCTSTR strNodePath, DWORD dwIndexElement, BOOL bAutoSave) {
  TraceScope trace(kDeleteElementExit,
                   u"BOOL COrnXml::DeleteElement(LPCTSTR strNodePath = %s,DWORD dwIndexElement = "
                   u"%d,BOOL bAutoSave/* = FALSE*/)",
                   strNodePath, dwIndexElement);
  return RemoveElement(*this, ByXPath(strNodePath, dwIndexElement), bAutoSave);
}

BOOL COrnXml::DeleteElement(LPCTSTR strNodePath, BOOL bAutoSave) {
  TraceScope trace(kDeleteElementExit,
                   u"BOOL COrnXml::DeleteElement(LPCTSTR strNodePath = %s,BOOL bAutoSave/* = "
                   u"FALSE*/)",
                   strNodePath);
  return RemoveElement(*this, BySlashPath(strNodePath), bAutoSave);
}
