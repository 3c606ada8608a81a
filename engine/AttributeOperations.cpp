// Attribute operations: read a value, set, add, rename and delete attributes.
// A name designates an attribute by one rule for all of them: "prefix:local"
// the attribute with that local name in the namespace the prefix has on the
// element, a name without prefix the attribute of that name in no namespace.
// Changes hold to that rule; reading then falls back to the classic one, the
// first attribute whose local name equals the name ignoring case, so that
// existing callers find xml:lang as "lang".
#include "AttributeText.h"
#include "NameBinding.h"
#include "OperationPattern.h"
#include "OrnXml.h"
#include "XmlHolders.h"

namespace {

using ornxml::BoundName;


// The attribute that strName designates on pElement for reading: the one so
// named, else the first whose local name equals strName ignoring case.
xmlAttrPtr AttributeToRead(xmlNodePtr pElement, const COrnString &strName) {
  const BoundName name = ornxml::BindExistingName(pElement, strName.ToUtf8());
  for (xmlAttrPtr pAttr = pElement->properties; pAttr != nullptr; pAttr = pAttr->next)
    if (ornxml::AttributeHasName(pAttr, name)) return pAttr;
  const WantedName wanted(strName);
  for (xmlAttrPtr pAttr = pElement->properties; pAttr != nullptr; pAttr = pAttr->next)
    if (wanted.Matches(pAttr->name)) return pAttr;
  return nullptr;
}

BOOL ReadAttributAt(COrnXml &xml, const NodeAddress &address, const COrnString &strAttributName,
                    COrnString &strValue) {
  const TraceScope trace =
      EnterOperation(kReadAttribut, address, static_cast<LPCTSTR>(strAttributName));
  return ReadAddressed(xml, kReadAttribut, address, [&](xmlNodePtr pElement) {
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

// AddAttribute makes the same change as SetAttributeValue, traced under its
// own texts.
BOOL SetAttributeValueAt(COrnXml &xml, const NodeAddress &address, LPCTSTR strName,
                         LPCTSTR strValue, BOOL bAutoSave,
                         const OperationTexts &operation = kSetAttributeValue) {
  const TraceScope trace = EnterOperation(operation, address, strName, strValue);
  return ChangeAddressed(xml, operation, address,
                         {{strName, ArgumentKind::NewName}, {strValue, ArgumentKind::Content}},
                         bAutoSave, [](xmlNodePtr pElement, const ChangeTexts &texts) {
                           return SetNamedAttribute(pElement, texts[0].Text(), texts[1].Xml());
                         });
}

// The value is read as libxml2 reads it, a default from the document's DTD
// included, so that renaming such an attribute makes it present.
BOOL RenameAttributeAt(COrnXml &xml, const NodeAddress &address, LPCTSTR strOldName,
                       LPCTSTR strNewName, BOOL bAutoSave) {
  const TraceScope trace = EnterOperation(kRenameAttribute, address, strOldName, strNewName);
  return ChangeAddressed(
      xml, kRenameAttribute, address,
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

BOOL DeleteAttributeAt(COrnXml &xml, const NodeAddress &address, LPCTSTR strName, BOOL bAutoSave) {
  const TraceScope trace = EnterOperation(kDeleteAttribute, address, strName);
  return ChangeAddressed(xml, kDeleteAttribute, address, {{strName, ArgumentKind::Lookup}},
                         bAutoSave, [](xmlNodePtr pElement, const ChangeTexts &texts) {
                           const BoundName name =
                               ornxml::BindExistingName(pElement, texts[0].Text());
                           xmlUnsetNsProp(pElement, name.pNamespace, XmlText(name.strLocal));
                           return true;
                         });
}

}  // namespace

BOOL COrnXml::ReadAttribut(COrnString strNodePath, COrnString strAttributName, COrnString &strValue,
                           DWORD dwIndexElement) {
  return ReadAttributAt(*this, ByXPath(strNodePath, dwIndexElement), strAttributName, strValue);
}

BOOL COrnXml::ReadAttribut(COrnString strNodePath, COrnString strAttributName,
                           COrnString &strValue) {
  return ReadAttributAt(*this, BySlashPath(strNodePath), strAttributName, strValue);
}

BOOL COrnXml::SetAttributeValue(LPCTSTR strNodePath, LPCTSTR strAttibuteName, LPCTSTR strValue,
                                DWORD dwIndexElement, BOOL bAutoSave) {
  return SetAttributeValueAt(*this, ByXPath(strNodePath, dwIndexElement), strAttibuteName, strValue,
                             bAutoSave);
}

BOOL COrnXml::SetAttributeValue(LPCTSTR strNodePath, LPCTSTR strAttibuteName, LPCTSTR strValue,
                                BOOL bAutoSave) {
  return SetAttributeValueAt(*this, BySlashPath(strNodePath), strAttibuteName, strValue, bAutoSave);
}

BOOL COrnXml::AddAttribute(LPCTSTR strNodePath, LPCTSTR strAttibuteName, LPCTSTR strValue,
                           DWORD dwIndexElement, BOOL bAutoSave) {
  return SetAttributeValueAt(*this, ByXPath(strNodePath, dwIndexElement), strAttibuteName, strValue,
                             bAutoSave, kAddAttribute);
}

BOOL COrnXml::AddAttribute(LPCTSTR strNodePath, LPCTSTR strAttibuteName, LPCTSTR strValue,
                           BOOL bAutoSave) {
  return SetAttributeValueAt(*this, BySlashPath(strNodePath), strAttibuteName, strValue, bAutoSave,
                             kAddAttribute);
}

BOOL COrnXml::RenameAttribute(LPCTSTR strNodePath, LPCTSTR strOldAttributeName,
                              LPCTSTR strNewAttributeName, DWORD dwIndexElement, BOOL bAutoSave) {
  return RenameAttributeAt(*this, ByXPath(strNodePath, dwIndexElement), strOldAttributeName,
                           strNewAttributeName, bAutoSave);
}

BOOL COrnXml::RenameAttribute(LPCTSTR strNodePath, LPCTSTR strOldAttributeName,
                              LPCTSTR strNewAttributeName, BOOL bAutoSave) {
  return RenameAttributeAt(*this, BySlashPath(strNodePath), strOldAttributeName,
                           strNewAttributeName, bAutoSave);
}

BOOL COrnXml::DeleteAttribute(LPCTSTR strNodePath, LPCTSTR strAttributeName, DWORD dwIndexElement,
                              BOOL bAutoSave) {
  return DeleteAttributeAt(*this, ByXPath(strNodePath, dwIndexElement), strAttributeName,
                           bAutoSave);
}

BOOL COrnXml::DeleteAttribute(LPCTSTR strNodePath, LPCTSTR strAttributeName, BOOL bAutoSave) {
  return DeleteAttributeAt(*this, BySlashPath(strNodePath), strAttributeName, bAutoSave);
}
