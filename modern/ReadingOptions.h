// What a ReadOptions value means to libxml2, shared by every reading entry of
// the layer: the tree reads, the streaming calls and the Reader.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "ornxml_options.hpp"

namespace ornxml::detail {

// libxml2's parser options for the value: never the network, and the ones
// the value asks for.
int Libxml2Options(const ReadOptions &options);

// Keeps libxml2 from loading any external entity on this thread while it
// lives, when the options substitute entities (the only case in which
// libxml2 would load one); otherwise it does nothing. pDocumentUrl names the
// file being read, whose own first load passes; nullptr for a text.
class ExternalEntityRefusal {
 public:
  explicit ExternalEntityRefusal(const ReadOptions &options, const char *pDocumentUrl = nullptr);
  ExternalEntityRefusal(const ExternalEntityRefusal &) = delete;
  ExternalEntityRefusal &operator=(const ExternalEntityRefusal &) = delete;
  ~ExternalEntityRefusal();
  // Throws the ParseError of the document named document when an external
  // entity was refused since this refusal began.
  void ThrowWhenRefused(const std::string &document) const;

 private:
  bool m_bActive;
  bool m_bWasRefusing;
  const char *m_pOuterDocumentUrl;
};

// The message of a document over the options' size bound.
std::string OversizeMessage(const ReadOptions &options);

// Throws the ParseError of a document of cbSize bytes, named file, when it
// is over the options' size bound.
void RefuseOversized(std::uint64_t cbSize, const std::string &file, const ReadOptions &options);

// The same for a file, measured by its size on disk (a file the system
// cannot measure, such as a pipe, is bounded while it is read instead).
void RefuseOversizedFile(const std::filesystem::path &file, const ReadOptions &options);

}  // namespace ornxml::detail
