// Element operations: read and replace an element's text, add, rename and
// delete elements. Each form adds its trace scope and addressing to one
// function per operation, which names the change.
#include "ElementContent.h"
#include "EngineAccess.h"
#include "NameBinding.h"
#include "OperationPattern.h"
#include "OrnXml.h"
#include "Trace.h"
#include "XmlHolders.h"

namespace {

BOOL ReadElementText(COrnXml &xml, const NodeAddress &address, COrnString &strText) {
  return ReadAddressed(xml, u"COrnXml::GetElementText m_bOpen = FALSE No XML Document open",
                       address, [&strText](xmlNodePtr pElement) {
                         const XmlCharHolder content(xmlNodeGetContent(pElement));
                         if (!content) {
                           strText.Empty();
                           return false;
                         }
                         EngineAccess::Text(content.get(), strText);
                         return true;
                       });
}

BOOL ReplaceElementText(COrnXml &xml, const NodeAddress &address, LPCTSTR strText, BOOL bAutoSave) {
  return ChangeAddressed(xml, u"COrnXml::SetElementText m_bOpen = FALSE No XML Document open",
                         address, {{strText, ArgumentKind::Content}}, bAutoSave,
                         [](xmlNodePtr pElement, const ChangeTexts &texts) {
                           std::string content;
                           if (!ElementContentFor(pElement->doc, texts[0].Text(), content))
                             return false;
                           xmlNodeSetContent(pElement,
                                             reinterpret_cast<const xmlChar *>(content.c_str()));
                           return true;
                         });
}

BOOL AppendElement(COrnXml &xml, const NodeAddress &address, LPCTSTR strElementName,
                   BOOL bAutoSave) {
  return ChangeAddressed(
      xml, u"COrnXml::AddElement m_bOpen = FALSE No XML Document open", address,
      {{strElementName, ArgumentKind::NewName}}, bAutoSave,
      [](xmlNodePtr pElement, const ChangeTexts &texts) {
        const std::optional<ornxml::BoundName> name =
            ornxml::BindNewName(pElement, texts[0].Text());
        if (!name) return false;
        XmlNodeHolder child(xmlNewNode(name->pNamespace, XmlText(name->strLocal)));
        if (!child || xmlAddChild(pElement, child.get()) == nullptr) return false;
        child.release();  // the document owns it now
        return true;
      });
}

BOOL RenameElementAt(COrnXml &xml, const NodeAddress &address, LPCTSTR strNewElementName,
                     BOOL bAutoSave) {
  return ChangeAddressed(xml, u"COrnXml::RenameElement m_bOpen = FALSE No XML Document open",
                         address, {{strNewElementName, ArgumentKind::NewName}}, bAutoSave,
                         [](xmlNodePtr pElement, const ChangeTexts &texts) {
                           const std::optional<ornxml::BoundName> name =
                               ornxml::BindNewName(pElement, texts[0].Text());
                           if (!name) return false;
                           // A name without prefix keeps the element's namespace, prefix and all.
                           if (name->pNamespace != nullptr) xmlSetNs(pElement, name->pNamespace);
                           xmlNodeSetName(pElement, XmlText(name->strLocal));
                           return true;
                         });
}

BOOL RemoveElement(COrnXml &xml, const NodeAddress &address, BOOL bAutoSave) {
  return ChangeAddressed(xml, u"COrnXml::DeleteElement m_bOpen = FALSE No XML Document open",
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
  return RenameElementAt(*this, ByXPath(strNodePath, dwIndexElement), strNewElementName, bAutoSave);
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
