/// @file ornxml_xpath.hpp
/// ornxml::XPath: an XPath 1.0 expression compiled once with its prefix
/// bindings and evaluated many times, on any document or element.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ornxml_document.hpp"
#include "ornxml_element.hpp"
#include "ornxml_errors.hpp"
#include "ornxml_node.hpp"
#include "ornxml_text.hpp"

namespace ornxml {

/// A compiled XPath 1.0 expression. Compiling checks the syntax once;
/// each evaluation then costs only the walk itself. The results are those of
/// Document::query and Element::query. Move-only; an XPath is used by one
/// thread at a time (it keeps one evaluation context for all its documents).
///
/// @code
///   const ornxml::XPath price("number(_:price)", {{"_", "urn:example:shop"}});
///   for (const ornxml::Element &item : items) total += price.evaluate(item).number();
/// @endcode
class ORNXML_API XPath {
 public:
  /// Compiles expression with the caller's prefix bindings. Throws
  /// XPathError, naming libxml2's reason, when it does not compile or a
  /// prefix cannot be bound.
  explicit XPath(TextView expression, const Namespaces &namespaces = {});
  /// Takes over other's compiled expression; other is left without one.
  XPath(XPath &&other) noexcept;
  /// Frees this expression and takes over other's.
  XPath &operator=(XPath &&other) noexcept;
  /// Not copyable: compile the expression again for another thread.
  XPath(const XPath &) = delete;
  /// Not copyable: compile the expression again for another thread.
  XPath &operator=(const XPath &) = delete;
  /// Frees the compiled expression.
  ~XPath();

  /// The expression as given, in UTF-8.
  const std::string &expression() const;

  /// Evaluates the expression over document, with the document as context
  /// node. Throws XPathError when evaluation fails (an unbound prefix, a
  /// function libxml2 does not know), UsageError for a Document without a
  /// tree.
  XPathResult evaluate(const Document &document) const;
  /// Evaluates the expression with context as context node, in its
  /// document: an element, or any other node (a text node, a comment).
  XPathResult evaluate(const Node &context) const;
  /// The element nodes the expression selects over document, in document order.
  std::vector<Element> select(const Document &document) const;
  /// The element nodes the expression selects from context, in document order.
  std::vector<Element> select(const Node &context) const;

 private:
  struct State;
  XPathResult evaluate(detail::DocumentObject &object, _xmlNode *context) const;

  std::unique_ptr<State> m_state;
};

}  // namespace ornxml
