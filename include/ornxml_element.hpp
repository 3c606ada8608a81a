/// @file ornxml_element.hpp
/// Element handles and XPath results of the modern layer.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ornxml_text.hpp"

struct _xmlNode;
struct _xmlXPathObject;

namespace ornxml {

namespace detail {
class DocumentObject;
}

/// XPath prefix bindings: prefix to namespace URI. An expression reaches a
/// namespaced element only through a prefix bound here, also when the document
/// declares it as its default namespace (Document::root_default_namespace
/// binds that one to a prefix of the caller's choice).
using Namespaces = std::map<std::string, std::string>;

/// One attribute as a value: its qualified name with any prefix kept
/// ("xml:lang"), its value and its namespace URI ("" for none).
template <typename S = std::string>
struct BasicAttribute {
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

/// A handle to an element of a Document. It is a small value that refers into
/// the document: it stays valid while that document (or the Document it was
/// moved into) holds the same tree, and ends when the document is closed,
/// opened or parsed again, or the element or an ancestor is deleted. Texts
/// come in UTF-8 by default, in UTF-16 as name<std::u16string>() and so on.
class ORNXML_API Element {
 public:
  /// The local name, without prefix.
  template <typename S = std::string>
  S name() const;
  /// The name as written, with its prefix ("xs:element").
  template <typename S = std::string>
  S qualified_name() const;
  /// The namespace URI ("" when the element has none).
  template <typename S = std::string>
  S namespace_uri() const;
  /// The text of the element and all its descendants.
  template <typename S = std::string>
  S text() const;
  /// The attributes in document order.
  template <typename S = std::string>
  std::vector<BasicAttribute<S>> attributes() const;
  /// The value of the attribute of that qualified name ("xml:lang"), matched
  /// exactly; std::nullopt when the element has none of that name.
  template <typename S = std::string>
  std::optional<S> attribute(TextView qualified_name) const;
  /// The element as XML text, as libxml2 writes it: its start tag, its
  /// descendants and its end tag, unindented and without an XML declaration,
  /// in UTF-8 (UTF-16 with xml<std::u16string>()). Namespace declarations
  /// appear where the document makes them: a prefix declared on an ancestor
  /// is used but not declared again. In a document that declares no
  /// encoding, libxml2 writes the non-ASCII characters of attribute values
  /// as character references ("&#xE9;").
  template <typename S = std::string>
  S xml() const;

  /// The child elements in document order.
  std::vector<Element> children() const;
  /// The parent element; std::nullopt for the root element.
  std::optional<Element> parent() const;
  /// The element a slash path below this one names: every step is the first
  /// child element of that name, case ignored ("Item/Value"); std::nullopt
  /// when a step finds none.
  std::optional<Element> find(TextView slash_path) const;
  /// Evaluates the XPath 1.0 expression with this element as context node.
  XPathResult query(TextView expression, const Namespaces &namespaces = {}) const;

  /// Replaces the element's content by text (references that the document
  /// resolves are kept, any other "&" stands for itself). False, with nothing
  /// changed, for a text the layer does not store (see TextView) or a
  /// reference to a character XML does not allow.
  bool set_text(TextView text) const;
  /// Sets the attribute of exactly that qualified name, adding it when it is
  /// missing. False, with nothing changed, for a name or value the layer does
  /// not store (see TextView), such as a name whose prefix is not declared.
  bool set_attribute(TextView qualified_name, TextView value) const;
  /// Removes the attribute of exactly that qualified name; false when there
  /// is none.
  bool remove_attribute(TextView qualified_name) const;

  /// True when both handles refer to the same element.
  bool operator==(const Element &other) const noexcept { return m_node == other.m_node; }
  /// True when the handles refer to different elements.
  bool operator!=(const Element &other) const noexcept { return m_node != other.m_node; }

 private:
  friend class Document;
  friend class XPath;
  friend class XPathResult;
  Element(detail::DocumentObject *object, _xmlNode *node) noexcept
      : m_object(object), m_node(node) {}

  detail::DocumentObject *m_object;
  _xmlNode *m_node;
};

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
  template <typename S = std::string>
  std::vector<S> strings() const;
  /// Every node of a node-set as XML text, in document order: an element as
  /// Element::xml() writes it, an attribute or namespace node as name="value",
  /// a text node escaped, the document node as the whole document; empty for
  /// other kinds.
  template <typename S = std::string>
  std::vector<S> xml() const;
  /// The result converted as XPath's string() converts it (a node-set gives
  /// the string-value of its first node).
  template <typename S = std::string>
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
