// Element operations on the pugixml tree, under the shared texts and patterns.
#include "ElementContent.h"
#include "PugiPattern.h"
#include "PugiTree.h"

namespace {

// Appends the text of the node and all its descendants, as libxml2's
// xmlNodeGetContent joins them.
void AppendContent(pugi::xml_node node, std::string &strText) {
  // Children are visited in document order: text and CDATA add their value, elements recurse, and
  // comments and processing instructions add nothing. For example, <a>x<b>y<!--c--></b>z</a> gives
  // "xyz".
  for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
    switch (child.type()) {
      case pugi::node_pcdata:
      case pugi::node_cdata:
        strText += child.value();
        break;
      case pugi::node_element:
        AppendContent(child, strText);
        break;
      default:
        break;
    }
  }
}

// The element's full name after a rename to strName: a name without prefix
// keeps the element's prefix, as libxml2 keeps its namespace. std::nullopt
// for a prefix not declared on the element.
std::optional<std::string> RenamedName(pugi::xml_node element, const std::string &strName) {
  // BindNewName rejects only a prefixed name whose prefix has no binding in the element's scope,
  // ancestors included, so an unknown prefix fails before any change is made.
  if (!pugitree::BindNewName(element, strName)) return std::nullopt;
  const std::string prefix = pugitree::PrefixOf(element.name());
  // For example, renaming "x:old" to "new" gives "x:new", renaming it to "y:new" gives "y:new",
  // and renaming the unprefixed "old" to "new" gives "new".
  if (pugitree::PrefixOf(strName.c_str()).empty() && !prefix.empty()) return prefix + ":" + strName;
  return strName;
}

BOOL GetElementTextAt(COrnPugiXml &xml, const NodeAddress &address, COrnString &strText) {
  const TraceScope trace = EnterOperation(kGetElementText, address);
  // The lambda never fails itself, so any FALSE comes from ReadAddressed's own steps. The text is
  // gathered as UTF-8 and converted to strText once.
  return ReadAddressed(xml, kGetElementText, address, [&strText](pugi::xml_node element) {
    std::string text;
    AppendContent(element, text);
    // pugixml's char text is passed as xmlChar, the byte type the shared conversion takes.
    XmlTextToString(reinterpret_cast<const xmlChar *>(text.c_str()), strText);
    return true;
  });
}

BOOL SetElementTextAt(COrnPugiXml &xml, const NodeAddress &address, LPCTSTR strText,
                      BOOL bAutoSave) {
  const TraceScope trace = EnterOperation(kSetElementText, address, strText);
  // texts[0] is strText in the form ChangeAddressed prepares it as content.
  return ChangeAddressed(xml, kSetElementText, address, {{strText, ArgumentKind::Content}},
                         bAutoSave, [&xml](pugi::xml_node element, const ChangeTexts &texts) {
                           std::string text;
                           // Converting with the document's declared entities comes before any
                           // removal, so a text that fails to convert leaves the element
                           // unchanged.
                           if (!ElementTextFor(texts[0].Text(), xml.Entities(), text))
                             return false;
                           while (element.first_child()) element.remove_child(element.first_child());
                           // Every child, element children included, has already been removed. An
                           // empty text therefore leaves the element with no children at all,
                           // instead of an empty text node.
                           if (!text.empty())
                             element.append_child(pugi::node_pcdata).set_value(text.c_str());
                           return true;
                         });
}

BOOL AddElementAt(COrnPugiXml &xml, const NodeAddress &address, LPCTSTR strElementName,
                  BOOL bAutoSave) {
  const TraceScope trace = EnterOperation(kAddElement, address, strElementName);
  return ChangeAddressed(xml, kAddElement, address, {{strElementName, ArgumentKind::NewName}},
                         bAutoSave, [](pugi::xml_node element, const ChangeTexts &texts) {
                           // A prefixed name must be bound in scope of the parent element. The
                           // child is appended last under the name as given, and no xmlns
                           // attribute is added.
                           if (!pugitree::BindNewName(element, texts[0].Text())) return false;
                           // append_child returns an empty node when it cannot add one, and that
                           // becomes FALSE.
                           return !element.append_child(texts[0].Chars()).empty();
                         });
}

BOOL RenameElementAt(COrnPugiXml &xml, const NodeAddress &address, LPCTSTR strNewElementName,
                     BOOL bAutoSave) {
  const TraceScope trace = EnterOperation(kRenameElement, address, strNewElementName);
  return ChangeAddressed(xml, kRenameElement, address,
                         {{strNewElementName, ArgumentKind::NewName}}, bAutoSave,
                         [](pugi::xml_node element, const ChangeTexts &texts) {
                           const std::optional<std::string> name =
                               RenamedName(element, texts[0].Text());
                           // A rejected name short-circuits, so set_name is called only with a
                           // bound name.
                           return name && element.set_name(name->c_str());
                         });
}

BOOL DeleteElementAt(COrnPugiXml &xml, const NodeAddress &address, BOOL bAutoSave) {
  const TraceScope trace = EnterOperation(kDeleteElement, address);
  return ChangeAddressed(xml, kDeleteElement, address, {}, bAutoSave,
                         [](pugi::xml_node element, const ChangeTexts &) {
                           // The element leaves with its whole subtree, and remove_child's result
                           // is the operation's result.
                           return element.parent().remove_child(element);
                         });
}

}  // namespace

// Each public member comes in two forms. With dwIndexElement, the path goes through ByXPath
// together with the index; without it, the path is a slash path. Both forms end in the same helper
// above.
BOOL COrnPugiXml::GetElementText(LPCTSTR strNodePath, COrnString &strText, DWORD dwIndexElement) {
  return GetElementTextAt(*this, ByXPath(strNodePath, dwIndexElement), strText);
}

BOOL COrnPugiXml::GetElementText(LPCTSTR strNodePath, COrnString &strText) {
  return GetElementTextAt(*this, BySlashPath(strNodePath), strText);
}

BOOL COrnPugiXml::SetElementText(LPCTSTR strNodePath, LPCTSTR strText, DWORD dwIndexElement,
                                 BOOL bAutoSave) {
  return SetElementTextAt(*this, ByXPath(strNodePath, dwIndexElement), strText, bAutoSave);
}

BOOL COrnPugiXml::SetElementText(LPCTSTR strNodePath, LPCTSTR strText, BOOL bAutoSave) {
  return SetElementTextAt(*this, BySlashPath(strNodePath), strText, bAutoSave);
}

BOOL COrnPugiXml::AddElement(LPCTSTR strNodePath, LPCTSTR strElementName, DWORD dwIndexElement,
                             BOOL bAutoSave) {
  return AddElementAt(*this, ByXPath(strNodePath, dwIndexElement), strElementName, bAutoSave);
}

BOOL COrnPugiXml::AddElement(LPCTSTR strNodePath, LPCTSTR strElementName, BOOL bAutoSave) {
  return AddElementAt(*this, BySlashPath(strNodePath), strElementName, bAutoSave);
}

BOOL COrnPugiXml::RenameElement(LPCTSTR strNodePath, LPCTSTR strNewElementName,
                                DWORD dwIndexElement, BOOL bAutoSave) {
  return RenameElementAt(*this, ByXPath(strNodePath, dwIndexElement), strNewElementName,
                         bAutoSave);
}

BOOL COrnPugiXml::RenameElement(LPCTSTR strNodePath, LPCTSTR strNewElementName, BOOL bAutoSave) {
  return RenameElementAt(*this, BySlashPath(strNodePath), strNewElementName, bAutoSave);
}

BOOL COrnPugiXml::DeleteElement(LPCTSTR strNodePath, DWORD dwIndexElement, BOOL bAutoSave) {
  return DeleteElementAt(*this, ByXPath(strNodePath, dwIndexElement), bAutoSave);
}

BOOL COrnPugiXml::DeleteElement(LPCTSTR strNodePath, BOOL bAutoSave) {
  return DeleteElementAt(*this, BySlashPath(strNodePath), bAutoSave);
}
