#include "StandardStreams.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iostream>

#include "ExitStatus.h"

namespace ornxml::tool {
namespace {

[[noreturn]] void ThrowSystemReason(const std::string &name) {
  throw CommandFailure{EXIT_CANNOT_RUN, name + ": " + strerror(errno)};
}

void CopyStandardInput(const std::string &path) {
  std::ofstream copy(path, std::ios::binary);
  if (std::cin.peek() != std::char_traits<char>::eof()) copy << std::cin.rdbuf();  // none: stays empty
  if (!copy.flush()) ThrowSystemReason(path);
}

void RequireReadable(const std::string &file) {
  struct stat info;
  if (stat(file.c_str(), &info) != 0) ThrowSystemReason(file);
  if (S_ISDIR(info.st_mode)) throw CommandFailure{EXIT_CANNOT_RUN, file + ": is a directory"};
  if (access(file.c_str(), R_OK) != 0) ThrowSystemReason(file);
}

}  // namespace

InputFile::InputFile(const std::string &argument) : m_strArgument(argument) {
  if (argument != "-") {
    RequireReadable(argument);
    return;
  }
  m_Copy.emplace();
  CopyStandardInput(m_Copy->Path());
}

bool IsStreamTarget(const std::string &target) {
  struct stat info;
  return target == "-" || (stat(target.c_str(), &info) == 0 && !S_ISREG(info.st_mode) &&
                           !S_ISDIR(info.st_mode));
}

void WriteToStream(const std::string &target, const std::string &bytes) {
  if (target == "-") {
    if (!(std::cout << bytes << std::flush)) ThrowSystemReason("standard output");
    return;
  }
  std::ofstream stream(target, std::ios::binary);
  if (!stream.write(bytes.data(), static_cast<std::streamsize>(bytes.size())).flush())
    ThrowSystemReason(target);
}

std::string Renamed(std::string text, const std::string &from, const std::string &to) {
  for (size_t at = text.find(from); !from.empty() && at != std::string::npos;
       at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

}  // namespace ornxml::tool
