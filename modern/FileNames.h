// File names of the modern layer: std::filesystem::path with whatever bytes
// the system allows, handed to the document interface, which carries UTF-16.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace ornxml::detail {

// The UTF-16 form of the name when its bytes are UTF-8, so that converting it
// back gives the same bytes; std::nullopt for any other name.
std::optional<std::u16string> WideName(const std::filesystem::path &file);

// A name for an existing file that the document interface can carry: the
// name itself when it is UTF-8, otherwise the name of a descriptor opened on
// the file for as long as this object lives. A reference that the file makes
// to another file by a relative name is then resolved against the
// descriptor's folder, not the file's.
class ClassicFileName {
 public:
  explicit ClassicFileName(const std::filesystem::path &file);
  ClassicFileName(const ClassicFileName &) = delete;
  ClassicFileName &operator=(const ClassicFileName &) = delete;
  ~ClassicFileName();

  // The NUL-terminated name.
  const char16_t *Wide() const { return m_strName.c_str(); }

 private:
  int m_fd;
  std::u16string m_strName;
};

// Why the file cannot be read ("No such file or directory", "Is a
// directory"); "" when it can be opened for reading.
std::string UnreadableReason(const std::filesystem::path &file);

}  // namespace ornxml::detail
