// Building the tree through handles: new nodes, copies and moves put beside
// or into a node, removal, renaming and namespace declarations.
#include <libxml/tree.h>

#include <new>

#include "DocumentNames.h"
#include "DocumentObject.h"
#include "NamespaceChoice.h"
#include "StorableText.h"
#include "TextNodes.h"
#include "XmlHolders.h"
#include "ornxml_element.hpp"
#include "ornxml_errors.hpp"

namespace ornxml {

using detail::Place;

namespace {

bool IsChildPlace(Place where) { return where == Place::LastChild || where == Place::FirstChild; }

// The node a node put at where of pSelf goes into.
xmlNodePtr ParentAt(Place where, xmlNodePtr pSelf) {
  // For Before and After the new node becomes a sibling, so its parent is pSelf's parent, which is
  // NULL for a removed node.
  return IsChildPlace(where) ? pSelf : pSelf->parent;
}

// Why a node of that type cannot go at where of pSelf; NULL when it can.
const char *RefusalAt(Place where, xmlNodePtr pSelf, xmlElementType type) {
  // Example: putting an element after the root element gives the document node as parent, and an
  // element there is refused; a comment there is accepted.
  const xmlNodePtr pParent = ParentAt(where, pSelf);
  if (pParent == nullptr) return "a removed node has no siblings";
  if (pParent->type == XML_ELEMENT_NODE)
    return type == XML_DTD_NODE ? "a document type declaration belongs to the prolog" : nullptr;
  if (pParent->type == XML_DOCUMENT_NODE)
    return type == XML_COMMENT_NODE || type == XML_PI_NODE
               ? nullptr
               : "only comments and processing instructions stand beside the root element";
  // Any other parent, such as a text node used as a child place, cannot take children.
  return "only an element has children";
}

void Refuse(Place where, xmlNodePtr pSelf, xmlElementType type) {
  if (const char *strWhy = RefusalAt(where, pSelf, type)) throw UsageError(strWhy);
}

// The links of a node toward one side: to its neighbour there, back from
// that neighbour, and the parent's link to the child at that end.
struct Side {
  xmlNodePtr xmlNode::*toward;
  xmlNodePtr xmlNode::*back;
  xmlNodePtr xmlNode::*end;
};
// kBefore links through prev, then back through next, and uses children as the parent's end;
// kAfter mirrors this with next, prev and last.
constexpr Side kBefore{&xmlNode::prev, &xmlNode::next, &xmlNode::children};
constexpr Side kAfter{&xmlNode::next, &xmlNode::prev, &xmlNode::last};

// Links the unlinked pFresh beside pNeighbour, which has a parent. Unlike
// libxml2's own calls, it never merges text nodes: a handle to pFresh stays
// a handle to what was put there.
void LinkBeside(const Side &side, xmlNodePtr pNeighbour, xmlNodePtr pFresh) {
  // Trace for kBefore with N.prev == P: F gets N's parent, F.next = N, F.prev = P, P.next = F and
  // N.prev = F; when P is NULL, the parent's children becomes F.
  const xmlNodePtr pBeyond = pNeighbour->*side.toward;
  pFresh->parent = pNeighbour->parent;
  pFresh->*side.back = pNeighbour;
  pFresh->*side.toward = pBeyond;
  if (pBeyond != nullptr)
    pBeyond->*side.back = pFresh;
  else
    pNeighbour->parent->*side.end = pFresh;
  pNeighbour->*side.toward = pFresh;
}

// Only used when pParent has no children, so F becomes both the first and the last child.
void LinkOnlyChild(xmlNodePtr pParent, xmlNodePtr pFresh) {
  pFresh->parent = pParent;
  pParent->children = pParent->last = pFresh;
}

// Both child places turn into a placement beside the current last or first child; only a childless
// parent takes the only-child path.
void Link(Place where, xmlNodePtr pSelf, xmlNodePtr pFresh) {
  switch (where) {
    case Place::LastChild:
      if (pSelf->last != nullptr) return LinkBeside(kAfter, pSelf->last, pFresh);
      return LinkOnlyChild(pSelf, pFresh);
    case Place::FirstChild:
      if (pSelf->children != nullptr) return LinkBeside(kBefore, pSelf->children, pFresh);
      return LinkOnlyChild(pSelf, pFresh);
    case Place::Before:
      return LinkBeside(kBefore, pSelf, pFresh);
    case Place::After:
      return LinkBeside(kAfter, pSelf, pFresh);
  }
}

xmlNodePtr Made(xmlNodePtr pNode) {
  // A NULL from a libxml2 constructor is treated as out of memory.
  if (pNode == nullptr) throw std::bad_alloc();
  return pNode;
}


// An element without namespace named local.
xmlNodePtr NewElementNode(detail::RecentNames &names, xmlDocPtr pDocument, std::string_view local) {
  // The EatName form hands the name to the node, which takes ownership of it.
  return Made(xmlNewDocNodeEatName(pDocument, nullptr, names.Of(pDocument, local), nullptr));
}

std::string_view CheckedContent(TextView text, std::string &buffer, std::string_view forbidden,
                                const char *what) {
  // RequireText may convert into buffer, so the returned view is valid only while buffer lives.
  const std::string_view utf8 = detail::RequireText(text, buffer, what);
  if (utf8.find(forbidden) != std::string_view::npos)
    throw UsageError(std::string(what) + " must not hold \"" + std::string(forbidden) + "\"");
  return utf8;
}

std::string CommentText(TextView text) {
  std::string buffer;
  const std::string_view utf8 = CheckedContent(text, buffer, "--", "a comment");
  // "--" is already refused anywhere in the text; a final "-" is refused too, because together
  // with the closing "-->" it would form "--".
  if (!utf8.empty() && utf8.back() == '-') throw UsageError("a comment must not end with \"-\"");
  return std::string(utf8);
}

bool IsXmlInAnyCase(std::string_view name) {
  // OR-ing with 0x20 lowercases an ASCII letter, so "xml", "XML" and "XmL" all match.
  return name.size() == 3 && (name[0] | 0x20) == 'x' && (name[1] | 0x20) == 'm' &&
         (name[2] | 0x20) == 'l';
}

xmlNodePtr NewProcessingInstruction(xmlDocPtr pDocument, TextView target, TextView data) {
  std::string targetBuffer, dataBuffer;
  const std::string name(detail::RequireName(target, targetBuffer));
  // A target containing a colon, or the reserved name xml in any case, is refused.
  if (name.find(':') != std::string::npos || IsXmlInAnyCase(name))
    throw UsageError("not a processing instruction target: " + name);
  const std::string content(CheckedContent(data, dataBuffer, "?>", "a processing instruction"));
  // Empty data is passed as NULL, so the instruction is made without content.
  return Made(xmlNewDocPI(pDocument, detail::XmlChars(name), content.empty() ? nullptr : detail::XmlChars(content)));
}

// True when the copied subtree refers to an entity that its document does
// not declare (libxml2 leaves such a reference without content).
bool RefersToUndeclaredEntity(xmlNodePtr pNode) {
  // An entity reference without children is taken as undeclared in the target document; only
  // elements are searched further down.
  if (pNode->type == XML_ENTITY_REF_NODE) return pNode->children == nullptr;
  if (pNode->type != XML_ELEMENT_NODE) return false;
  for (xmlNodePtr pChild = pNode->children; pChild != nullptr; pChild = pChild->next)
    if (RefersToUndeclaredEntity(pChild)) return true;
  return false;
}

bool IsCopyable(xmlElementType type) {
  return type == XML_ELEMENT_NODE || type == XML_TEXT_NODE || type == XML_CDATA_SECTION_NODE ||
         type == XML_COMMENT_NODE || type == XML_PI_NODE || type == XML_ENTITY_REF_NODE;
}

// The checked name of an element to make or rename, in namespace_uri unless
// it is NULL; the buffers hold what the request views of converted texts.
detail::NameRequest ElementRequest(TextView qualified_name, const TextView *namespace_uri,
                                   std::string &nameBuffer, std::string &uriBuffer) {
  // The request holds views into nameBuffer and uriBuffer, so the caller must keep both buffers
  // alive while it uses the request.
  detail::NameRequest request{detail::Split(detail::RequireName(qualified_name, nameBuffer)),
                              std::nullopt};
  if (namespace_uri != nullptr)
    request.uri = detail::RequireText(*namespace_uri, uriBuffer, "a namespace URI");
  return request;
}

}  // namespace

Node Node::place(Place where, xmlNodePtr pFresh, bool isNew) const {
  const xmlNodePtr self = node();
  // The holder owns pFresh only when it is new, so a refusal frees a freshly made node but never a
  // moved one, which still belongs to the tree.
  XmlNodeHolder owned(isNew ? pFresh : nullptr);
  Refuse(where, self, pFresh->type);
  Link(where, self, pFresh);
  // Ownership is given up only after Link succeeds; the returned handle shares this node's state
  // and generation.
  owned.release();
  return Node(m_state, m_generation, pFresh);
}

Element Element::new_element(Place where, TextView qualified_name,
                             const TextView *namespace_uri) const {
  std::string nameBuffer, uriBuffer;
  const detail::NameRequest request =
      ElementRequest(qualified_name, namespace_uri, nameBuffer, uriBuffer);
  const xmlNodePtr self = node();
  // The place is checked before the node is made, so a refused place allocates nothing.
  Refuse(where, self, XML_ELEMENT_NODE);
  XmlNodeHolder fresh(NewElementNode(m_state->object->Names(), self->doc, request.name.local));
  // The namespace is chosen at the future parent, with a default declaration allowed on the new
  // element.
  fresh->ns = detail::ElementNamespace(fresh.get(), ParentAt(where, self), request, true);
  return Element(place(where, fresh.release(), true));
}

// The forms without a URI pass NULL, so a prefix is resolved against the declarations in scope.
Element Element::append_element(TextView qualified_name) const {
  return new_element(Place::LastChild, qualified_name, nullptr);
}
Element Element::append_element(TextView qualified_name, TextView namespace_uri) const {
  return new_element(Place::LastChild, qualified_name, &namespace_uri);
}
Element Element::prepend_element(TextView qualified_name) const {
  return new_element(Place::FirstChild, qualified_name, nullptr);
}
Element Element::prepend_element(TextView qualified_name, TextView namespace_uri) const {
  return new_element(Place::FirstChild, qualified_name, &namespace_uri);
}
Element Node::insert_element_before(TextView qualified_name) const {
  // The sibling forms go through new_element of an Element made from this node, so they get the
  // same checks and namespace choice.
  return Element(*this).new_element(Place::Before, qualified_name, nullptr);
}
Element Node::insert_element_before(TextView qualified_name, TextView namespace_uri) const {
  return Element(*this).new_element(Place::Before, qualified_name, &namespace_uri);
}
Element Node::insert_element_after(TextView qualified_name) const {
  return Element(*this).new_element(Place::After, qualified_name, nullptr);
}
Element Node::insert_element_after(TextView qualified_name, TextView namespace_uri) const {
  return Element(*this).new_element(Place::After, qualified_name, &namespace_uri);
}

namespace {

// The new nodes other than elements, made for a place of a node.
xmlNodePtr NewText(xmlDocPtr pDocument, TextView text) {
  std::string buffer;
  const std::string_view utf8 = detail::RequireText(text, buffer, "a text");
  return Made(detail::NewTextNode(pDocument, utf8));
}

xmlNodePtr NewCData(xmlDocPtr pDocument, TextView text) {
  std::string buffer;
  const std::string_view utf8 = CheckedContent(text, buffer, "]]>", "a CDATA section");
  // The length is passed explicitly, so the text is copied by size and does not depend on a
  // terminating NUL.
  return Made(xmlNewCDataBlock(pDocument, detail::XmlChars(utf8), static_cast<int>(utf8.size())));
}

xmlNodePtr NewComment(xmlDocPtr pDocument, TextView text) {
  return Made(xmlNewDocComment(pDocument, detail::XmlChars(CommentText(text))));
}

}  // namespace

Node Element::append_text(TextView text) const {
  // The text node is made before place checks the place; if place refuses, its holder frees the
  // node.
  return place(Place::LastChild, NewText(node()->doc, text), true);
}
Node Element::prepend_text(TextView text) const {
  return place(Place::FirstChild, NewText(node()->doc, text), true);
}
Node Node::insert_text_before(TextView text) const {
  return place(Place::Before, NewText(node()->doc, text), true);
}
Node Node::insert_text_after(TextView text) const {
  return place(Place::After, NewText(node()->doc, text), true);
}

Node Element::append_cdata(TextView text) const {
  return place(Place::LastChild, NewCData(node()->doc, text), true);
}
Node Element::prepend_cdata(TextView text) const {
  return place(Place::FirstChild, NewCData(node()->doc, text), true);
}
Node Node::insert_cdata_before(TextView text) const {
  return place(Place::Before, NewCData(node()->doc, text), true);
}
Node Node::insert_cdata_after(TextView text) const {
  return place(Place::After, NewCData(node()->doc, text), true);
}

Node Element::append_comment(TextView text) const {
  return place(Place::LastChild, NewComment(node()->doc, text), true);
}
Node Element::prepend_comment(TextView text) const {
  return place(Place::FirstChild, NewComment(node()->doc, text), true);
}
Node Node::insert_comment_before(TextView text) const {
  return place(Place::Before, NewComment(node()->doc, text), true);
}
Node Node::insert_comment_after(TextView text) const {
  return place(Place::After, NewComment(node()->doc, text), true);
}

Node Element::append_processing_instruction(TextView target, TextView data) const {
  return place(Place::LastChild, NewProcessingInstruction(node()->doc, target, data), true);
}
Node Element::prepend_processing_instruction(TextView target, TextView data) const {
  return place(Place::FirstChild, NewProcessingInstruction(node()->doc, target, data), true);
}
Node Node::insert_processing_instruction_before(TextView target, TextView data) const {
  return place(Place::Before, NewProcessingInstruction(node()->doc, target, data), true);
}
Node Node::insert_processing_instruction_after(TextView target, TextView data) const {
  return place(Place::After, NewProcessingInstruction(node()->doc, target, data), true);
}

Node Node::copy_at(Place where, const Node &source) const {
  const xmlNodePtr original = source.node();
  const xmlNodePtr self = node();
  // Type and place are checked before copying, so nothing is copied for a refused request.
  if (!IsCopyable(original->type))
    throw UsageError("a document type declaration cannot be copied");
  Refuse(where, self, original->type);
  // The argument 1 makes a recursive copy of the whole subtree into this document.
  XmlNodeHolder copy(Made(xmlDocCopyNode(original, self->doc, 1)));
  // The entity check runs only for a copy from another document; on a throw, the holder frees the
  // copy.
  if (original->doc != self->doc && RefersToUndeclaredEntity(copy.get()))
    throw UsageError("the copy refers to an entity this document does not declare");
  const Node placed = place(where, copy.release(), true);
  // The copy may use namespaces declared on the source's ancestors; reconciling declares what it
  // needs at its new place and drops what its new scope already declares.
  detail::ReconcileNamespaces(placed.m_node);
  return placed;
}

Node Element::append_copy(const Node &source) const { return copy_at(Place::LastChild, source); }
Node Element::prepend_copy(const Node &source) const { return copy_at(Place::FirstChild, source); }
Node Node::insert_copy_before(const Node &source) const { return copy_at(Place::Before, source); }
Node Node::insert_copy_after(const Node &source) const { return copy_at(Place::After, source); }

Node Node::move_at(Place where, const Node &moved) const {
  const xmlNodePtr self = node();
  // Both the state and the generation must match, so a handle from another document, or from an
  // older generation, is refused.
  if (moved.m_state != m_state || moved.m_generation != m_generation)
    throw UsageError("the node belongs to another document: copy it instead");
  const xmlNodePtr pMoved = moved.node();
  // Putting a node before or after itself changes nothing; putting it into itself falls through to
  // the ancestor check below.
  if (pMoved == self && !IsChildPlace(where)) return moved;
  if (pMoved == xmlDocGetRootElement(self->doc)) throw UsageError("the root element cannot move");
  if (pMoved->type == XML_DTD_NODE)
    throw UsageError("the document type declaration cannot move");
  Refuse(where, self, pMoved->type);
  // Walks up from the new parent; for example, moving A into its grandchild C finds A while
  // climbing C, B, A, and the move is refused.
  for (xmlNodePtr pAncestor = ParentAt(where, self); pAncestor != nullptr;
       pAncestor = pAncestor->parent)
    if (pAncestor == pMoved) throw UsageError("an element cannot move into itself");
  // A node without a parent was detached earlier and handed to KeepRemoved, so it is taken back
  // before being linked again.
  if (pMoved->parent == nullptr) m_state->object->TakeBack(pMoved);
  xmlUnlinkNode(pMoved);
  // isNew is false, so place never frees the moved node even if linking fails.
  const Node placed = place(where, pMoved, false);
  detail::ReconcileNamespaces(pMoved);
  return placed;
}

Node Element::append_move(const Node &moved) const { return move_at(Place::LastChild, moved); }
Node Element::prepend_move(const Node &moved) const { return move_at(Place::FirstChild, moved); }
Node Node::insert_move_before(const Node &moved) const { return move_at(Place::Before, moved); }
Node Node::insert_move_after(const Node &moved) const { return move_at(Place::After, moved); }

void Node::remove() const {
  const xmlNodePtr self = node();
  // A node that is already detached is left as it is.
  if (self->parent == nullptr) return;
  if (self == xmlDocGetRootElement(self->doc))
    throw UsageError("the root element cannot be removed");
  xmlUnlinkNode(self);
  // The detached node is given to the document object instead of being freed here.
  m_state->object->KeepRemoved(self);
  // The detached subtree may use namespaces declared on its former ancestors; reconciling without
  // a parent declares them on the subtree itself.
  detail::ReconcileNamespaces(self);
}

void Element::rename(TextView qualified_name) const { rename_to(qualified_name, nullptr); }

void Element::rename(TextView qualified_name, TextView namespace_uri) const {
  rename_to(qualified_name, &namespace_uri);
}

void Element::rename_to(TextView qualified_name, const TextView *namespace_uri) const {
  std::string nameBuffer, uriBuffer;
  const detail::NameRequest request =
      ElementRequest(qualified_name, namespace_uri, nameBuffer, uriBuffer);
  const xmlNodePtr self = node();
  // A bare local name keeps the element's current namespace; only a prefix or a URI selects a new
  // one.
  if (request.uri || !request.name.prefix.empty())
    xmlSetNs(self, detail::ElementNamespace(self, self, request, self->children == nullptr));
  // The local name is set after the namespace, so a throw from ElementNamespace leaves the name
  // unchanged.
  xmlNodeSetName(self, detail::XmlChars(std::string(request.name.local)));
  detail::ReconcileNamespaces(self);
}

namespace {

// Puts pElement and its descendants without namespace, as far as pDefault is
// their default namespace, into it.
void IntoDefault(xmlNodePtr pElement, xmlNsPtr pDefault) {
  // Example: under <a xmlns="u">, a child <b> without a namespace takes u, but a child that
  // declares its own default, and everything below it, is left alone.
  if (pElement->ns == nullptr) pElement->ns = pDefault;
  for (xmlNodePtr pChild = pElement->children; pChild != nullptr; pChild = pChild->next) {
    if (pChild->type != XML_ELEMENT_NODE) continue;
    bool declaresDefault = false;
    for (xmlNsPtr pOwn = pChild->nsDef; pOwn != nullptr; pOwn = pOwn->next)
      declaresDefault = declaresDefault || pOwn->prefix == nullptr;
    if (!declaresDefault) IntoDefault(pChild, pDefault);
  }
}

}  // namespace

void Element::declare_namespace(TextView prefix, TextView uri) const {
  std::string prefixBuffer, uriBuffer;
  std::string_view name;
  // Emptiness is checked in whichever encoding the text already has, so an empty prefix, which
  // means the default namespace, needs no conversion.
  if (!(prefix.is_utf8() ? prefix.utf8_view().empty() : prefix.utf16_view().empty())) {
    name = detail::RequireName(prefix, prefixBuffer);
    if (name.find(':') != std::string_view::npos || IsXmlInAnyCase(name))
      throw UsageError("not a namespace prefix: " + std::string(name));
  }
  const std::string href(detail::RequireText(uri, uriBuffer, "a namespace URI"));
  if (!name.empty() && href.empty())
    throw UsageError("the prefix \"" + std::string(name) + "\" needs a namespace URI");
  const xmlNodePtr self = node();
  // A NUL-terminated copy of the prefix for xmlNewNs, since name is only a view.
  const std::string own(name);
  xmlNsPtr pDeclared = nullptr;
  // Only this element's own declarations are searched; if it already declares the prefix, that
  // declaration is reused.
  for (xmlNsPtr pOwn = self->nsDef; pOwn != nullptr && pDeclared == nullptr; pOwn = pOwn->next)
    if (detail::utf8_of(pOwn->prefix) == name) pDeclared = pOwn;
  if (pDeclared != nullptr) {
    // The new href is duplicated before the old one is freed, so running out of memory leaves the
    // declaration unchanged.
    xmlChar *pHref = xmlStrdup(detail::XmlChars(href));
    if (pHref == nullptr) throw std::bad_alloc();
    xmlFree(const_cast<xmlChar *>(pDeclared->href));
    pDeclared->href = pHref;
  } else {
    pDeclared = xmlNewNs(self, detail::XmlChars(href), name.empty() ? nullptr : detail::XmlChars(own));
    if (pDeclared == nullptr) throw std::bad_alloc();
  }
  // Declaring a non-empty default pulls this element and its descendants that have no namespace
  // into it; xmlns="" pulls nothing.
  if (name.empty() && !href.empty()) IntoDefault(self, pDeclared);
  detail::ReconcileNamespaces(self);
}

}  // namespace ornxml
