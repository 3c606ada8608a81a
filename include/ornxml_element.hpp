/// @file ornxml_element.hpp
/// Element handles and XPath results of the modern layer.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ornxml_node.hpp"
#include "ornxml_optional.hpp"
#include "ornxml_text.hpp"

struct _xmlXPathObject;

namespace ornxml {


/// One attribute as a value: its qualified name with any prefix kept
/// ("xml:lang"), its value and its namespace URI ("" for none).
template <typename S = std::string>
struct BasicAttribute {
  static_assert(is_text_type_v<S>,
                "ornxml gives text as std::string (UTF-8) or std::u16string (UTF-16) only");

  /// The qualified name, e.g. "id" or "xml:lang".
  S name;
  /// The value with every reference resolved.
  S value;
  /// The namespace URI ("" when the attribute has no prefix).
  S namespace_uri;
};

/// An attribute in UTF-8.
using Attribute = BasicAttribute<std::string>;
/// An attribute in UTF-16.
using Attribute16 = BasicAttribute<std::u16string>;

class XPathResult;

/// A handle to an element of a Document: a Node with attributes, children
/// and the changes made on them. It refers into the document as every Node
/// does (see Node for how long it stays valid). Texts come in UTF-8 by
/// default, in UTF-16 as name<std::u16string>() and so on.
///
/// Building: names are qualified names. A name with a prefix takes the
/// namespace that prefix has where the element goes; a prefix declared
/// nowhere there is refused. An element name without prefix takes the
/// default namespace in scope there (as the saved file will say), an
/// attribute name without prefix no namespace. The forms with a
/// namespace_uri put the element or attribute in that namespace: with the
/// prefix given, declaring it on the element when it is not bound to that
/// URI there; without one, with the prefix (or default namespace) already
/// bound to it in scope, else declaring one: the default namespace on a new
/// element, a prefix "ns1", "ns2"... otherwise. Texts are stored literally:
/// "&amp;" stays five characters. Names that are no XML names, texts that are
/// not UTF-8 or hold a character XML does not allow (NUL included) and
/// undeclared prefixes throw UsageError from the calls that return a node,
/// and make the calls that return bool answer false; nothing is changed then.
class ORNXML_API Element : public Node {
 public:
  /// The attributes in document order.
  template <typename S = std::string, typename = detail::if_text<S>>
  std::vector<BasicAttribute<S>> attributes() const;
  /// The value of the attribute of that qualified name ("xml:lang"), matched
  /// exactly; std::nullopt when the element has none of that name.
  template <typename S = std::string, typename = detail::if_text<S>>
  Optional<S> attribute(TextView qualified_name) const;

  /// The child elements in document order, as a vector (child_elements()
  /// walks them without one).
  std::vector<Element> children() const;
  /// The element a slash path below this one names: every step is the first
  /// child element of that name, case ignored ("Item/Value"); std::nullopt
  /// when a step finds none.
  std::optional<Element> find(TextView slash_path) const;
  /// Evaluates the XPath 1.0 expression with this element as context node.
  XPathResult query(TextView expression, const Namespaces &namespaces = {}) const;

  /// Appends a new empty element as the last child and returns it.
  Element append_element(TextView qualified_name) const;
  /// Appends a new empty element in the namespace namespace_uri ("" for
  /// none) as the last child and returns it.
  Element append_element(TextView qualified_name, TextView namespace_uri) const;
  /// Inserts a new empty element as the first child and returns it.
  Element prepend_element(TextView qualified_name) const;
  /// Inserts a new empty element in a namespace as the first child.
  Element prepend_element(TextView qualified_name, TextView namespace_uri) const;
  /// Appends a text node holding text literally as the last child.
  Node append_text(TextView text) const;
  /// Inserts a text node as the first child.
  Node prepend_text(TextView text) const;
  /// Appends a CDATA section as the last child; text must not hold "]]>".
  Node append_cdata(TextView text) const;
  /// Inserts a CDATA section as the first child.
  Node prepend_cdata(TextView text) const;
  /// Appends a comment as the last child; text must not hold "--" nor end
  /// with "-".
  Node append_comment(TextView text) const;
  /// Inserts a comment as the first child.
  Node prepend_comment(TextView text) const;
  /// Appends a processing instruction as the last child: target is an XML
  /// name other than "xml" in any case, data must not hold "?>".
  Node append_processing_instruction(TextView target, TextView data) const;
  /// Inserts a processing instruction as the first child.
  Node prepend_processing_instruction(TextView target, TextView data) const;
  /// Appends a deep copy of source (an element, text, CDATA section, comment
  /// or processing instruction of this or another document) as the last
  /// child and returns the copy. Namespaces the copy uses are declared on it
  /// where the new place does not declare them.
  Node append_copy(const Node &source) const;
  /// Inserts a deep copy of source as the first child.
  Node prepend_copy(const Node &source) const;
  /// Moves moved (a node of this document, with its descendants) to be the
  /// last child and returns it. An element cannot move into itself or its
  /// descendants, nor can the root move (UsageError).
  Node append_move(const Node &moved) const;
  /// Moves moved to be the first child.
  Node prepend_move(const Node &moved) const;

  /// Gives the element a new name: a prefix takes its namespace in scope, a
  /// name without prefix keeps the element's namespace.
  void rename(TextView qualified_name) const;
  /// Gives the element a new name in the namespace namespace_uri ("" for
  /// none), as append_element would name a new one.
  void rename(TextView qualified_name, TextView namespace_uri) const;
  /// Declares the namespace prefix (empty for the default namespace) for uri
  /// on the element ("xmlns:p" or "xmlns"), or changes the URI of its own
  /// declaration of that prefix. Throws UsageError for a prefix that is no
  /// XML name or that XML reserves ("xml", "xmlns"), and for an empty uri
  /// with a prefix.
  void declare_namespace(TextView prefix, TextView uri) const;

  /// Replaces the element's content by text (references that the document
  /// resolves are kept, any other "&" stands for itself; append_text stores
  /// text literally). The nodes it held are removed as Node::remove removes
  /// them. False, with nothing changed, for a text the layer does not store
  /// (see TextView) or a reference to a character XML does not allow.
  bool set_text(TextView text) const;
  /// Sets the attribute of exactly that qualified name, adding it when it is
  /// missing. False, with nothing changed, for a name or value the layer does
  /// not store (see TextView), such as a name whose prefix is not declared.
  bool set_attribute(TextView qualified_name, TextView value) const;
  /// Sets the attribute of that name in the namespace namespace_uri ("" for
  /// none), adding it when it is missing (see the class comment for the
  /// prefix). False as set_attribute(qualified_name, value) is.
  bool set_attribute(TextView qualified_name, TextView value, TextView namespace_uri) const;
  /// Removes the attribute of exactly that qualified name; false when there
  /// is none.
  bool remove_attribute(TextView qualified_name) const;

 private:
  friend class Node;
  friend class Document;
  friend class XPath;
  friend class XPathResult;
  friend class NodeRange<Element>;
  Element(detail::DocumentState *state, _xmlNode *node) noexcept : Node(state, node) {}
  Element(const Node &node) noexcept : Node(node) {}
  // Makes a new element for the child or sibling place where of this node.
  Element new_element(detail::Place where, TextView qualified_name,
                      const TextView *namespace_uri) const;
  // Renames the element, in namespace_uri unless it is NULL.
  void rename_to(TextView qualified_name, const TextView *namespace_uri) const;
};

/// @cond
inline Element Node::element_at(_xmlNode *element) const {
  return Element(Node(m_state, m_generation, element));
}

template <>
inline void NodeRange<Node>::step(Node &current) {
  current.m_node = current.node()->next;
}

template <>
inline void NodeRange<Element>::step(Element &current) {
  _xmlNode *next = current.node()->next;
  while (next != nullptr && next->type != XML_ELEMENT_NODE) next = next->next;
  current.m_node = next;
}
/// @endcond

/// The result of an XPath query: a node-set, a boolean, a number or a string.
/// Its node-set refers into the document like an Element and stays valid as
/// long; the result owns nothing the caller must free.
class ORNXML_API XPathResult {
 public:
  /// What the expression evaluated to.
  enum class Kind {
    NodeSet,  ///< a node-set (possibly empty)
    Boolean,  ///< true or false
    Number,   ///< a double
    String,   ///< a string
  };

  /// What the expression evaluated to.
  Kind kind() const noexcept;
  /// The element nodes of a node-set in document order (other nodes, such as
  /// attributes and text, are reached by strings()); empty for other kinds.
  std::vector<Element> elements() const;
  /// The string-value of every node of a node-set, in document order; empty
  /// for other kinds.
  template <typename S = std::string, typename = detail::if_text<S>>
  std::vector<S> strings() const;
  /// Every node of a node-set as XML text, in document order: an element as
  /// Element::xml() writes it, an attribute or namespace node as name="value",
  /// a text node escaped, the document node as the whole document; empty for
  /// other kinds.
  template <typename S = std::string, typename = detail::if_text<S>>
  std::vector<S> xml() const;
  /// The result converted as XPath's string() converts it (a node-set gives
  /// the string-value of its first node).
  template <typename S = std::string, typename = detail::if_text<S>>
  S string() const;
  /// The result converted as XPath's number() converts it.
  double number() const;
  /// The result converted as XPath's boolean() converts it.
  bool boolean() const;

 private:
  friend class Element;
  friend class Document;
  friend class XPath;
  // Takes over result. Its nodes may be gone by the time it ends, so ending
  // it reads none of them.
  XPathResult(detail::DocumentObject *object, _xmlXPathObject *result);
  // Evaluates expression with context as the context node (NULL: the document).
  static XPathResult evaluate(detail::DocumentObject &object, _xmlNode *context,
                              TextView expression, const Namespaces &namespaces);

  detail::DocumentObject *m_object;
  std::shared_ptr<_xmlXPathObject> m_result;
};

}  // namespace ornxml
