// Node addressing on the pugixml tree: the root element, the shared
// slash-path walk and the indexed forms through pugixml's XPath.
#include "PugiPattern.h"
#include "PugiTree.h"

namespace {

// The first element that the XPath location path selects with the index, in
// document order. An expression pugixml cannot compile selects nothing.
bool SelectElement(const pugi::xml_document &document, const COrnString &strPath,
                   DWORD dwIndexElement, pugi::xml_node &element) {
  const std::string expression = IndexedXPathExpression(strPath, dwIndexElement);
  try {
    const pugi::xpath_query query(expression.c_str());
    if (query.return_type() != pugi::xpath_type_node_set) return false;
    pugi::xpath_node_set nodes = query.evaluate_node_set(document);
    nodes.sort();
    for (const pugi::xpath_node &node : nodes) {
      if (node.node().type() == pugi::node_element) {
        element = node.node();
        return true;
      }
    }
  } catch (const pugi::xpath_exception &) {
  }
  return false;
}

}  // namespace

bool LocateElement(const pugi::xml_document &document, const NodeAddress &address,
                   pugi::xml_node &element) {
  COrnString strPath(address.strPath);
  if (address.bIndexed) return SelectElement(document, strPath, address.dwIndexElement, element);
  TraceScope trace(kFindNodeExit, kFindPathEntry, static_cast<LPCTSTR>(strPath));
  return FollowSlashPath<PugiTree>(document, strPath, element, std::nullopt);
}

bool ReachElement(COrnPugiXml &xml, const OperationTexts &operation, const NodeAddress &address,
                  std::initializer_list<ChangeArgument> arguments, pugi::xml_node &element) {
  return ReachAddressedElement(xml.IsOpen(), operation, address, arguments, element,
                               [&](pugi::xml_node &found) {
                                 return LocateElement(xml.Document(), address, found);
                               });
}

BOOL COrnPugiXml::GetRoot(COrnString &strRootName) {
  TraceScope trace(kGetRootExit, kGetRootNameEntry);
  if (!m_bOpen) {
    COrnLog::GetInstance()->AddError(kGetRootNotOpen);
    return FALSE;
  }
  pugi::xml_node root;
  if (!PugiTree::Root(m_Document, root)) return FALSE;
  XmlTextToString(PugiTree::Name(root), strRootName);
  return TRUE;
}
