/*
 * Applies edit operations to a libxml2 tree in the order given, so each one sees the tree as the
 * previous ones left it. ApplyEdits makes one Editor over the document and its namespace bindings
 * and passes it each operation. Apply selects nodes with the operation's XPath and sends each node
 * to Update, Insert, Rename, Delete or Move. Every refusal throws CommandFailure naming the option
 * and XPath, which stops the remaining operations. RequireComplete checks that an operation
 * carries the value or name its kind needs.
 */
#include "EditOperations.h"

#include <libxml/tree.h>
#include <libxml/xpath.h>

#include <algorithm>
#include <memory>

#include "ExitStatus.h"
#include "ToolXPath.h"

namespace ornxml::tool {

namespace {

const xmlChar *Xml(const std::string &text) { return reinterpret_cast<const xmlChar *>(text.c_str()); }

// The nodes of an operation and the tree they belong to, with the context its
// XPath expressions are evaluated in.
class Editor {
 public:
  Editor(xmlDocPtr pDocument, const ornxml::Namespaces &bindings)
      : m_pDocument(pDocument), m_XPath(pDocument, bindings) {}

  // m_pOperation is set first because Refuse, ValueFor and the helpers all read the current
  // operation through it.
  void Apply(const EditOperation &operation, bool bAllowEmpty) {
    m_pOperation = &operation;
    std::vector<xmlNodePtr> nodes = Select(operation.xpath);
    if (nodes.empty() && !bAllowEmpty) Refuse("nothing selected");
    // Where a change frees what a node holds, the nodes inside it come first.
    const bool bInnerFirst = operation.kind == EditOperation::kUpdate || operation.kind == EditOperation::kDelete;
    // The node-set comes in document order, so an ancestor precedes its descendants; reversing
    // handles, for example, an inner a before the outer a under //a, so deleting or emptying the
    // outer one cannot leave a freed inner node still to be visited.
    if (bInnerFirst) std::reverse(nodes.begin(), nodes.end());
    // The destination is selected once, with the document as context, and every selected node
    // moves into that same element.
    xmlNodePtr pDestination = operation.kind == EditOperation::kMove ? Destination() : nullptr;
    for (xmlNodePtr pNode : nodes) {
      // Namespace nodes from XPath are not ordinary tree nodes, and the document node has no place
      // to be changed.
      if (pNode->type == XML_NAMESPACE_DECL || pNode->type == XML_DOCUMENT_NODE)
        Refuse("selects a node that cannot be changed");
      switch (operation.kind) {
        case EditOperation::kUpdate: Update(pNode); break;
        case EditOperation::kInsertBefore:
        case EditOperation::kInsertAfter:
        case EditOperation::kAppend: Insert(pNode); break;
        case EditOperation::kRename: Rename(pNode); break;
        case EditOperation::kDelete: Delete(pNode); break;
        case EditOperation::kMove: Move(pNode, pDestination); break;
      }
    }
  }

 private:
  [[noreturn]] void Refuse(const std::string &why) const {
    throw CommandFailure{EXIT_NEGATIVE,
                         std::string(OptionOf(m_pOperation->kind)) + " " + m_pOperation->xpath + ": " + why};
  }

  // An empty node-set may carry a null nodesetval, which gives an empty vector here. A value
  // result such as count() fails with the could-not-run status rather than the negative one.
  std::vector<xmlNodePtr> Select(const std::string &expression) {
    const XPathObject result = m_XPath.Evaluate(expression);
    if (result->type != XPATH_NODESET)
      throw CommandFailure{EXIT_CANNOT_RUN, expression + ": selects no nodes (it is a value)"};
    std::vector<xmlNodePtr> nodes;
    if (result->nodesetval != nullptr)
      nodes.assign(result->nodesetval->nodeTab, result->nodesetval->nodeTab + result->nodesetval->nodeNr);
    return nodes;
  }

  // The text -v gives, or -x computes with the node as context.
  std::string ValueFor(xmlNodePtr pNode) {
    // A -v text is the same for every node. A -x expression is evaluated once per node with that
    // node as context, so nodes can get different text; a null cast result becomes empty text.
    if (!m_pOperation->bComputed) return m_pOperation->value;
    const XPathObject result = m_XPath.Evaluate(m_pOperation->value, pNode);
    xmlChar *pText = xmlXPathCastToString(result.get());
    std::string text = pText != nullptr ? reinterpret_cast<const char *>(pText) : "";
    xmlFree(pText);
    return text;
  }

  // The namespace a qualified name's prefix names in scope at pScope; for a
  // name without prefix the default namespace, as its text would read.
  xmlNsPtr NamespaceOf(const std::string &qualifiedName, xmlNodePtr pScope, std::string &localName) {
    // The name is checked as a QName before any lookup. For p:x, localName becomes x and p must be
    // bound in scope at pScope; an unprefixed name takes whatever default namespace is in scope,
    // possibly none.
    if (xmlValidateQName(Xml(qualifiedName), 0) != 0) Refuse(qualifiedName + " is no XML name");
    const size_t colon = qualifiedName.find(':');
    localName = colon == std::string::npos ? qualifiedName : qualifiedName.substr(colon + 1);
    if (colon == std::string::npos) return xmlSearchNs(m_pDocument, pScope, nullptr);
    const std::string prefix = qualifiedName.substr(0, colon);
    xmlNsPtr pNs = xmlSearchNs(m_pDocument, pScope, Xml(prefix));
    if (pNs == nullptr) Refuse("the prefix " + prefix + " is not declared there");
    return pNs;
  }

  void Update(xmlNodePtr pNode) {
    const std::string text = ValueFor(pNode);
    // For an attribute, setting the property on its parent with the same name and namespace
    // replaces its value. For an element, all children are freed and empty text leaves it empty.
    // Other nodes have their content replaced directly.
    if (pNode->type == XML_ATTRIBUTE_NODE) {
      xmlSetNsProp(pNode->parent, pNode->ns, pNode->name, Xml(text));
    } else if (pNode->type == XML_ELEMENT_NODE) {
      xmlNodeSetContent(pNode, nullptr);
      if (!text.empty()) xmlAddChild(pNode, xmlNewDocText(m_pDocument, Xml(text)));
    } else {
      xmlNodeSetContent(pNode, Xml(text));
    }
  }

  // An attribute of pElement by the operation's name, refused when it has one already.
  void AddAttribute(xmlNodePtr pElement, const std::string &value) {
    if (pElement->type != XML_ELEMENT_NODE) Refuse("an attribute needs an element");
    std::string local;
    const bool bPrefixed = m_pOperation->name.find(':') != std::string::npos;
    xmlNsPtr pNs = NamespaceOf(m_pOperation->name, pElement, local);
    // NamespaceOf still runs for an unprefixed name, to check it and fill local, but the default
    // namespace never applies to attributes.
    if (!bPrefixed) pNs = nullptr;  // an attribute without prefix is in no namespace
    if (xmlHasNsProp(pElement, Xml(local), pNs != nullptr ? pNs->href : nullptr) != nullptr)
      Refuse("an attribute " + m_pOperation->name + " exists");
    xmlNewNsProp(pElement, pNs, Xml(local), Xml(value));
  }

  void Insert(xmlNodePtr pNode) {
    const std::string value = ValueFor(pNode);
    const EditOperation::Kind kind = m_pOperation->kind;
    if (m_pOperation->type == EditOperation::kAttribute) {
      AddAttribute(pNode, value);
      return;
    }
    // An attribute insert goes to AddAttribute whatever the kind. Inserting before or after needs
    // an element parent, so nothing can stand beside the root, whose parent is the document.
    const bool bBeside = kind != EditOperation::kAppend;
    if (bBeside && (pNode->type == XML_ATTRIBUTE_NODE || pNode->parent == nullptr ||
                    pNode->parent->type != XML_ELEMENT_NODE))
      Refuse("nothing can stand beside that node");
    if (!bBeside && pNode->type != XML_ELEMENT_NODE) Refuse("only an element holds other nodes");
    // A prefix resolves where the new node will live: at the parent for a sibling, at the node
    // itself for an appended child.
    xmlNodePtr pScope = bBeside ? pNode->parent : pNode;
    xmlNodePtr pNew;
    if (m_pOperation->type == EditOperation::kText) {
      pNew = xmlNewDocText(m_pDocument, Xml(value));
    } else {
      std::string local;
      xmlNsPtr pNs = NamespaceOf(m_pOperation->name, pScope, local);
      pNew = xmlNewDocNode(m_pDocument, pNs, Xml(local), nullptr);
      if (!value.empty()) xmlAddChild(pNew, xmlNewDocText(m_pDocument, Xml(value)));
    }
    if (kind == EditOperation::kInsertBefore)
      xmlAddPrevSibling(pNode, pNew);
    else if (kind == EditOperation::kInsertAfter)
      xmlAddNextSibling(pNode, pNew);
    else
      xmlAddChild(pNode, pNew);
  }

  // An element's new name resolves at the element itself, so a prefix it declares counts. The
  // clash check for an attribute skips the attribute itself, so renaming it to its own name
  // passes.
  void Rename(xmlNodePtr pNode) {
    const std::string &name = m_pOperation->value;
    std::string local;
    if (pNode->type == XML_ELEMENT_NODE) {
      xmlNsPtr pNs = NamespaceOf(name, pNode, local);
      xmlNodeSetName(pNode, Xml(local));
      xmlSetNs(pNode, pNs);
    } else if (pNode->type == XML_ATTRIBUTE_NODE) {
      xmlNsPtr pNs = NamespaceOf(name, pNode->parent, local);
      if (name.find(':') == std::string::npos) pNs = nullptr;
      xmlAttrPtr pOther = xmlHasNsProp(pNode->parent, Xml(local), pNs != nullptr ? pNs->href : nullptr);
      if (pOther != nullptr && reinterpret_cast<xmlNodePtr>(pOther) != pNode)
        Refuse("an attribute " + name + " exists");
      xmlNodeSetName(pNode, Xml(local));
      reinterpret_cast<xmlAttrPtr>(pNode)->ns = pNs;
    } else {
      Refuse("only elements and attributes have names to change");
    }
  }

  void Delete(xmlNodePtr pNode) {
    // Attributes leave through xmlRemoveProp; any other node is unlinked and freed with its whole
    // subtree.
    if (pNode == xmlDocGetRootElement(m_pDocument)) Refuse("the root element cannot be deleted");
    if (pNode->type == XML_ATTRIBUTE_NODE) {
      xmlRemoveProp(reinterpret_cast<xmlAttrPtr>(pNode));
      return;
    }
    xmlUnlinkNode(pNode);
    xmlFreeNode(pNode);
  }

  // The one element -m's destination selects.
  xmlNodePtr Destination() {
    const std::vector<xmlNodePtr> nodes = Select(m_pOperation->destination);
    if (nodes.size() != 1 || nodes.front()->type != XML_ELEMENT_NODE)
      Refuse(m_pOperation->destination + " selects " + std::to_string(nodes.size()) +
             " nodes, not one element");
    return nodes.front();
  }

  void Move(xmlNodePtr pNode, xmlNodePtr pDestination) {
    // Walking up from the destination finds the node if it is the destination or one of its
    // ancestors; moving it there would make it its own descendant.
    for (xmlNodePtr pUp = pDestination; pUp != nullptr; pUp = pUp->parent)
      if (pUp == pNode) Refuse("a node cannot move into itself");
    if (pNode->type == XML_ATTRIBUTE_NODE) {
      // An attribute cannot join an element that already has one with the same local name and
      // namespace URI.
      if (xmlHasNsProp(pDestination, pNode->name, pNode->ns != nullptr ? pNode->ns->href : nullptr) != nullptr)
        Refuse(std::string("the destination has an attribute ") + reinterpret_cast<const char *>(pNode->name));
    } else if (pNode->parent == nullptr || pNode->parent->type != XML_ELEMENT_NODE) {
      Refuse("the root element cannot move");
    }
    xmlUnlinkNode(pNode);
    xmlNodePtr pMoved = xmlAddChild(pDestination, pNode);
    // Prefixes declared on the old ancestors are declared again where needed.
    if (pMoved != nullptr && pMoved->type == XML_ELEMENT_NODE) xmlReconciliateNs(m_pDocument, pMoved);
  }

  xmlDocPtr m_pDocument;
  ToolXPath m_XPath;
  // The operation being applied; nullptr until the first Apply, and only valid during it.
  const EditOperation *m_pOperation = nullptr;
};

}  // namespace

const char *OptionOf(EditOperation::Kind kind) {
  // The array is indexed by the kind's value, so its order must follow the order of
  // EditOperation::Kind.
  static const char *const kOptions[] = {"-u", "-i", "-a", "-s", "-r", "-d", "-m"};
  return kOptions[kind];
}

void RequireComplete(const EditOperation &operation) {
  const std::string named = std::string(OptionOf(operation.kind)) + " " + operation.xpath;
  // Update and rename need -v; an element or attribute insert needs -n, while a text insert needs
  // only its value.
  const bool bNeedsValue = operation.kind == EditOperation::kUpdate || operation.kind == EditOperation::kRename;
  if (bNeedsValue && !operation.bHasValue)
    throw CommandFailure{EXIT_CANNOT_RUN, named + ": give -v " +
                                              (operation.kind == EditOperation::kRename ? "NEWNAME" : "TEXT or -x XPATH")};
  const bool bInserts = operation.kind == EditOperation::kInsertBefore ||
                        operation.kind == EditOperation::kInsertAfter || operation.kind == EditOperation::kAppend;
  if (bInserts && operation.type != EditOperation::kText && operation.name.empty())
    throw CommandFailure{EXIT_CANNOT_RUN, named + ": give -n NAME"};
}

void ApplyEdits(const ornxml::Document &document, const std::vector<EditOperation> &operations,
                const ornxml::Namespaces &bindings, bool bAllowEmpty) {
  // One Editor serves every operation, so all XPath expressions use the same bindings against the
  // tree as changed so far.
  Editor editor(document.libxml2_tree(), bindings);
  for (const EditOperation &operation : operations) editor.Apply(operation, bAllowEmpty);
}

}  // namespace ornxml::tool
