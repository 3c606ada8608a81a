// Running the ornxml tool (ORNXML_TOOL_PATH) as a user runs it from a shell,
// with its output and exit status captured.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "TempDir.h"

struct Outcome {
  int status;
  std::string out;
  std::string err;
};

// The argument quoted for the shell.
inline std::string Quoted(const std::string &argument) {
  std::string quoted = "'";
  for (char c : argument) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// Runs a shell command with its output captured in files of the scratch folder.
inline Outcome RunShell(const TempDir &scratch, const std::string &command) {
  const std::string out = scratch.File(".stdout"), err = scratch.File(".stderr");
  const int raw = std::system((command + " >" + Quoted(out) + " 2>" + Quoted(err)).c_str());
  Outcome outcome{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, ReadFile(out), ReadFile(err)};
  std::filesystem::remove(out);
  std::filesystem::remove(err);
  return outcome;
}

// The tool's command line with each argument quoted.
inline std::string ToolCommand(const std::vector<std::string> &arguments) {
  std::string command = Quoted(ORNXML_TOOL_PATH);
  for (const std::string &argument : arguments) command += " " + Quoted(argument);
  return command;
}

inline Outcome RunTool(const TempDir &scratch, const std::vector<std::string> &arguments) {
  return RunShell(scratch, ToolCommand(arguments));
}

// The arguments joined by blanks, to name a case in a failure.
inline std::string Joined(const std::vector<std::string> &arguments) {
  std::string joined;
  for (const std::string &argument : arguments) joined += (joined.empty() ? "" : " ") + argument;
  return joined;
}

inline bool HasCommand(const char *name) {
  return std::system((std::string("command -v ") + name + " >/dev/null 2>&1").c_str()) == 0;
}

// The number of entries in the folder.
inline long EntriesIn(const std::string &directory) {
  return std::distance(std::filesystem::directory_iterator(directory),
                       std::filesystem::directory_iterator());
}

// The tool's fixture files (ORNXML_FIXTURE_DIR/tool).
inline const std::string kFixtures = ORNXML_FIXTURE_DIR "/tool/";

// A scratch folder holding copies of config.xml and config.dtd.
class Tool : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char *name : {"config.xml", "config.dtd"})
      std::filesystem::copy_file(kFixtures + name, m_Dir.File(name));
    m_strOriginal = ReadFile(m_strFile);
  }
  Outcome Run(const std::vector<std::string> &arguments) const { return RunTool(m_Dir, arguments); }

  TempDir m_Dir;
  std::string m_strFile = m_Dir.File("config.xml");
  std::string m_strOriginal;
};
