// Attribute operations: read a value, set, add, rename and delete attributes.
// A name designates an attribute by one rule for all of them: "prefix:local"
// the attribute with that local name in the namespace the prefix has on the
// element, a name without prefix the attribute of that name in no namespace
// (never one that has a prefix in the document). Changes match the local name
// exactly; reading falls back to a local name that differs only in case.
#include "AttributeText.h"
#include "NameBinding.h"
#include "OperationPattern.h"
#include "OrnXml.h"
#include "Trace.h"
#include "XmlHolders.h"

namespace {

using ornxml::BoundName;

// The attribute that strName designates on pElement for reading: exactly so
// named, else the first in the same namespace whose name differs only in case.
xmlAttrPtr AttributeToRead(xmlNodePtr pElement, const COrnString &strName) {
  const BoundName name = ornxml::BindExistingName(pElement, strName.ToUtf8());
  for (xmlAttrPtr pAttr = pElement->properties; pAttr != nullptr; pAttr = pAttr->next)
    if (ornxml::AttributeHasName(pAttr, name)) return pAttr;
  const COrnString strLocal = COrnString::FromUtf8(name.strLocal.c_str());
  for (xmlAttrPtr pAttr = pElement->properties; pAttr != nullptr; pAttr = pAttr->next)
    if (ornxml::SameNamespace(pAttr->ns, name.pNamespace) && NameMatches(pAttr->name, strLocal))
      return pAttr;
  return nullptr;
}

BOOL ReadAttributeValue(COrnXml &xml, const NodeAddress &address, const COrnString &strAttributName,
                        COrnString &strValue) {
  return ReadAddressed(xml, u"COrnXml::ReadAttribut m_bOpen = FALSE No XML Document open", address,
                       [&](xmlNodePtr pElement) {
                         const xmlAttrPtr pAttr = AttributeToRead(pElement, strAttributName);
                         if (pAttr == nullptr) return false;
                         AttributeValue(pAttr, strValue);
                         return true;
                       });
}

// Sets the value of the attribute the name designates, appending it when the
// element has none; false for a prefix not declared on the element.
bool SetNamedAttribute(xmlNodePtr pElement, const std::string &strName, const xmlChar *pValue) {
  const std::optional<BoundName> name = ornxml::BindNewName(pElement, strName);
  return name &&
         xmlSetNsProp(pElement, name->pNamespace, XmlText(name->strLocal), pValue) != nullptr;
}

// SetAttributeValue and AddAttribute make the same change under their own texts.
BOOL StoreAttribute(COrnXml &xml, LPCTSTR strNotOpenError, const NodeAddress &address,
                    LPCTSTR strName, LPCTSTR strValue, BOOL bAutoSave) {
  return ChangeAddressed(xml, strNotOpenError, address,
                         {{strName, ArgumentKind::NewName}, {strValue, ArgumentKind::Content}},
                         bAutoSave, [](xmlNodePtr pElement, const ChangeTexts &texts) {
                           return SetNamedAttribute(pElement, texts[0].Text(), texts[1].Xml());
                         });
}

// The value is read as libxml2 reads it, a default from the document's DTD
// included, so that renaming such an attribute makes it present.
BOOL RenameAttributeAt(COrnXml &xml, const NodeAddress &address, LPCTSTR strOldName,
                       LPCTSTR strNewName, BOOL bAutoSave) {
  return ChangeAddressed(
      xml, u"COrnXml::RenameAttribute m_bOpen = FALSE No XML Document open", address,
      {{strOldName, ArgumentKind::Lookup}, {strNewName, ArgumentKind::NewName}}, bAutoSave,
      [](xmlNodePtr pElement, const ChangeTexts &texts) {
        const BoundName oldName = ornxml::BindExistingName(pElement, texts[0].Text());
        const XmlCharHolder value(
            xmlGetNsProp(pElement, XmlText(oldName.strLocal), ornxml::NamespaceName(oldName)));
        const std::optional<BoundName> newName = ornxml::BindNewName(pElement, texts[1].Text());
        if (!value || !newName) return false;
        if (ornxml::SameNamespace(oldName.pNamespace, newName->pNamespace) &&
            oldName.strLocal == newName->strLocal)
          return true;  // already so named
        xmlSetNsProp(pElement, newName->pNamespace, XmlText(newName->strLocal), value.get());
        xmlUnsetNsProp(pElement, oldName.pNamespace, XmlText(oldName.strLocal));
        return true;
      });
}

BOOL RemoveAttribute(COrnXml &xml, const NodeAddress &address, LPCTSTR strName, BOOL bAutoSave) {
  return ChangeAddressed(xml, u"COrnXml::DeleteAttribute m_bOpen = FALSE No XML Document open",
                         address, {{strName, ArgumentKind::Lookup}}, bAutoSave,
                         [](xmlNodePtr pElement, const ChangeTexts &texts) {
                           const BoundName name =
                               ornxml::BindExistingName(pElement, texts[0].Text());
                           xmlUnsetNsProp(pElement, name.pNamespace, XmlText(name.strLocal));
                           return true;
                         });
}

constexpr LPCTSTR kReadAttributExit = u"BOOL COrnXml::ReadAttribut(...)";
constexpr LPCTSTR kSetAttributeValueExit = u"BOOL COrnXml::SetAttributeValue(...)";
constexpr LPCTSTR kSetAttributeValueNotOpen =
    u"COrnXml::SetAttributeValue m_bOpen = FALSE No XML Document open";
constexpr LPCTSTR kAddAttributeExit = u"BOOL COrnXml::AddAttribute(...)";
constexpr LPCTSTR kAddAttributeNotOpen =
    u"COrnXml::AddAttribute m_bOpen = FALSE No XML Document open";
constexpr LPCTSTR kRenameAttributeExit = u"BOOL COrnXml::RenameAttribute(...)";
constexpr LPCTSTR kDeleteAttributeExit = u"BOOL COrnXml::DeleteAttribute(...)";

}  // namespace

BOOL COrnXml::ReadAttribut(COrnString strNodePath, COrnString strAttributName, COrnString &strValue,
                           DWORD dwIndexElement) {
  TraceScope trace(kReadAttributExit,
                   u"BOOL COrnXml::ReadAttribut(COrnString strNodePath = %s, COrnString "
                   u"strAttributName = %s, COrnString& strValue, DWORD dwIndexElement = %d)",
                   static_cast<LPCTSTR>(strNodePath), static_cast<LPCTSTR>(strAttributName),
                   dwIndexElement);
  return ReadAttributeValue(*this, ByXPath(strNodePath, dwIndexElement), strAttributName, strValue);
}

BOOL COrnXml::ReadAttribut(COrnString strNodePath, COrnString strAttributName,
                           COrnString &strValue) {
  TraceScope trace(kReadAttributExit,
                   u"BOOL COrnXml::ReadAttribut(COrnString strNodePath = %s, COrnString "
                   u"strAttributName = %s, COrnString& strValue)",
                   static_cast<LPCTSTR>(strNodePath), static_cast<LPCTSTR>(strAttributName));
  return ReadAttributeValue(*this, BySlashPath(strNodePath), strAttributName, strValue);
}

BOOL COrnXml::SetAttributeValue(LPCTSTR strNodePath, LPCTSTR strAttibuteName, LPCTSTR strValue,
                                DWORD dwIndexElement, BOOL bAutoSave) {
  TraceScope trace(kSetAttributeValueExit,
                   u"BOOL COrnXml::SetAttributeValue(LPCTSTR strNodePath = %s, LPCTSTR "
                   u"strAttibuteName = %s, LPCTSTR strValue = %s,DWORD dwIndexElement = %d,BOOL "
                   u"bAutoSave/* = FALSE*/)",
                   strNodePath, strAttibuteName, strValue, dwIndexElement);
  return StoreAttribute(*this, kSetAttributeValueNotOpen, ByXPath(strNodePath, dwIndexElement),
                        strAttibuteName, strValue, bAutoSave);
}

BOOL COrnXml::SetAttributeValue(LPCTSTR strNodePath, LPCTSTR strAttibuteName, LPCTSTR strValue,
                                BOOL bAutoSave) {
  TraceScope trace(kSetAttributeValueExit,
                   u"BOOL COrnXml::SetAttributeValue(LPCTSTR strNodePath = %s, LPCTSTR "
                   u"strAttibuteName = %s, LPCTSTR strValue = %s,BOOL bAutoSave/* = FALSE*/)",
                   strNodePath, strAttibuteName, strValue);
  return StoreAttribute(*this, kSetAttributeValueNotOpen, BySlashPath(strNodePath), strAttibuteName,
                        strValue, bAutoSave);
}

BOOL COrnXml::AddAttribute(LPCTSTR strNodePath, LPCTSTR strAttibuteName, LPCTSTR strValue,
                           DWORD dwIndexElement, BOOL bAutoSave) {
  TraceScope trace(kAddAttributeExit,
                   u"BOOL COrnXml::AddAttribute(LPCTSTR strNodePath = %s, LPCTSTR "
                   u"strAttibuteName = %s, LPCTSTR strValue = %s,DWORD dwIndexElement = %d,BOOL "
                   u"bAutoSave/* = FALSE*/)",
                   strNodePath, strAttibuteName, strValue, dwIndexElement);
  return StoreAttribute(*this, kAddAttributeNotOpen, ByXPath(strNodePath, dwIndexElement),
                        strAttibuteName, strValue, bAutoSave);
}

BOOL COrnXml::AddAttribute(LPCTSTR strNodePath, LPCTSTR strAttibuteName, LPCTSTR strValue,
                           BOOL bAutoSave) {
  TraceScope trace(kAddAttributeExit,
                   u"BOOL COrnXml::AddAttribute(LPCTSTR strNodePath = %s, LPCTSTR "
                   u"strAttibuteName = %s, LPCTSTR strValue = %s,BOOL bAutoSave/* = FALSE*/)",
                   strNodePath, strAttibuteName, strValue);
  return StoreAttribute(*this, kAddAttributeNotOpen, BySlashPath(strNodePath), strAttibuteName,
                        strValue, bAutoSave);
}

BOOL COrnXml::RenameAttribute(LPCTSTR strNodePath, LPCTSTR strOldAttributeName,
                              LPCTSTR strNewAttributeName, DWORD dwIndexElement, BOOL bAutoSave) {
  TraceScope trace(kRenameAttributeExit,
                   u"BOOL COrnXml::RenameAttribute(LPCTSTR strNodePath = %s,LPCTSTR "
                   u"strOldAttributeName = %s,LPCTSTR strNewAttributeName = %s,DWORD "
                   u"dwIndexElement = %d,BOOL bAutoSave/* = FALSE*/)",
                   strNodePath, strOldAttributeName, strNewAttributeName, dwIndexElement);
  return RenameAttributeAt(*this, ByXPath(strNodePath, dwIndexElement), strOldAttributeName,
                           strNewAttributeName, bAutoSave);
}

BOOL COrnXml::RenameAttribute(LPCTSTR strNodePath, LPCTSTR strOldAttributeName,
                              LPCTSTR strNewAttributeName, BOOL bAutoSave) {
  TraceScope trace(kRenameAttributeExit,
                   u"BOOL COrnXml::RenameAttribute(LPCTSTR strNodePath = %s,LPCTSTR "
                   u"strOldAttributeName = %s,LPCTSTR strNewAttributeName = %s,BOOL bAutoSave/* "
                   u"= FALSE*/)",
                   strNodePath, strOldAttributeName, strNewAttributeName);
  return RenameAttributeAt(*this, BySlashPath(strNodePath), strOldAttributeName,
                           strNewAttributeName, bAutoSave);
}

BOOL COrnXml::DeleteAttribute(LPCTSTR strNodePath, LPCTSTR strAttributeName, DWORD dwIndexElement,
                              BOOL bAutoSave) {
  TraceScope trace(kDeleteAttributeExit,
                   u"BOOL COrnXml::DeleteAttribute(LPCTSTR strNodePath = %s, LPCTSTR "
                   u"strAttributeName = %s,DWORD dwIndexElement = %d,BOOL bAutoSave/* = FALSE*/)",
                   strNodePath, strAttributeName, dwIndexElement);
  return RemoveAttribute(*this, ByXPath(strNodePath, dwIndexElement), strAttributeName, bAutoSave);
}

BOOL COrnXml::DeleteAttribute(LPCTSTR strNodePath, LPCTSTR strAttributeName, BOOL bAutoSave) {
  TraceScope trace(kDeleteAttributeExit,
                   u"BOOL COrnXml::DeleteAttribute(LPCTSTR strNodePath = %s, LPCTSTR "
                   u"strAttributeName = %s,BOOL bAutoSave/* = FALSE*/)",
                   strNodePath, strAttributeName);
  return RemoveAttribute(*this, BySlashPath(strNodePath), strAttributeName, bAutoSave);
}
