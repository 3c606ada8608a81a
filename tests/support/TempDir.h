// A fresh directory for one test, removed with everything in it afterwards.
#pragma once

#include <string>

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir &) = delete;
  TempDir &operator=(const TempDir &) = delete;

  const std::string &Path() const { return m_strPath; }
  // The path of a file in the directory, as UTF-8 and as wide text.
  std::string File(const std::string &name) const { return m_strPath + "/" + name; }
  std::u16string WideFile(const std::string &name) const;

 private:
  std::string m_strPath;
};

// Whole-file helpers for tests.
std::string ReadFile(const std::string &path);
void WriteFile(const std::string &path, const std::string &content);
bool FileExists(const std::string &path);
