// ornxml::Document's addressed reads and changes: each is one call of the
// document interface, with the texts converted on the way in and out. The
// lists are read from the addressed element itself, whose attribute names
// keep their prefixes where the interface's records give local names.

#include "DocumentObject.h"
#include "StorableText.h"
#include "ornxml_document.hpp"

namespace ornxml {

namespace {

// Calls the indexed form of an operation for an indexed address, the plain
// form otherwise; true when the operation succeeded.
template <typename Plain, typename Indexed>
bool ByAddress(const Address &address, Plain plain, Indexed indexed) {
  return (address.indexed() ? indexed(address.index()) : plain()) != FALSE;
}

bool IsStorableText(TextView text) {
  std::string buffer;
  std::string_view utf8;
  return detail::StorableText(text, buffer, utf8);
}

bool IsStorableName(TextView name) {
  std::string buffer;
  std::string_view utf8;
  return detail::StorableName(name, buffer, utf8);
}

std::u16string_view View(const COrnString &text) {
  return std::u16string_view(static_cast<LPCTSTR>(text), text.GetLength());
}

}  // namespace

template <typename S>
S Document::root_name() const {
  COrnString name;
  if (!object().GetRoot(name)) throw UsageError("the document has no root element");
  return to_text<S>(View(name));
}

Element Document::root() const {
  xmlNodePtr pRoot = nullptr;
  if (!object().GetRoot(pRoot)) throw UsageError("the document has no root element");
  return Element(m_object, pRoot);
}

std::optional<Element> Document::element(const Address &address) const {
  xmlNodePtr pElement = nullptr;
  detail::DocumentObject &xml = object();
  const bool found = ByAddress(
      address, [&] { return xml.FindNode(address.path(), pElement); },
      [&](DWORD index) { return xml.GetNode(address.path(), index, pElement); });
  if (!found) return std::nullopt;
  return Element(m_object, pElement);
}

template <typename S>
std::optional<S> Document::text(const Address &address) const {
  COrnString value;
  iCOrnXml &xml = object();
  const bool found = ByAddress(
      address, [&] { return xml.GetElementText(address.path(), value); },
      [&](DWORD index) { return xml.GetElementText(address.path(), value, index); });
  if (!found) return std::nullopt;
  return to_text<S>(View(value));
}

template <typename S>
std::optional<S> Document::attribute(const Address &address, TextView name) const {
  COrnString value;
  const COrnString wantedName(name.utf16().c_str());
  iCOrnXml &xml = object();
  const bool found = ByAddress(
      address, [&] { return xml.ReadAttribut(address.path(), wantedName, value); },
      [&](DWORD index) { return xml.ReadAttribut(address.path(), wantedName, value, index); });
  if (!found) return std::nullopt;
  return to_text<S>(View(value));
}

template <typename S>
std::optional<std::vector<BasicAttribute<S>>> Document::attributes(const Address &address) const {
  const std::optional<Element> addressed = element(address);
  if (!addressed) return std::nullopt;
  return addressed->attributes<S>();
}

template <typename S>
std::optional<std::vector<BasicChild<S>>> Document::children(const Address &address) const {
  const std::optional<Element> addressed = element(address);
  if (!addressed) return std::nullopt;
  std::vector<BasicChild<S>> children;
  for (const Element &child : addressed->children())
    children.push_back(BasicChild<S>{child.name<S>(), child.attributes<S>()});
  return children;
}

bool Document::set_text(const Address &address, TextView text) {
  if (!IsStorableText(text)) return false;
  const std::u16string value = text.utf16();
  iCOrnXml &xml = object();
  return ByAddress(
      address, [&] { return xml.SetElementText(address.path(), value.c_str(), FALSE); },
      [&](DWORD index) { return xml.SetElementText(address.path(), value.c_str(), index, FALSE); });
}

bool Document::add_element(const Address &address, TextView name) {
  if (!IsStorableName(name)) return false;
  const std::u16string child = name.utf16();
  iCOrnXml &xml = object();
  return ByAddress(
      address, [&] { return xml.AddElement(address.path(), child.c_str(), FALSE); },
      [&](DWORD index) { return xml.AddElement(address.path(), child.c_str(), index, FALSE); });
}

bool Document::rename_element(const Address &address, TextView new_name) {
  if (!IsStorableName(new_name)) return false;
  const std::u16string name = new_name.utf16();
  iCOrnXml &xml = object();
  return ByAddress(
      address, [&] { return xml.RenameElement(address.path(), name.c_str(), FALSE); },
      [&](DWORD index) { return xml.RenameElement(address.path(), name.c_str(), index, FALSE); });
}

bool Document::remove_element(const Address &address) {
  iCOrnXml &xml = object();
  return ByAddress(
      address, [&] { return xml.DeleteElement(address.path(), FALSE); },
      [&](DWORD index) { return xml.DeleteElement(address.path(), index, FALSE); });
}

bool Document::set_attribute(const Address &address, TextView name, TextView value) {
  if (!IsStorableName(name) || !IsStorableText(value)) return false;
  const std::u16string attribute = name.utf16();
  const std::u16string text = value.utf16();
  iCOrnXml &xml = object();
  return ByAddress(
      address,
      [&] { return xml.SetAttributeValue(address.path(), attribute.c_str(), text.c_str(), FALSE); },
      [&](DWORD index) {
        return xml.SetAttributeValue(address.path(), attribute.c_str(), text.c_str(), index, FALSE);
      });
}

bool Document::rename_attribute(const Address &address, TextView old_name, TextView new_name) {
  if (!IsStorableText(old_name) || !IsStorableName(new_name)) return false;
  const std::u16string from = old_name.utf16();
  const std::u16string to = new_name.utf16();
  iCOrnXml &xml = object();
  return ByAddress(
      address,
      [&] { return xml.RenameAttribute(address.path(), from.c_str(), to.c_str(), FALSE); },
      [&](DWORD index) {
        return xml.RenameAttribute(address.path(), from.c_str(), to.c_str(), index, FALSE);
      });
}

bool Document::remove_attribute(const Address &address, TextView name) {
  if (!IsStorableText(name)) return false;
  const std::u16string attribute = name.utf16();
  iCOrnXml &xml = object();
  return ByAddress(
      address, [&] { return xml.DeleteAttribute(address.path(), attribute.c_str(), FALSE); },
      [&](DWORD index) {
        return xml.DeleteAttribute(address.path(), attribute.c_str(), index, FALSE);
      });
}

template std::string Document::root_name<std::string>() const;
template std::u16string Document::root_name<std::u16string>() const;
template std::optional<std::string> Document::text<std::string>(const Address &) const;
template std::optional<std::u16string> Document::text<std::u16string>(const Address &) const;
template std::optional<std::string> Document::attribute<std::string>(const Address &,
                                                                     TextView) const;
template std::optional<std::u16string> Document::attribute<std::u16string>(const Address &,
                                                                           TextView) const;
template std::optional<std::vector<Attribute>> Document::attributes<std::string>(
    const Address &) const;
template std::optional<std::vector<Attribute16>> Document::attributes<std::u16string>(
    const Address &) const;
template std::optional<std::vector<Child>> Document::children<std::string>(const Address &) const;
template std::optional<std::vector<Child16>> Document::children<std::u16string>(
    const Address &) const;

}  // namespace ornxml
