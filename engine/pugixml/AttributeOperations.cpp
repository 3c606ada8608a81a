// Attribute operations on the pugixml tree, by the libxml2 engine's rule: a
// name designates the attribute of that local name in the namespace its
// prefix has on the element; reading falls back to the first attribute whose
// local name equals the name ignoring case. Namespace declarations are no
// attributes to any of them.
#include "PugiPattern.h"
#include "PugiTree.h"

namespace {

using pugitree::BoundName;

// The attribute that strName designates on the element for reading.
pugi::xml_attribute AttributeToRead(pugi::xml_node element, const COrnString &strName) {
  // First the exact rule: the name is bound through the element's namespace declarations, and the
  // attribute with that namespace and local name is taken.
  const pugi::xml_attribute named =
      pugitree::AttributeNamed(element, pugitree::BindExistingName(element, strName.ToUtf8()));
  if (named) return named;
  // The fallback runs only when the exact lookup finds nothing. It takes the first attribute that
  // IsListed admits and whose name matches ignoring case, in document order.
  const WantedName wanted(strName);
  for (pugi::xml_attribute attribute : element.attributes())
    if (PugiTree::IsListed(attribute) && pugitree::NameIs(element, attribute.name(), wanted))
      return attribute;
  // An empty handle makes the read fail.
  return pugi::xml_attribute();
}

// Shared by both ReadAttribut overloads. The trace scope opens first, so its exit line ends every
// return path.
BOOL ReadAttributAt(COrnPugiXml &xml, const NodeAddress &address,
                    const COrnString &strAttributName, COrnString &strValue) {
  const TraceScope trace =
      EnterOperation(kReadAttribut, address, static_cast<LPCTSTR>(strAttributName));
  return ReadAddressed(xml, kReadAttribut, address, [&](pugi::xml_node element) {
    const pugi::xml_attribute attribute = AttributeToRead(element, strAttributName);
    // A missing attribute gives FALSE and leaves strValue as it was.
    if (!attribute) return false;
    PugiTree::Value(attribute, strValue);
    return true;
  });
}

// Sets the value of the attribute the name designates, appending it when the
// element has none; false for a prefix not declared on the element.
bool SetNamedAttribute(pugi::xml_node element, const std::string &strName, const char *pValue) {
  // An undeclared prefix fails before anything is appended, so the element stays unchanged.
  const std::optional<BoundName> name = pugitree::BindNewName(element, strName);
  if (!name) return false;
  pugi::xml_attribute attribute = pugitree::AttributeNamed(element, *name);
  // The attribute is appended under the name as the caller wrote it, prefix included.
  if (!attribute) attribute = element.append_attribute(strName.c_str());
  return attribute.set_value(pValue);
}

// AddAttribute also runs this code, passing kAddAttribute, so the two differ only in their texts,
// and adding a name that already exists overwrites its value.
BOOL SetAttributeValueAt(COrnPugiXml &xml, const NodeAddress &address, LPCTSTR strName,
                         LPCTSTR strValue, BOOL bAutoSave,
                         const OperationTexts &operation = kSetAttributeValue) {
  const TraceScope trace = EnterOperation(operation, address, strName, strValue);
  // The name is checked as a new XML name and the value as content, so a forbidden name or
  // character is refused before the element is looked up.
  return ChangeAddressed(xml, operation, address,
                         {{strName, ArgumentKind::NewName}, {strValue, ArgumentKind::Content}},
                         bAutoSave, [](pugi::xml_node element, const ChangeTexts &texts) {
                           return SetNamedAttribute(element, texts[0].Text(), texts[1].Chars());
                         });
}

BOOL RenameAttributeAt(COrnPugiXml &xml, const NodeAddress &address, LPCTSTR strOldName,
                       LPCTSTR strNewName, BOOL bAutoSave) {
  const TraceScope trace = EnterOperation(kRenameAttribute, address, strOldName, strNewName);
  return ChangeAddressed(
      xml, kRenameAttribute, address,
      {{strOldName, ArgumentKind::Lookup}, {strNewName, ArgumentKind::NewName}}, bAutoSave,
      [](pugi::xml_node element, const ChangeTexts &texts) {
        const BoundName oldName = pugitree::BindExistingName(element, texts[0].Text());
        const pugi::xml_attribute old = pugitree::AttributeNamed(element, oldName);
        const std::optional<BoundName> newName = pugitree::BindNewName(element, texts[1].Text());
        // A missing old attribute or an undeclared new prefix fails with the element unchanged.
        if (!old || !newName) return false;
        // Equal namespace and local name count as done without a change, even under another
        // prefix: "a:x" to "b:x" when both prefixes bind one namespace.
        if (oldName.strNamespace == newName->strNamespace && oldName.strLocal == newName->strLocal)
          return true;  // already so named
        // The new attribute is written before the old one is removed. When the new name designates
        // an existing attribute, that attribute takes the value and the old one is still removed.
        // The result of SetNamedAttribute is ignored, so the rename counts as done either way.
        const std::string value = old.value();
        SetNamedAttribute(element, texts[1].Text(), value.c_str());
        element.remove_attribute(pugitree::AttributeNamed(element, oldName));
        return true;
      });
}

BOOL DeleteAttributeAt(COrnPugiXml &xml, const NodeAddress &address, LPCTSTR strName,
                       BOOL bAutoSave) {
  const TraceScope trace = EnterOperation(kDeleteAttribute, address, strName);
  return ChangeAddressed(xml, kDeleteAttribute, address, {{strName, ArgumentKind::Lookup}},
                         bAutoSave, [](pugi::xml_node element, const ChangeTexts &texts) {
                           // An absent attribute is no failure: once the element is found, the
                           // delete counts as done.
                           const pugi::xml_attribute attribute = pugitree::AttributeNamed(
                               element, pugitree::BindExistingName(element, texts[0].Text()));
                           if (attribute) element.remove_attribute(attribute);
                           return true;
                         });
}

}  // namespace

// Every public overload only chooses the addressing: with dwIndexElement by XPath, without it by
// slash path.
BOOL COrnPugiXml::ReadAttribut(COrnString strNodePath, COrnString strAttributName,
                               COrnString &strValue, DWORD dwIndexElement) {
  return ReadAttributAt(*this, ByXPath(strNodePath, dwIndexElement), strAttributName, strValue);
}

BOOL COrnPugiXml::ReadAttribut(COrnString strNodePath, COrnString strAttributName,
                               COrnString &strValue) {
  return ReadAttributAt(*this, BySlashPath(strNodePath), strAttributName, strValue);
}

BOOL COrnPugiXml::SetAttributeValue(LPCTSTR strNodePath, LPCTSTR strAttibuteName,
                                    LPCTSTR strValue, DWORD dwIndexElement, BOOL bAutoSave) {
  return SetAttributeValueAt(*this, ByXPath(strNodePath, dwIndexElement), strAttibuteName, strValue,
                             bAutoSave);
}

BOOL COrnPugiXml::SetAttributeValue(LPCTSTR strNodePath, LPCTSTR strAttibuteName,
                                    LPCTSTR strValue, BOOL bAutoSave) {
  return SetAttributeValueAt(*this, BySlashPath(strNodePath), strAttibuteName, strValue, bAutoSave);
}

BOOL COrnPugiXml::AddAttribute(LPCTSTR strNodePath, LPCTSTR strAttibuteName, LPCTSTR strValue,
                               DWORD dwIndexElement, BOOL bAutoSave) {
  return SetAttributeValueAt(*this, ByXPath(strNodePath, dwIndexElement), strAttibuteName, strValue,
                             bAutoSave, kAddAttribute);
}

BOOL COrnPugiXml::AddAttribute(LPCTSTR strNodePath, LPCTSTR strAttibuteName, LPCTSTR strValue,
                               BOOL bAutoSave) {
  return SetAttributeValueAt(*this, BySlashPath(strNodePath), strAttibuteName, strValue, bAutoSave,
                             kAddAttribute);
}

BOOL COrnPugiXml::RenameAttribute(LPCTSTR strNodePath, LPCTSTR strOldAttributeName,
                                  LPCTSTR strNewAttributeName, DWORD dwIndexElement,
                                  BOOL bAutoSave) {
  return RenameAttributeAt(*this, ByXPath(strNodePath, dwIndexElement), strOldAttributeName,
                           strNewAttributeName, bAutoSave);
}

BOOL COrnPugiXml::RenameAttribute(LPCTSTR strNodePath, LPCTSTR strOldAttributeName,
                                  LPCTSTR strNewAttributeName, BOOL bAutoSave) {
  return RenameAttributeAt(*this, BySlashPath(strNodePath), strOldAttributeName,
                           strNewAttributeName, bAutoSave);
}

BOOL COrnPugiXml::DeleteAttribute(LPCTSTR strNodePath, LPCTSTR strAttributeName,
                                  DWORD dwIndexElement, BOOL bAutoSave) {
  return DeleteAttributeAt(*this, ByXPath(strNodePath, dwIndexElement), strAttributeName,
                           bAutoSave);
}

BOOL COrnPugiXml::DeleteAttribute(LPCTSTR strNodePath, LPCTSTR strAttributeName,
                                  BOOL bAutoSave) {
  return DeleteAttributeAt(*this, BySlashPath(strNodePath), strAttributeName, bAutoSave);
}
