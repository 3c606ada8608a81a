// XPath 1.0 queries over a document's tree, and their results.
#include <libxml/xpath.h>
#include <libxml/xpathInternals.h>

#include "DocumentObject.h"
#include "ErrorCapture.h"
#include "NodeXml.h"
#include "XPathContext.h"
#include "XmlHolders.h"
#include "ornxml_document.hpp"

namespace ornxml {

namespace {

// A NULL string reads as an empty view.
std::string_view Utf8View(const xmlChar *pText) {
  return pText == nullptr ? std::string_view() : reinterpret_cast<const char *>(pText);
}

// The pointer is valid only while text lives and is not changed.
const xmlChar *Xml(const std::string &text) { return reinterpret_cast<const xmlChar *>(text.c_str()); }

// The nodes of a node-set result; NULL for the other kinds.
xmlNodeSetPtr NodesOf(const xmlXPathObject &result) {
  // A node-set result may still carry a NULL set, so callers test the answer.
  return result.type == XPATH_NODESET ? result.nodesetval : nullptr;
}

// What convert makes of every node of a node-set result, in document order.
template <typename T, typename Convert>
std::vector<T> ForEachNode(const xmlXPathObject &result, Convert convert) {
  // Non-node-set results and NULL sets give an empty vector.
  std::vector<T> converted;
  const xmlNodeSetPtr pNodes = NodesOf(result);
  if (pNodes == nullptr) return converted;
  converted.reserve(static_cast<size_t>(pNodes->nodeNr));
  for (int i = 0; i < pNodes->nodeNr; ++i) converted.push_back(convert(pNodes->nodeTab[i]));
  return converted;
}

// Frees a result without reading its nodes, which may be gone by then
// (removed, or their document ended): the node-set is emptied first, and the
// namespace nodes that the evaluation copied for it, told apart while they
// were known to be alive, are freed as the copies they are.
class DetachedRelease {
 public:
  // Runs when the result is made, the only time its nodes are known to be alive.
  explicit DetachedRelease(const xmlXPathObject &result) {
    const xmlNodeSetPtr pNodes = NodesOf(result);
    for (int i = 0; pNodes != nullptr && i < pNodes->nodeNr; ++i) {
      const xmlNodePtr pNode = pNodes->nodeTab[i];
      if (pNode == nullptr || pNode->type != XML_NAMESPACE_DECL) continue;
      // libxml2's own test: a copy names the element it was found on.
      const auto pNamespace = reinterpret_cast<xmlNsPtr>(pNode);
      // An original declaration links to another declaration or to nothing. A copy's next points
      // at its element instead.
      if (pNamespace->next != nullptr && pNamespace->next->type != XML_NAMESPACE_DECL)
        m_copies.push_back(pNamespace);
    }
  }

  void operator()(xmlXPathObject *pResult) const noexcept {
    // With the count at zero, xmlXPathFreeObject reads none of the set's entries, which may name
    // freed nodes.
    if (const xmlNodeSetPtr pNodes = NodesOf(*pResult)) pNodes->nodeNr = 0;
    // Each copy owns its href, its prefix and itself, so all three are freed here.
    for (const xmlNsPtr pCopy : m_copies) {
      xmlFree(const_cast<xmlChar *>(pCopy->href));
      xmlFree(const_cast<xmlChar *>(pCopy->prefix));
      xmlFree(pCopy);
    }
    xmlXPathFreeObject(pResult);
  }

 private:
  std::vector<xmlNsPtr> m_copies;
};

}  // namespace

namespace detail {

XmlXPathContextHolder NewXPathContext(xmlDocPtr pTree, const Namespaces &namespaces,
                                      const std::string &expression) {
  // The holder frees the context if a later registration throws.
  XmlXPathContextHolder context(xmlXPathNewContext(pTree));
  if (!context) throw XPathError(expression, "no XPath context could be made");
  for (const auto &[prefix, uri] : namespaces)
    if (xmlXPathRegisterNs(context.get(), Xml(prefix), Xml(uri)) != 0)
      throw XPathError(expression, "the prefix \"" + prefix + "\" cannot be bound");
  return context;
}

std::string XPathFailure(const std::vector<Diagnostic> &errors, const char *fallback) {
  // Only the first captured message is used.
  return errors.empty() ? fallback : errors.front().message;
}

}  // namespace detail

XPathResult XPathResult::evaluate(detail::DocumentObject &object, xmlNodePtr pContextNode,
                          TextView expression, const Namespaces &namespaces) {
  // Converted once: the same UTF-8 bytes are registered with the context, evaluated and named in
  // any error.
  const std::string text = expression.utf8();
  // Collects libxml2's messages during the evaluation so a failure can carry libxml2's reason.
  detail::ErrorCapture capture;
  const XmlXPathContextHolder context = detail::NewXPathContext(object.Tree(), namespaces, text);
  // NULL keeps the context's own starting node, as set up by xmlXPathNewContext for the tree.
  if (pContextNode != nullptr) context->node = pContextNode;
  xmlXPathObjectPtr pResult = xmlXPathEvalExpression(Xml(text), context.get());
  // A NULL result is the only failure signal libxml2 gives here.
  if (pResult == nullptr)
    throw XPathError(text, detail::XPathFailure(capture.Errors(), "evaluation failed"));
  return XPathResult(&object, pResult);
}

// The deleter is built now, while the nodes are alive, so that freeing later never reads them.
XPathResult::XPathResult(detail::DocumentObject *object, xmlXPathObject *result)
    : m_object(object), m_result(result, DetachedRelease(*result)) {}

XPathResult Document::query(TextView expression, const Namespaces &namespaces) const {
  return XPathResult::evaluate(object(), nullptr, expression, namespaces);
}

// Only the element nodes of the result are kept.
std::vector<Element> Document::select(TextView expression, const Namespaces &namespaces) const {
  return query(expression, namespaces).elements();
}

// XPath 1.0 has no default namespace, so the root's one is handed back under a caller's prefix. A
// root with xmlns="urn:x" and prefix "d" gives {{"d","urn:x"}}, and no root or no default
// namespace gives an empty map.
Namespaces Document::root_default_namespace(const std::string &prefix) const {
  const xmlNodePtr pRoot = xmlDocGetRootElement(object().Tree());
  if (pRoot == nullptr) return {};
  const xmlNsPtr pDefault = xmlSearchNs(pRoot->doc, pRoot, nullptr);
  if (pDefault == nullptr || pDefault->href == nullptr) return {};
  return Namespaces{{prefix, std::string(Utf8View(pDefault->href))}};
}

XPathResult Element::query(TextView expression, const Namespaces &namespaces) const {
  return XPathResult::evaluate(object(), node(), expression, namespaces);
}

XPathResult::Kind XPathResult::kind() const noexcept {
  // Every other type libxml2 may report is treated as a node-set.
  switch (m_result->type) {
    case XPATH_BOOLEAN:
      return Kind::Boolean;
    case XPATH_NUMBER:
      return Kind::Number;
    case XPATH_STRING:
      return Kind::String;
    default:
      return Kind::NodeSet;
  }
}

std::vector<Element> XPathResult::elements() const {
  std::vector<Element> elements;
  const xmlNodeSetPtr pNodes = NodesOf(*m_result);
  if (pNodes == nullptr) return elements;
  elements.reserve(static_cast<size_t>(pNodes->nodeNr));
  // Attribute, text and other nodes are skipped, so the count may be below nodeNr.
  for (int i = 0; i < pNodes->nodeNr; ++i)
    if (pNodes->nodeTab[i]->type == XML_ELEMENT_NODE)
      elements.push_back(Element(m_object->State(), pNodes->nodeTab[i]));
  return elements;
}

template <typename S, typename>
std::vector<S> XPathResult::strings() const {
  // Each node's XPath string value. The holder frees libxml2's copy once converted.
  return ForEachNode<S>(*m_result, [](xmlNodePtr pNode) {
    const XmlCharHolder value(xmlXPathCastNodeToString(pNode));
    return from_utf8<S>(Utf8View(value.get()));
  });
}

template <typename S, typename>
std::vector<S> XPathResult::xml() const {
  const xmlDocPtr pTree = m_object->Tree();
  // Each node serialized by NodeXml within the result's document.
  return ForEachNode<S>(*m_result, [pTree](xmlNodePtr pNode) {
    return from_utf8<S>(detail::NodeXml(pTree, pNode));
  });
}

template <typename S, typename>
S XPathResult::string() const {
  // The XPath string() of the whole result; for a node-set that is the first node's string value,
  // and empty when it has none.
  const XmlCharHolder value(xmlXPathCastToString(m_result.get()));
  return from_utf8<S>(Utf8View(value.get()));
}

// XPath number() conversion, giving NaN for text that is no number.
double XPathResult::number() const { return xmlXPathCastToNumber(m_result.get()); }

// XPath boolean() conversion, where a non-empty node-set is true.
bool XPathResult::boolean() const { return xmlXPathCastToBoolean(m_result.get()) != 0; }

// The only element types these members are instantiated for.
template std::vector<std::string> XPathResult::strings<std::string>() const;
template std::vector<std::u16string> XPathResult::strings<std::u16string>() const;
template std::vector<std::string> XPathResult::xml<std::string>() const;
template std::vector<std::u16string> XPathResult::xml<std::u16string>() const;
template std::string XPathResult::string<std::string>() const;
template std::u16string XPathResult::string<std::u16string>() const;

}  // namespace ornxml
