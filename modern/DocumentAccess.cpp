// ornxml::Document's addressed reads and changes: each is one call of the
// document interface, with the texts converted on the way in and out. The
// lists are read from the addressed element itself, whose attribute names
// keep their prefixes where the interface's records give local names.

#include "AddressLookup.h"
#include "DocumentObject.h"
#include "ErrorCapture.h"
#include "StorableText.h"
#include "ornxml_document.hpp"

namespace ornxml {

namespace {

// Calls the operation for the address: the plain form for a slash path,
// which must be the root's name when it is one word; the indexed form for an
// indexed address, its path evaluated once, with libxml2's messages held back
// and, when it failed, the layer's own evaluation throwing XPathError for a
// path that does not compile; with prefix bindings that the interface cannot
// take, on a positional path to the element selected. True when the
// operation succeeded.
template <typename Plain, typename Indexed>
bool ByAddress(const detail::DocumentObject &xml, const Address &address, Plain plain,
               Indexed indexed) {
  // A slash path whose first word is not the root's name fails here, without plain ever being
  // called.
  if (!address.indexed())
    return detail::OneWordNamesRoot(xml.Tree(), address) && plain(address.path()) != FALSE;
  if (address.namespaces().empty()) {
    // The capture lives only for this if statement, so it holds back libxml2's messages just while
    // the interface evaluates the indexed path.
    if (detail::ErrorCapture capture; indexed(address.path(), address.index()) != FALSE)
      return true;
    // Evaluated again by the layer only because it throws XPathError for a path that does not
    // compile; the element it finds is discarded and the address counts as not found.
    detail::IndexedElement(xml.Tree(), address);
    return false;
  }
  // With prefix bindings the layer selects the element itself; its positional path names exactly
  // that one element, so index 1 is passed with it.
  const xmlNodePtr pElement = detail::IndexedElement(xml.Tree(), address);
  return pElement != nullptr && indexed(detail::PositionalPath(pElement).c_str(), 1) != FALSE;
}

bool IsStorableText(TextView text) {
  std::string buffer;
  std::string_view utf8;
  // The converted UTF-8 is thrown away, and only the yes or no is used; callers convert the text
  // separately afterwards.
  return detail::StorableText(text, buffer, utf8);
}

bool IsStorableName(TextView name) {
  std::string buffer;
  std::string_view utf8;
  return detail::StorableName(name, buffer, utf8);
}

std::u16string_view View(const COrnString &text) {
  // The view borrows text's buffer with its full length, so it stays valid only while text lives;
  // every caller converts it before returning.
  return std::u16string_view(static_cast<LPCTSTR>(text), text.GetLength());
}

}  // namespace

template <typename S, typename>
S Document::root_name() const {
  COrnString name;
  // GetRoot returning false means there is no root element, which is raised as a usage error
  // rather than returned as an empty name.
  if (!object().GetRoot(name)) throw UsageError("the document has no root element");
  return to_text<S>(View(name));
}

Element Document::root() const {
  xmlNodePtr pRoot = nullptr;
  if (!object().GetRoot(pRoot)) throw UsageError("the document has no root element");
  // The handle is tied to the document's state so it can tell when the document has ended.
  return Element(m_object->State(), pRoot);
}

std::optional<Element> Document::element(const Address &address) const {
  xmlNodePtr pElement = nullptr;
  detail::DocumentObject &xml = object();
  const bool found = ByAddress(
      xml, address, [&](LPCTSTR path) { return xml.FindNode(path, pElement); },
      [&](LPCTSTR path, DWORD index) { return xml.GetNode(path, index, pElement); });
  // pElement is filled in by whichever form ByAddress chose, and is read only once that form has
  // succeeded.
  if (!found) return std::nullopt;
  return Element(m_object->State(), pElement);
}

template <typename S, typename>
Optional<S> Document::text(const Address &address) const {
  COrnString value;
  detail::DocumentObject &xml = object();
  const bool found = ByAddress(
      xml, address, [&](LPCTSTR path) { return xml.GetElementText(path, value); },
      [&](LPCTSTR path, DWORD index) { return xml.GetElementText(path, value, index); });
  // Both a missing element and a failed read come back as an empty Optional.
  if (!found) return std::nullopt;
  return to_text<S>(View(value));
}

template <typename S, typename>
Optional<S> Document::attribute(const Address &address, TextView name) const {
  // Read from the element rather than through the interface, so prefixed attribute names match
  // exactly as they are written.
  const std::optional<Element> addressed = element(address);
  if (!addressed) return std::nullopt;
  return addressed->attribute<S>(name);
}

template <typename S, typename>
Optional<std::vector<BasicAttribute<S>>> Document::attributes(const Address &address) const {
  const std::optional<Element> addressed = element(address);
  if (!addressed) return std::nullopt;
  return addressed->attributes<S>();
}

template <typename S, typename>
Optional<std::vector<BasicChild<S>>> Document::children(const Address &address) const {
  const std::optional<Element> addressed = element(address);
  if (!addressed) return std::nullopt;
  std::vector<BasicChild<S>> children;
  // children() yields element children only, so text and comment nodes are not listed; each entry
  // holds a name and its attributes.
  for (const Element &child : addressed->children())
    children.push_back(BasicChild<S>{child.name<S>(), child.attributes<S>()});
  return children;
}

bool Document::set_text(const Address &address, TextView text) {
  // Text that cannot be stored is refused before any conversion, and the document is left
  // unchanged.
  if (!IsStorableText(text)) return false;
  const std::u16string value = text.utf16();
  detail::DocumentObject &xml = object();
  return ByAddress(
      xml, address, [&](LPCTSTR path) { return xml.SetElementText(path, value.c_str(), FALSE); },
      [&](LPCTSTR path, DWORD index) {
        return xml.SetElementText(path, value.c_str(), index, FALSE);
      });
}

std::optional<Element> Document::add_element(const Address &address, TextView name) {
  if (!IsStorableName(name)) return std::nullopt;
  const std::u16string child = name.utf16();
  detail::DocumentObject &xml = object();
  const bool added = ByAddress(
      xml, address, [&](LPCTSTR path) { return xml.AddElement(path, child.c_str(), FALSE); },
      [&](LPCTSTR path, DWORD index) { return xml.AddElement(path, child.c_str(), index, FALSE); });
  if (!added) return std::nullopt;
  // The address resolved just before for the add, so it is dereferenced without a check; the
  // appended element is taken to be its last element child.
  return element(address)->last_element_child();  // the child it appended
}

std::vector<Node> Document::prolog() const {
  std::vector<Node> nodes;
  const xmlDocPtr pTree = object().Tree();
  // Collects the top-level nodes in front of the root element; nothing that follows the root is
  // included, and with no root every top-level node is collected.
  for (xmlNodePtr pNode = pTree->children; pNode != nullptr && pNode->type != XML_ELEMENT_NODE;
       pNode = pNode->next)
    nodes.push_back(Node(m_object->State(), pNode));
  return nodes;
}

bool Document::rename_element(const Address &address, TextView new_name) {
  // The new name has to pass as a name, not merely as text, before anything is changed.
  if (!IsStorableName(new_name)) return false;
  const std::u16string name = new_name.utf16();
  detail::DocumentObject &xml = object();
  return ByAddress(
      xml, address, [&](LPCTSTR path) { return xml.RenameElement(path, name.c_str(), FALSE); },
      [&](LPCTSTR path, DWORD index) {
        return xml.RenameElement(path, name.c_str(), index, FALSE);
      });
}

bool Document::remove_element(const Address &address) {
  detail::DocumentObject &xml = object();
  return ByAddress(
      xml, address, [&](LPCTSTR path) { return xml.DeleteElement(path, FALSE); },
      [&](LPCTSTR path, DWORD index) { return xml.DeleteElement(path, index, FALSE); });
}

bool Document::set_attribute(const Address &address, TextView name, TextView value) {
  // Both the name and the value are checked before any conversion, so a refusal leaves the
  // attribute as it was.
  if (!IsStorableName(name) || !IsStorableText(value)) return false;
  const std::u16string attribute = name.utf16();
  const std::u16string text = value.utf16();
  detail::DocumentObject &xml = object();
  return ByAddress(
      xml, address,
      [&](LPCTSTR path) {
        return xml.SetAttributeValue(path, attribute.c_str(), text.c_str(), FALSE);
      },
      [&](LPCTSTR path, DWORD index) {
        return xml.SetAttributeValue(path, attribute.c_str(), text.c_str(), index, FALSE);
      });
}

bool Document::rename_attribute(const Address &address, TextView old_name, TextView new_name) {
  // The old name identifies an existing attribute and only needs to be storable text; the new one
  // has to be a valid name.
  if (!IsStorableText(old_name) || !IsStorableName(new_name)) return false;
  const std::u16string from = old_name.utf16();
  const std::u16string to = new_name.utf16();
  detail::DocumentObject &xml = object();
  return ByAddress(
      xml, address,
      [&](LPCTSTR path) { return xml.RenameAttribute(path, from.c_str(), to.c_str(), FALSE); },
      [&](LPCTSTR path, DWORD index) {
        return xml.RenameAttribute(path, from.c_str(), to.c_str(), index, FALSE);
      });
}

bool Document::remove_attribute(const Address &address, TextView name) {
  // The name only has to be storable text here, since it identifies an existing attribute.
  if (!IsStorableText(name)) return false;
  const std::u16string attribute = name.utf16();
  detail::DocumentObject &xml = object();
  return ByAddress(
      xml, address,
      [&](LPCTSTR path) { return xml.DeleteAttribute(path, attribute.c_str(), FALSE); },
      [&](LPCTSTR path, DWORD index) {
        return xml.DeleteAttribute(path, attribute.c_str(), index, FALSE);
      });
}

// The templates are defined in this file, so these narrow and UTF-16 string forms are the only
// ones available to callers.
template std::string Document::root_name<std::string>() const;
template std::u16string Document::root_name<std::u16string>() const;
template Optional<std::string> Document::text<std::string>(const Address &) const;
template Optional<std::u16string> Document::text<std::u16string>(const Address &) const;
template Optional<std::string> Document::attribute<std::string>(const Address &,
                                                                     TextView) const;
template Optional<std::u16string> Document::attribute<std::u16string>(const Address &,
                                                                           TextView) const;
template Optional<std::vector<Attribute>> Document::attributes<std::string>(
    const Address &) const;
template Optional<std::vector<Attribute16>> Document::attributes<std::u16string>(
    const Address &) const;
template Optional<std::vector<Child>> Document::children<std::string>(const Address &) const;
template Optional<std::vector<Child16>> Document::children<std::u16string>(
    const Address &) const;

}  // namespace ornxml
