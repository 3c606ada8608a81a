/// @file ornxml_document.hpp
/// ornxml::Document: one XML document, owned by RAII, over the document
/// object of the classic interface.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ornxml_element.hpp"
#include "ornxml_errors.hpp"
#include "ornxml_options.hpp"
#include "ornxml_text.hpp"

class iCOrnXml;
struct _xmlDoc;

namespace ornxml {

/// A child element as a value, as Document::children lists it: its name and
/// its attributes.
template <typename S = std::string>
struct BasicChild {
  static_assert(is_text_type_v<S>,
                "ornxml gives text as std::string (UTF-8) or std::u16string (UTF-16) only");

  /// The element's local name.
  S name;
  /// Its attributes in document order, with their qualified names.
  std::vector<BasicAttribute<S>> attributes;
};

/// A child element in UTF-8.
using Child = BasicChild<std::string>;
/// A child element in UTF-16.
using Child16 = BasicChild<std::u16string>;

/// One XML document. Move-only; the document object underneath ends with it.
/// Every text argument is UTF-8 or UTF-16 (see TextView); every result is
/// UTF-8 unless asked for as std::u16string. Reads answer std::nullopt and
/// changes answer false when their element is not found, and changes answer
/// false, changing nothing, for a text or name the layer does not store (see
/// TextView); real failures throw an ornxml::Error. A Document is used by one thread at a time; documents on
/// different threads are independent, including their error messages.
class ORNXML_API Document {
 public:
  /// A Document without a tree; only open, parse and create give it one.
  Document();
  /// Takes over other's tree; other is left without one.
  Document(Document &&other) noexcept;
  /// Ends this document and takes over other's tree.
  Document &operator=(Document &&other) noexcept;
  /// Not copyable: a Document owns its tree alone.
  Document(const Document &) = delete;
  /// Not copyable: a Document owns its tree alone.
  Document &operator=(const Document &) = delete;
  /// Ends the document object and frees the tree.
  ~Document();

  /// Reads the file into a tree. Any name the file system allows works,
  /// also one that is not UTF-8. Throws IoError when the file cannot be read,
  /// ParseError when it is not well-formed.
  static Document open(const std::filesystem::path &file);
  /// Reads the file as options say; throws as open(file) does (an unknown
  /// encoding, or a file over the size bound, gives a ParseError).
  static Document open(const std::filesystem::path &file, const ReadOptions &options);
  /// Parses a document held as text. UTF-8 text is read as UTF-8 and UTF-16
  /// text as UTF-16, whatever the declaration names. Throws ParseError.
  static Document parse(TextView text);
  /// Parses the text as options say (their encoding aside: the text is UTF-8
  /// or UTF-16); throws as parse(text) does, also for text over the size bound.
  static Document parse(TextView text, const ReadOptions &options);
  /// A new document whose root is the empty element root_name, in memory
  /// until it is saved with save_as. Throws UsageError for a name the layer
  /// does not store (see TextView), a prefixed name among them: no prefix is
  /// declared in a new document.
  static Document create(TextView root_name);
  /// A new document whose root is the empty element root_name in the
  /// namespace namespace_uri, declared on it: with the prefix root_name
  /// gives, or as the default namespace. Throws UsageError for a name that
  /// is no XML name or a URI that is no text.
  static Document create(TextView root_name, TextView namespace_uri);

  /// True when the Document holds a tree.
  bool is_open() const noexcept;
  /// The file the document was read from (empty for parsed text).
  const std::filesystem::path &file() const noexcept { return m_file; }

  /// The root element's name.
  template <typename S = std::string, typename = detail::if_text<S>>
  S root_name() const;
  /// The root element.
  Element root() const;
  /// The nodes before the root element: the document type declaration,
  /// comments and processing instructions, in document order. The nodes
  /// after the root are its next siblings.
  std::vector<Node> prolog() const;
  /// The element an address names; std::nullopt when there is none.
  std::optional<Element> element(const Address &address) const;

  /// The text of the addressed element and all its descendants.
  template <typename S = std::string, typename = detail::if_text<S>>
  Optional<S> text(const Address &address) const;
  /// The value of the addressed element's attribute of exactly that
  /// qualified name ("xml:lang"), matched as Element::attribute matches it.
  template <typename S = std::string, typename = detail::if_text<S>>
  Optional<S> attribute(const Address &address, TextView name) const;
  /// The addressed element's attributes in document order, each under its
  /// qualified name ("xml:lang").
  template <typename S = std::string, typename = detail::if_text<S>>
  Optional<std::vector<BasicAttribute<S>>> attributes(const Address &address) const;
  /// The addressed element's child elements, each with its attributes.
  template <typename S = std::string, typename = detail::if_text<S>>
  Optional<std::vector<BasicChild<S>>> children(const Address &address) const;

  /// Replaces the addressed element's content by text. True when the element
  /// was found and changed.
  bool set_text(const Address &address, TextView text);
  /// Appends an empty child element name to the addressed element and
  /// returns it; std::nullopt when the element was not found or the name
  /// was refused.
  std::optional<Element> add_element(const Address &address, TextView name);
  /// Renames the addressed element.
  bool rename_element(const Address &address, TextView new_name);
  /// Deletes the addressed element with everything it holds.
  bool remove_element(const Address &address);
  /// Sets the attribute of exactly that name, adding it when it is missing.
  bool set_attribute(const Address &address, TextView name, TextView value);
  /// Renames the attribute old_name of the addressed element.
  bool rename_attribute(const Address &address, TextView old_name, TextView new_name);
  /// Removes the attribute of exactly that name; true once the element was found.
  bool remove_attribute(const Address &address, TextView name);

  /// Evaluates any XPath 1.0 expression over the document, with the
  /// caller's prefix bindings. Throws XPathError for an expression libxml2
  /// rejects, naming libxml2's reason.
  XPathResult query(TextView expression, const Namespaces &namespaces = {}) const;
  /// The element nodes that the expression selects, in document order.
  std::vector<Element> select(TextView expression, const Namespaces &namespaces = {}) const;
  /// The root element's default namespace bound to prefix (e.g. "_"), for
  /// expressions such as "/_:feed/_:entry"; an empty map when the root
  /// element is in no namespace.
  Namespaces root_default_namespace(const std::string &prefix = "_") const;

  /// Checks the document against the DTD file. Throws ValidationError with
  /// every violation, IoError when the DTD cannot be read.
  void validate_dtd(const std::filesystem::path &dtd) const;
  /// Checks the document against the XML Schema file. Throws ValidationError
  /// with every violation, IoError when the schema cannot be read, ParseError
  /// when it is no schema.
  void validate_schema(const std::filesystem::path &xsd) const;

  /// Writes the document over the file it was read from, replacing it only
  /// once the new file is complete. Throws IoError with the reason.
  void save() const;
  /// Writes the document to file the same way; the document's own file stays
  /// what it was. Throws IoError with the reason.
  void save_as(const std::filesystem::path &file) const;
  /// The document as bytes in encoding (any encoding libxml2 writes, named as
  /// in an XML declaration), with a declaration that names it, indented when
  /// indent is true. Throws UsageError for an encoding libxml2 cannot write,
  /// for a document without a root element, and when the bytes would not
  /// parse again (a name holds a character the encoding lacks, which libxml2
  /// would write as a character reference).
  std::string to_bytes(std::string_view encoding = "UTF-8", bool indent = true) const;
  /// The document as UTF-8 text with a declaration naming UTF-8.
  std::string to_string(bool indent = true) const { return to_bytes("UTF-8", indent); }

  /// The classic document object underneath, for operations the layer does
  /// not wrap (streaming into a classic handler, automatic saves). It belongs
  /// to this Document: never Release it.
  iCOrnXml &classic() const;

  /// libxml2's tree underneath, for work the layer does not wrap (writing
  /// with libxml2's options, the canonical form, moving nodes); NULL without
  /// a tree. It belongs to this Document: never free it. A change made
  /// through it is the caller's to keep well-formed.
  _xmlDoc *libxml2_tree() const noexcept;

 private:
  friend class Reader;
  explicit Document(detail::DocumentObject *object) noexcept : m_object(object) {}
  detail::DocumentObject &object() const;

  detail::DocumentObject *m_object = nullptr;
  std::filesystem::path m_file;
};

}  // namespace ornxml
