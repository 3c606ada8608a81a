/*
 * Gives each test a fresh mkdtemp directory under the system temporary folder, removed with its
 * contents on destruction, plus whole-file helpers.
 */
#include "TempDir.h"

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "WideText.h"

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "ornxml-test-XXXXXX").string();
  // mkdtemp fills the XXXXXX suffix in place, so pattern becomes the created path.
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  m_strPath = pattern;
}

TempDir::~TempDir() {
  std::error_code error;
  // Owner rights are added first so remove_all can enter folders a test made unreadable; the
  // error_code keeps both calls from throwing.
  std::filesystem::permissions(m_strPath, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, error);
  std::filesystem::remove_all(m_strPath, error);
}

std::u16string TempDir::WideFile(const std::string &name) const { return Wide(File(name)); }

std::string ReadFile(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

void WriteFile(const std::string &path, const std::string &content) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << content;
}

bool FileExists(const std::string &path) {
  struct stat info;
  return lstat(path.c_str(), &info) == 0;
}
