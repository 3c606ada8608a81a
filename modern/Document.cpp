// ornxml::Document: its lifetime, reading a document and saving it to a file.
#include <libxml/parser.h>

#include <cerrno>
#include <cstring>

#include "DocumentFile.h"
#include "DocumentObject.h"
#include "ErrorCapture.h"
#include "FileNames.h"
#include "Loading.h"
#include "ReadingOptions.h"
#include "StorableText.h"
#include "ornxml_document.hpp"

namespace ornxml {

using detail::DocumentObject;
using detail::ErrorCapture;

namespace {

// The error of a failed read of file: the system's reason when the file
// cannot be opened, otherwise libxml2's messages.
[[noreturn]] void ThrowReadFailure(const std::filesystem::path &file, ErrorCapture &capture,
                                   const char *strNoMessage) {
  // The file is examined first, so a missing or unopenable file raises IoError with the system's
  // reason instead of libxml2's parse messages; an empty reason means the file could be opened and
  // libxml2 is the one that failed.
  const std::string reason = detail::UnreadableReason(file);
  if (!reason.empty()) throw IoError(file, reason);
  std::vector<Diagnostic> errors = capture.Errors();
  // libxml2 can fail without reporting anything, so one diagnostic naming the file at line and
  // column 0 with the caller's message keeps ParseError from carrying an empty list.
  if (errors.empty()) errors.push_back(Diagnostic{file.string(), 0, 0, strNoMessage});
  throw ParseError(std::move(errors));
}

// Why text gave no document when libxml2 said nothing: the encoding its
// declaration names, kept for saving, is none libxml2 can write.
std::string SilentParseFailure(TextView text) {
  // Only consulted when libxml2 reported nothing; the encoding named in the text's own declaration
  // is the one remaining explanation this code tests.
  const std::string encoding = DeclaredEncoding(text.utf8());
  // A declaration that names no encoding yields an empty string and falls through to the general
  // message.
  if (!encoding.empty() && !IsKnownEncoding(encoding.c_str()))
    return "unsupported encoding " + encoding + ": the declaration names no encoding libxml2 writes";
  return "the text holds no document";
}

// The error of text that holds no well-formed document: libxml2's messages.
[[noreturn]] void ThrowParseFailure(ErrorCapture &capture, TextView text) {
  std::vector<Diagnostic> errors = capture.Errors();
  // Text parsed from memory has no file, so the diagnostic carries no file name, only the reason
  // SilentParseFailure finds.
  if (errors.empty()) errors.push_back(Diagnostic{"", 0, 0, SilentParseFailure(text)});
  throw ParseError(std::move(errors));
}

// The interface's own reading, for a name it cannot carry.
xmlDocPtr ReadNativeName(const std::filesystem::path &file, const ReadOptions *options) {
  // Without options libxml2's defaults apply; with options an empty encoding is passed as NULL so
  // the document's own declaration decides.
  if (options == nullptr) return ReadDocumentFile(file.c_str());
  return ReadDocumentFile(file.c_str(), options->encoding.empty() ? nullptr : options->encoding.c_str(),
                          detail::Libxml2Options(*options));
}

void ReadInto(DocumentObject &object, const std::filesystem::path &file,
              const ReadOptions *options) {
  // The size limit exists only in ReadOptions, so it is checked only when options are given, and
  // before anything is read.
  if (options != nullptr) detail::RefuseOversizedFile(file, *options);
  // Lives for the whole read so it can watch every external entity; a read without options is
  // watched under default ReadOptions.
  const detail::ExternalEntityRefusal refusal(options != nullptr ? *options : ReadOptions(),
                                              file.c_str());
  ErrorCapture capture;
  bool opened;
  // A name the interface can carry as UTF-16 is opened by the classic object itself; any other
  // name is read by the layer through the native path and the resulting tree is adopted, with
  // Adopt returning false for NULL.
  if (const std::optional<std::u16string> wide = detail::WideName(file)) {
    if (options == nullptr) {
      opened = object.OpenFile(wide->c_str());
    } else {
      // The encoding is converted to UTF-16 for the interface, but an empty one is passed as NULL
      // rather than as an empty string.
      const std::u16string encoding = TextView(options->encoding).utf16();
      opened = object.OpenFile(wide->c_str(), options->encoding.empty() ? nullptr : encoding.c_str(),
                               detail::Libxml2Options(*options));
    }
  } else {
    opened = object.Adopt(ReadNativeName(file, options));
  }
  // Checked before the result of opening, so a refused external entity is what gets reported even
  // when the read also failed.
  refusal.ThrowWhenRefused(file.string());
  // The fallback message says whether a requested encoding may be why no document came out.
  if (!opened)
    ThrowReadFailure(file, capture,
                     options != nullptr && !options->encoding.empty()
                         ? "no document in that encoding"
                         : "no document in the file");
}

// The error of a failed save to file: the system's reason for refusing the
// write, or what kept the document from being written.
[[noreturn]] void ThrowWriteFailure(const std::filesystem::path &file, DocumentObject &object,
                                    ErrorCapture &capture) {
  // SaveTo clears LastDocumentFileResult before writing, so a nonzero error number here belongs to
  // this save alone.
  const int iError = LastDocumentFileResult().iError;
  std::string reason = iError != 0 ? std::strerror(iError) : "";
  // The reasons are tried in order: the system's error, a missing root, the first captured libxml2
  // message, and finally the encoding as the only cause left.
  if (reason.empty() && xmlDocGetRootElement(object.Tree()) == nullptr)
    reason = "the document has no root element";
  if (reason.empty() && !capture.Errors().empty()) reason = capture.Errors().front().message;
  if (reason.empty()) reason = "the document could not be written in its encoding";
  throw IoError(file, reason);
}

// Saves through the interface when it can carry the name, otherwise with the
// same crash-safe writer under the native name.
void SaveTo(DocumentObject &object, const std::filesystem::path &file, bool ownFile) {
  // An empty path would give the writers no name at all; the system's own text for ENOENT is
  // reported instead.
  if (file.empty()) throw IoError(file, std::strerror(ENOENT));  // as the system says it
  ErrorCapture capture;
  // Reset so that ThrowWriteFailure reads only the error number of this attempt.
  LastDocumentFileResult() = DocumentFileResult();
  bool saved;
  // With a name the interface can carry, save() (ownFile) uses the classic Save to the object's
  // own file and save_as passes the new name to SaveAs; any other name is written by
  // WriteDocumentFile under the native path.
  if (const std::optional<std::u16string> wide = detail::WideName(file))
    saved = ownFile ? object.Save() : object.SaveAs(wide->c_str());
  else
    saved = WriteDocumentFile(object.Tree(), file.native()).bWritten;
  if (!saved) ThrowWriteFailure(file, object, capture);
}

}  // namespace

Document::Document() = default;

// The source keeps a null object afterwards, so it reports is_open false and object() on it throws
// UsageError.
Document::Document(Document &&other) noexcept
    : m_object(std::exchange(other.m_object, nullptr)), m_file(std::move(other.m_file)) {}

Document &Document::operator=(Document &&other) noexcept {
  if (this != &other) {
    // The object held until now is released before the other's is taken; the self-check above
    // prevents releasing the very object that would be kept.
    if (m_object != nullptr) m_object->Release();
    m_object = std::exchange(other.m_object, nullptr);
    m_file = std::move(other.m_file);
  }
  return *this;
}

Document::~Document() {
  if (m_object != nullptr) m_object->Release();
}

// Every member that needs the tree goes through here, so a moved-from Document raises UsageError
// instead of dereferencing null.
DocumentObject &Document::object() const {
  if (m_object == nullptr) throw UsageError("the Document holds no document");
  return *m_object;
}

bool Document::is_open() const noexcept { return m_object != nullptr && m_object->Tree() != nullptr; }

iCOrnXml &Document::classic() const { return object(); }

_xmlDoc *Document::libxml2_tree() const noexcept {
  return m_object != nullptr ? m_object->Tree() : nullptr;
}

Document Document::open(const std::filesystem::path &file) {
  // The path is stored for save(); if ReadInto throws, the half-built document is destroyed along
  // with it.
  Document document(new DocumentObject);
  document.m_file = file;
  ReadInto(*document.m_object, file, nullptr);
  return document;
}

Document Document::open(const std::filesystem::path &file, const ReadOptions &options) {
  Document document(new DocumentObject);
  document.m_file = file;
  ReadInto(*document.m_object, file, &options);
  return document;
}

// Parsed text leaves m_file empty, so save() refuses and save_as has to name a file.
Document Document::parse(TextView text) {
  Document document(new DocumentObject);
  // The interface parses UTF-16, and the length is narrowed to int for its call.
  std::u16string wide = text.utf16();
  // Created before the parse so that libxml2's messages are collected for ThrowParseFailure.
  ErrorCapture capture;
  if (!document.m_object->ParseMemory(wide.data(), static_cast<int>(wide.size())))
    ThrowParseFailure(capture, text);
  return document;
}

Document Document::parse(TextView text, const ReadOptions &options) {
  // The limit is checked on the text's UTF-8 size before any conversion or parsing is done.
  detail::RefuseOversized(text.size_in_bytes(), std::string(), options);
  Document document(new DocumentObject);
  const std::u16string wide = text.utf16();
  const detail::ExternalEntityRefusal refusal(options);
  ErrorCapture capture;
  // With options the layer reads the buffer itself with the libxml2 flags and adopts the tree;
  // Adopt returns false for NULL.
  if (!document.m_object->Adopt(ReadDocumentBuffer(wide.data(), static_cast<int>(wide.size()),
                                                   detail::Libxml2Options(options))))
    ThrowParseFailure(capture, text);
  // Runs after a successful parse as well, so a refused external entity still throws even though a
  // tree was built.
  refusal.ThrowWhenRefused(std::string());
  return document;
}

Document Document::create(TextView root_name) {
  // The name is checked first and only its local part goes into the text, so the root name item
  // produces the text <item/>.
  const BoundName name = detail::RequireNameOn(nullptr, root_name);
  return parse("<" + name.strLocal + "/>");
}

Document Document::create(TextView root_name, TextView namespace_uri) {
  // A root named _ is parsed, and rename then gives it the requested name and binds it to the
  // namespace.
  Document document = parse("<_/>");
  document.root().rename(root_name, namespace_uri);
  return document;
}

void Document::save() const {
  // Only documents read through open have m_file set.
  if (m_file.empty()) throw UsageError("the document was not read from a file: use save_as");
  SaveTo(object(), m_file, true);
}

// m_file is left untouched, so a later save() still writes to the file the document was opened
// from.
void Document::save_as(const std::filesystem::path &file) const { SaveTo(object(), file, false); }

}  // namespace ornxml
