// ornxml::Document's addressed reads and changes: each is one call of the
// document interface, with the texts converted on the way in and out.
#include <memory>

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

template <typename S>
BasicAttribute<S> AttributeOf(const _attr &record) {
  return BasicAttribute<S>{to_text<S>(View(record.strName)), to_text<S>(View(record.strValue)), S()};
}

// The element records of a list, freed when it ends.
class ElementRecords {
 public:
  explicit ElementRecords(iCOrnXml &xml) : m_xml(xml) {}
  ElementRecords(const ElementRecords &) = delete;
  ElementRecords &operator=(const ElementRecords &) = delete;
  ~ElementRecords() { m_xml.ReleaseList(m_list); }
  ElementList &List() { return m_list; }

 private:
  iCOrnXml &m_xml;
  ElementList m_list;
};

// The attribute records of a list, which belong to the caller, deleted when it ends.
class AttributeRecords {
 public:
  AttributeRecords() = default;
  AttributeRecords(const AttributeRecords &) = delete;
  AttributeRecords &operator=(const AttributeRecords &) = delete;
  ~AttributeRecords() {
    for (unsigned int i = 0; i < m_list.Size(); ++i) delete m_list.GetAt(i);
  }
  AttributeList &List() { return m_list; }

 private:
  AttributeList m_list;
};

template <typename S>
std::vector<BasicAttribute<S>> AttributesOf(const AttributeList &list) {
  std::vector<BasicAttribute<S>> attributes;
  attributes.reserve(list.Size());
  for (unsigned int i = 0; i < list.Size(); ++i) attributes.push_back(AttributeOf<S>(list[i]));
  return attributes;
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
  AttributeRecords records;
  iCOrnXml &xml = object();
  const bool found = ByAddress(
      address, [&] { return xml.ReadAttributeList(address.path(), records.List()); },
      [&](DWORD index) { return xml.ReadAttributeList(address.path(), records.List(), index); });
  if (!found) return std::nullopt;
  return AttributesOf<S>(records.List());
}

template <typename S>
std::optional<std::vector<BasicChild<S>>> Document::children(const Address &address) const {
  iCOrnXml &xml = object();
  ElementRecords records(xml);
  const bool found = ByAddress(
      address, [&] { return xml.ReadElementList(address.path(), records.List()); },
      [&](DWORD index) { return xml.ReadElementList(address.path(), records.List(), index); });
  if (!found) return std::nullopt;
  std::vector<BasicChild<S>> children;
  children.reserve(records.List().Size());
  for (unsigned int i = 0; i < records.List().Size(); ++i) {
    const _element &record = records.List()[i];
    children.push_back(BasicChild<S>{to_text<S>(View(record.strName)),
                                     AttributesOf<S>(record.Attributes)});
  }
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
