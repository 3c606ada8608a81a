/// @file ornxml_reader.hpp
/// ornxml::Reader: a pull reader that walks a file or a stream node by node
/// in constant memory, over libxml2's text reader, optionally validating
/// against an XML Schema, a RELAX NG schema or the document's own DTD.
#pragma once

#include <filesystem>
#include <istream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ornxml_document.hpp"
#include "ornxml_element.hpp"
#include "ornxml_errors.hpp"
#include "ornxml_options.hpp"
#include "ornxml_text.hpp"

namespace ornxml {

/// Walks a document one node at a time, holding only the current node and
/// its ancestors, so files of any size take the same memory. read() moves to
/// the next node in document order; the accessors describe the node it is
/// on. Texts come in UTF-8 by default, in UTF-16 as name<std::u16string>()
/// and so on. Move-only; used by one thread at a time.
///
/// @code
///   ornxml::Reader reader("big.xml");
///   while (reader.read())
///     if (reader.kind() == ornxml::Reader::Kind::Element && reader.name() == "item")
///       ++items;
/// @endcode
class ORNXML_API Reader {
 public:
  /// What the current node is.
  enum class Kind {
    Element,                ///< a start tag (or an empty element, see is_empty_element)
    EndElement,             ///< the end tag of an element that has content
    Text,                   ///< character data
    Whitespace,             ///< white space between elements
    CData,                  ///< a CDATA section
    Comment,                ///< a comment
    ProcessingInstruction,  ///< a processing instruction; name() is its target
    DocumentType,           ///< the document type declaration
    EntityReference,        ///< a reference to an entity the options leave unsubstituted
  };

  /// A reader of the file. Any name the file system allows works. Throws
  /// IoError when the file cannot be read and ParseError when it is over the
  /// options' size bound.
  explicit Reader(const std::filesystem::path &file, const ReadOptions &options = {});
  /// A reader of the bytes of stream, named name in messages (and used as
  /// the base for relative references). The stream must outlive the reader.
  explicit Reader(std::istream &stream, const ReadOptions &options = {},
                  const std::string &name = "");
  /// Takes over other's walk; other is left without one.
  Reader(Reader &&other) noexcept;
  /// Ends this walk and takes over other's.
  Reader &operator=(Reader &&other) noexcept;
  /// Not copyable: a walk is read once.
  Reader(const Reader &) = delete;
  /// Not copyable: a walk is read once.
  Reader &operator=(const Reader &) = delete;
  /// Ends the walk and frees what it holds.
  ~Reader();

  /// Validates the document against the XML Schema file while reading. Call
  /// it before the first read(). Throws IoError when the schema cannot be
  /// read, ParseError when it is no schema, UsageError after the first read().
  void validate_schema(const std::filesystem::path &xsd);
  /// Validates the document against the RELAX NG schema file (XML syntax)
  /// while reading; throws as validate_schema does.
  void validate_relaxng(const std::filesystem::path &rng);
  /// Validates the document against the DTD its document type declaration
  /// names or holds; the DTD is loaded from local files only, never the
  /// network. A document without one is reported invalid. Throws UsageError
  /// after the first read().
  void validate_dtd();

  /// Moves to the next node in document order; false once the document has
  /// ended. Throws ParseError once it reaches a point that is not
  /// well-formed (libxml2 reads ahead in blocks of a few kilobytes, so the
  /// last nodes before that point may not be shown), and, when validating,
  /// ValidationError at the end of a document that broke its grammar, with
  /// every violation. After either, read() answers false.
  bool read();
  /// Moves past the current node and everything it holds to the node that
  /// follows it (on an element: past its end tag); false once the document
  /// has ended. Throws as read() does.
  bool skip();

  /// What the current node is. Throws UsageError before the first read().
  Kind kind() const;
  /// The depth of the current node: 0 for the root element, 1 for its
  /// children and so on.
  int depth() const;
  /// The name as written, with its prefix ("dc:title"); the target of a
  /// processing instruction; "" for text nodes.
  template <typename S = std::string, typename = detail::if_text<S>>
  S name() const;
  /// The local name, without prefix.
  template <typename S = std::string, typename = detail::if_text<S>>
  S local_name() const;
  /// The namespace URI of an element ("" when it is in none).
  template <typename S = std::string, typename = detail::if_text<S>>
  S namespace_uri() const;
  /// The text of a text, white space, CDATA or comment node, the data of a
  /// processing instruction; "" for elements.
  template <typename S = std::string, typename = detail::if_text<S>>
  S value() const;
  /// True for an element written as an empty tag (`<a/>`), which is followed by
  /// no EndElement.
  bool is_empty_element() const;
  /// The line of the current node in the document, counted from 1 (0 when
  /// unknown).
  int line() const;

  /// The attributes of the current element in document order, each with its
  /// namespace URI; namespace declarations are not among them. Empty on any
  /// other node.
  template <typename S = std::string, typename = detail::if_text<S>>
  std::vector<BasicAttribute<S>> attributes() const;
  /// The value of the current element's attribute of that qualified name
  /// ("xml:lang"), matched exactly; std::nullopt when it has none.
  template <typename S = std::string, typename = detail::if_text<S>>
  Optional<S> attribute(TextView qualified_name) const;

  /// The current element and everything it holds as a Document of its own
  /// (namespace declarations it uses from its ancestors are copied onto its
  /// root). Reads the element to its end: call skip() next to go on after it.
  /// Throws UsageError on a node that is no element, ParseError when the
  /// element is not well-formed.
  Document expand();

 private:
  struct State;
  State &state() const;

  std::unique_ptr<State> m_state;
};

/// @cond
extern template std::string Reader::name<std::string>() const;
extern template std::u16string Reader::name<std::u16string>() const;
extern template std::string Reader::local_name<std::string>() const;
extern template std::u16string Reader::local_name<std::u16string>() const;
extern template std::string Reader::namespace_uri<std::string>() const;
extern template std::u16string Reader::namespace_uri<std::u16string>() const;
extern template std::string Reader::value<std::string>() const;
extern template std::u16string Reader::value<std::u16string>() const;
extern template std::vector<Attribute> Reader::attributes<std::string>() const;
extern template std::vector<Attribute16> Reader::attributes<std::u16string>() const;
extern template Optional<std::string> Reader::attribute<std::string>(TextView) const;
extern template Optional<std::u16string> Reader::attribute<std::u16string>(TextView) const;
/// @endcond

}  // namespace ornxml
