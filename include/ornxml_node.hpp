/// @file ornxml_node.hpp
/// Node handles of the modern layer: every node of a document's tree
/// (element, text, CDATA section, comment, processing instruction) with its
/// kind, name and value, navigation among them and ranges of children.
#pragma once

#include <libxml/tree.h>

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "ornxml_text.hpp"

namespace ornxml {

class Element;
class Node;
class XPathResult;

namespace detail {
class DocumentObject;
template <typename Derived, typename H>
class HandleIterator;

/// @cond
// What the handles of a document watch. The generation changes when the
// document's tree ends, so that a handle made before sees that it ended.
// States are pooled: one outlives its document, so a stale handle may still
// read it. The generation is written only by the thread that uses the
// document (when it ends it), so that a handle, used on that thread, reads
// it as a plain value the compiler may keep across the reads of one node.
struct DocumentState {
  std::uint32_t generation = 1;
  DocumentObject *object = nullptr;
};

// Where a building call puts its node, relative to the node it is called on.
enum class Place { LastChild, FirstChild, Before, After };

// Throws the UsageError of a handle whose document ended.
[[noreturn]] ORNXML_API void throw_ended_document();

// A handle's node at the state's current generation.
inline _xmlNode *watched(const DocumentState *state, std::uint32_t generation, _xmlNode *node) {
  if (state->generation != generation) throw_ended_document();
  return node;
}

// The UTF-8 text of a node's name or content, empty for NULL.
inline std::string_view utf8_of(const xmlChar *text) {
  return text == nullptr ? std::string_view() : std::string_view(reinterpret_cast<const char *>(text));
}
/// @endcond
}  // namespace detail

/// What a node is. A document's tree holds these kinds of nodes; attributes
/// are no nodes here but values of their element (Element::attributes).
enum class NodeKind {
  Element = XML_ELEMENT_NODE,                       ///< an element
  Text = XML_TEXT_NODE,                             ///< character data
  CData = XML_CDATA_SECTION_NODE,                   ///< a CDATA section
  EntityReference = XML_ENTITY_REF_NODE,            ///< a reference to an entity the document leaves unexpanded
  ProcessingInstruction = XML_PI_NODE,              ///< a processing instruction
  Comment = XML_COMMENT_NODE,                       ///< a comment
  DocumentType = XML_DTD_NODE,                      ///< the document type declaration, in the prolog
};

template <typename H>
class NodeRange;
class DescendantRange;

/// A handle to a node of a Document: a small value that refers into the
/// document, cheap to copy. Texts come in UTF-8 by default, in UTF-16 as
/// value<std::u16string>() and so on; name and value also come as
/// std::string_view, a view of the document's own UTF-8 that lasts until the
/// node changes or the document ends.
///
/// Lifetime: a handle stays valid while its document (or the Document it was
/// moved into) holds the same tree. Once the document ended (destroyed,
/// assigned over, or its tree closed through the classic interface), every
/// use of the handle throws UsageError instead of reading freed memory.
/// A node removed through the layer (Node::remove, or replaced by
/// Element::set_text) is detached, not freed: its handles stay usable and see
/// a node outside the document (no parent, no siblings, not saved, not found
/// by queries) until the Document ends, and it can be put back with a move.
/// Nodes removed by the Document's addressed changes (remove_element,
/// set_text) or the classic interface are freed: their handles must not be
/// used again.
class ORNXML_API Node {
 public:
  /// What the node is.
  NodeKind kind() const { return static_cast<NodeKind>(node()->type); }
  /// True for an element.
  bool is_element() const { return node()->type == XML_ELEMENT_NODE; }

  /// The local name of an element (without prefix), the target of a
  /// processing instruction, the name of an entity reference or document
  /// type; empty for text, CDATA and comments.
  template <typename S = std::string, typename = detail::if_text_or_view<S>>
  S name() const;
  /// An element's name as written, with its prefix ("xs:element"); name()
  /// for the other kinds.
  template <typename S = std::string, typename = detail::if_text<S>>
  S qualified_name() const;
  /// An element's namespace URI ("" when it has none, and for the other kinds).
  template <typename S = std::string, typename = detail::if_text_or_view<S>>
  S namespace_uri() const;
  /// The characters of a text node, CDATA section or comment, the data of a
  /// processing instruction, as stored (no references); empty for an element
  /// (see text()) and the other kinds.
  template <typename S = std::string, typename = detail::if_text_or_view<S>>
  S value() const;
  /// The text of the node and all its descendants (XPath's string-value).
  template <typename S = std::string, typename = detail::if_text<S>>
  S text() const;
  /// The node as XML text, as libxml2 writes it: an element with its start
  /// tag, its descendants and its end tag, unindented and without an XML
  /// declaration, in UTF-8 (UTF-16 with xml<std::u16string>()). Namespace
  /// declarations appear where the document makes them: a prefix declared on
  /// an ancestor is used but not declared again. In a document that declares
  /// no encoding, libxml2 writes the non-ASCII characters of attribute values
  /// as character references ("&#xE9;").
  template <typename S = std::string, typename = detail::if_text<S>>
  S xml() const;

  /// The parent element; std::nullopt for the root element, the prolog's
  /// nodes and a removed node.
  std::optional<Element> parent() const;
  /// The first child node of an element; std::nullopt when it has none (and
  /// for the other kinds).
  std::optional<Node> first_child() const { return handle(children_of(node())); }
  /// The last child node of an element; std::nullopt when it has none.
  std::optional<Node> last_child() const {
    _xmlNode *self = node();
    return handle(children_of(self) != nullptr ? self->last : nullptr);
  }
  /// The next node with the same parent (the root's next siblings are the
  /// comments and processing instructions after it); std::nullopt at the end.
  std::optional<Node> next_sibling() const { return handle(node()->next); }
  /// The previous node with the same parent (the root's are the prolog's);
  /// std::nullopt at the start.
  std::optional<Node> previous_sibling() const { return handle(node()->prev); }
  /// The first child element; std::nullopt when there is none.
  std::optional<Element> first_element_child() const;
  /// The last child element; std::nullopt when there is none.
  std::optional<Element> last_element_child() const;
  /// The next sibling that is an element; std::nullopt when there is none.
  std::optional<Element> next_element_sibling() const;
  /// The previous sibling that is an element; std::nullopt when there is none.
  std::optional<Element> previous_element_sibling() const;
  /// Every child node in document order, as a range for a range-based for.
  inline NodeRange<Node> child_nodes() const;
  /// The child elements in document order, as a range.
  NodeRange<Element> child_elements() const;
  /// Every node below this one in document order (depth first: a node, then
  /// its descendants, then its next sibling), as a range: the whole tree
  /// below the root in one loop.
  inline DescendantRange descendants() const;
  /// The node as an Element; std::nullopt when it is none.
  std::optional<Element> as_element() const;

  /// Inserts a new empty element named qualified_name before this node and
  /// returns it (see Element::append_element for names and namespaces).
  Element insert_element_before(TextView qualified_name) const;
  /// The same in the namespace namespace_uri.
  Element insert_element_before(TextView qualified_name, TextView namespace_uri) const;
  /// Inserts a new empty element after this node and returns it.
  Element insert_element_after(TextView qualified_name) const;
  /// The same in the namespace namespace_uri.
  Element insert_element_after(TextView qualified_name, TextView namespace_uri) const;
  /// Inserts a text node holding text literally before this node.
  Node insert_text_before(TextView text) const;
  /// Inserts a text node after this node.
  Node insert_text_after(TextView text) const;
  /// Inserts a CDATA section before this node.
  Node insert_cdata_before(TextView text) const;
  /// Inserts a CDATA section after this node.
  Node insert_cdata_after(TextView text) const;
  /// Inserts a comment before this node (also before the root: into the prolog).
  Node insert_comment_before(TextView text) const;
  /// Inserts a comment after this node (also after the root).
  Node insert_comment_after(TextView text) const;
  /// Inserts a processing instruction before this node.
  Node insert_processing_instruction_before(TextView target, TextView data) const;
  /// Inserts a processing instruction after this node.
  Node insert_processing_instruction_after(TextView target, TextView data) const;
  /// Inserts a deep copy of source (of this or another document) before this
  /// node and returns the copy.
  Node insert_copy_before(const Node &source) const;
  /// Inserts a deep copy of source after this node and returns the copy.
  Node insert_copy_after(const Node &source) const;
  /// Moves moved (a node of this document, with its descendants) before this
  /// node and returns it; its handles follow it.
  Node insert_move_before(const Node &moved) const;
  /// Moves moved after this node and returns it.
  Node insert_move_after(const Node &moved) const;
  /// Takes the node and its descendants out of the document. The root
  /// element cannot be removed (UsageError); removing a removed node does
  /// nothing. Its handles stay usable (see the class comment).
  void remove() const;

  /// True when both handles refer to the same node.
  bool operator==(const Node &other) const noexcept { return m_node == other.m_node; }
  /// True when the handles refer to different nodes.
  bool operator!=(const Node &other) const noexcept { return m_node != other.m_node; }

 protected:
  /// @cond
  friend class Document;
  friend class XPath;
  friend class XPathResult;
  template <typename H>
  friend class NodeRange;
  friend class DescendantRange;
  template <typename Derived, typename H>
  friend class detail::HandleIterator;
  Node(detail::DocumentState *state, _xmlNode *node) noexcept
      : m_state(state), m_node(node), m_generation(state->generation) {}
  Node(detail::DocumentState *state, std::uint32_t generation, _xmlNode *node) noexcept
      : m_state(state), m_node(node), m_generation(generation) {}

  // The node, once the document is known to hold it still.
  _xmlNode *node() const { return detail::watched(m_state, m_generation, m_node); }
  // The document object, once the document is known to hold the node still.
  detail::DocumentObject &object() const {
    node();
    return *m_state->object;
  }
  // A handle to another node of the same document; std::nullopt for NULL.
  std::optional<Node> handle(_xmlNode *other) const {
    if (other == nullptr) return std::nullopt;
    return Node(m_state, m_generation, other);
  }
  // An element's children; NULL for the other kinds, whose libxml2 children
  // (an entity's content, a DTD's declarations) are no nodes of the tree.
  static _xmlNode *children_of(_xmlNode *self) {
    return self->type == XML_ELEMENT_NODE ? self->children : nullptr;
  }
  // The handle of a node this handle made or found.
  Element element_at(_xmlNode *element) const;
  // Puts fresh (a new node of this document, or one of its nodes being
  // moved) at where relative to this node and answers its handle; frees a
  // new node that cannot go there.
  Node place(detail::Place where, _xmlNode *fresh, bool isNew) const;
  // Puts a deep copy of source at where.
  Node copy_at(detail::Place where, const Node &source) const;
  // Moves moved, a node of this document, to where.
  Node move_at(detail::Place where, const Node &moved) const;

  detail::DocumentState *m_state;
  _xmlNode *m_node;
  std::uint32_t m_generation;
  /// @endcond
};

/// @cond
template <>
inline std::string_view Node::name<std::string_view>() const {
  const _xmlNode *self = node();
  return self->type == XML_TEXT_NODE || self->type == XML_CDATA_SECTION_NODE ||
                 self->type == XML_COMMENT_NODE
             ? std::string_view()
             : detail::utf8_of(self->name);
}

template <>
inline std::string_view Node::value<std::string_view>() const {
  const _xmlNode *self = node();
  return self->type == XML_TEXT_NODE || self->type == XML_CDATA_SECTION_NODE ||
                 self->type == XML_COMMENT_NODE || self->type == XML_PI_NODE
             ? detail::utf8_of(self->content)
             : std::string_view();
}

template <>
inline std::string_view Node::namespace_uri<std::string_view>() const {
  const _xmlNode *self = node();
  return self->type == XML_ELEMENT_NODE && self->ns != nullptr ? detail::utf8_of(self->ns->href)
                                                               : std::string_view();
}
/// @endcond

namespace detail {
/// @cond
// What the iterators of the ranges share: the handle they stand on (the end
// when it refers to no node) and all but the step, which Derived gives as
// its prefix operator++.
template <typename Derived, typename H>
class HandleIterator {
 public:
  using iterator_category = std::forward_iterator_tag;
  using value_type = H;
  using difference_type = std::ptrdiff_t;
  using pointer = const H *;
  using reference = const H &;

  const H &operator*() const { return m_current; }
  const H *operator->() const { return &m_current; }
  Derived operator++(int) {
    Derived before = static_cast<Derived &>(*this);
    ++static_cast<Derived &>(*this);
    return before;
  }
  bool operator==(const HandleIterator &other) const {
    return m_current.m_node == other.m_current.m_node;
  }
  bool operator!=(const HandleIterator &other) const { return !(*this == other); }

 protected:
  explicit HandleIterator(const H &current) : m_current(current) {}
  H m_current;
};
/// @endcond
}  // namespace detail

/// The children of a node as a forward range of H (Node: every child; Element:
/// the child elements). It refers into the document like the handles it
/// gives: iterating after the document ended throws UsageError.
template <typename H>
class NodeRange {
 public:
  /// Walks the siblings from one node on: the current node as *it and
  /// it->, ++ steps to the next sibling of the range's kind, two ends are
  /// equal.
  class iterator : public detail::HandleIterator<iterator, H> {
   public:
    /// Steps to the next sibling of the range's kind.
    iterator &operator++() {
      NodeRange::step(this->m_current);
      return *this;
    }

   private:
    friend class NodeRange;
    explicit iterator(const H &current) : detail::HandleIterator<iterator, H>(current) {}
  };

  /// The first node.
  iterator begin() const { return iterator(m_first); }
  /// Past the last node.
  iterator end() const { return iterator(NodeRange::end_of(m_first)); }
  /// True when the range holds no node.
  bool empty() const { return NodeRange::same(m_first, NodeRange::end_of(m_first)); }

 private:
  friend class Node;
  explicit NodeRange(const H &first) : m_first(first) {}
  static void step(H &current);
  static bool same(const H &first, const H &second) { return first.m_node == second.m_node; }
  static H end_of(const H &node) { return H(Node(node.m_state, node.m_generation, nullptr)); }

  H m_first;  // refers to no node for an empty range
};

/// The nodes below a node in document order, as a forward range of Node
/// (see Node::descendants). Iterating after the document ended throws
/// UsageError.
class DescendantRange {
 public:
  /// Walks the descendants depth first: the current node as *it and it->,
  /// ++ steps on, two ends are equal.
  class iterator : public detail::HandleIterator<iterator, Node> {
   public:
    /// Steps to the next node in document order below the range's node.
    iterator &operator++() {
      _xmlNode *at = m_current.node();
      if (at->type == XML_ELEMENT_NODE && at->children != nullptr) {
        m_current.m_node = at->children;
        return *this;
      }
      while (at != m_top && at->next == nullptr) at = at->parent;
      m_current.m_node = at == m_top ? nullptr : at->next;
      return *this;
    }

   private:
    friend class DescendantRange;
    iterator(const Node &current, _xmlNode *top)
        : detail::HandleIterator<iterator, Node>(current), m_top(top) {}
    _xmlNode *m_top;
  };

  /// The first descendant.
  iterator begin() const {
    return iterator(Node(m_top.m_state, m_top.m_generation, Node::children_of(m_top.node())),
                    m_top.m_node);
  }
  /// Past the last descendant.
  iterator end() const { return iterator(Node(m_top.m_state, m_top.m_generation, nullptr), nullptr); }

 private:
  friend class Node;
  explicit DescendantRange(const Node &top) : m_top(top) {}
  Node m_top;
};

/// @cond
inline DescendantRange Node::descendants() const {
  node();
  return DescendantRange(*this);
}

inline NodeRange<Node> Node::child_nodes() const {
  return NodeRange<Node>(Node(m_state, m_generation, children_of(node())));
}
/// @endcond

}  // namespace ornxml
