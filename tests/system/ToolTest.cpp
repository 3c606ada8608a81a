// The ornxml tool, run as a user runs it: output, exit status, and files
// left as they were when a command fails.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "TempDir.h"

namespace {

const std::string kFixtures = ORNXML_FIXTURE_DIR "/tool/";

struct Outcome {
  int status;
  std::string out;
  std::string err;
};

std::string Quoted(const std::string &argument) {
  std::string quoted = "'";
  for (char c : argument) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// Runs a shell command with its output captured in files of the scratch folder.
Outcome RunShell(const TempDir &scratch, const std::string &command) {
  const std::string out = scratch.File(".stdout"), err = scratch.File(".stderr");
  const int raw = std::system((command + " >" + Quoted(out) + " 2>" + Quoted(err)).c_str());
  Outcome outcome{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, ReadFile(out), ReadFile(err)};
  std::filesystem::remove(out);
  std::filesystem::remove(err);
  return outcome;
}

Outcome RunTool(const TempDir &scratch, const std::vector<std::string> &arguments) {
  std::string command = Quoted(ORNXML_TOOL_PATH);
  for (const std::string &argument : arguments) command += " " + Quoted(argument);
  return RunShell(scratch, command);
}

std::string Joined(const std::vector<std::string> &arguments) {
  std::string joined;
  for (const std::string &argument : arguments) joined += (joined.empty() ? "" : " ") + argument;
  return joined;
}

bool HasCommand(const char *name) {
  return std::system((std::string("command -v ") + name + " >/dev/null 2>&1").c_str()) == 0;
}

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

TEST_F(Tool, ReadingCommandsPrintWhatTheLibraryReads) {
  struct Case {
    std::vector<std::string> arguments;
    std::string out;
  } cases[] = {
      {{"root", m_strFile}, "Config\n"},
      {{"get", m_strFile, "Config/Item"}, "one\n"},
      {{"get", m_strFile, "CONFIG/item"}, "one\n"},
      {{"get", m_strFile, "Config/Item", "--index", "2"}, "two\n"},
      {{"get", m_strFile, "Config/Group/Item"}, "example.org\n"},
      {{"get", m_strFile, "//Item[@name='host']", "--index", "1"}, "example.org\n"},
      {{"attr", m_strFile, "Config/Group", "ID"}, "net\n"},
      {{"attr", m_strFile, "Config/Item", "name", "--index", "2"}, "second\n"},
      {{"attrs", m_strFile, "Config"}, "version=2\n"},
      {{"attrs", m_strFile, "Config/Item", "--json"}, "[{\"name\": \"name\", \"value\": \"first\"}]\n"},
      {{"list", m_strFile, "Config"}, "Item name=\"first\"\nItem name=\"second\"\nGroup id=\"net\"\n"},
      {{"list", m_strFile, "Config/Group", "--json"},
       "[{\"name\": \"Item\", \"attributes\": [{\"name\": \"name\", \"value\": \"host\"}]}]\n"},
  };
  for (const Case &c : cases) {
    const Outcome outcome = Run(c.arguments);
    EXPECT_EQ(outcome.status, 0) << Joined(c.arguments) << ": " << outcome.err;
    EXPECT_EQ(outcome.out, c.out) << Joined(c.arguments);
  }
}

TEST_F(Tool, ChangingCommandsSaveTheFile) {
  struct Case {
    std::vector<std::string> change;
    std::vector<std::string> check;
    std::string expected;
  } cases[] = {
      {{"set", "Config/Item", "Grüße & <mehr>"}, {"get", "Config/Item"}, "Grüße & <mehr>\n"},
      {{"set", "Config/Item", "zwei", "--index", "2"}, {"get", "Config/Item", "--index", "2"}, "zwei\n"},
      {{"add", "Config/Group", "Port"}, {"list", "Config/Group"}, "Item name=\"host\"\nPort\n"},
      {{"rename", "Config/Group", "Network"}, {"get", "Config/Network/Item"}, "example.org\n"},
      {{"delete", "Config/Item", "--index", "1"}, {"get", "Config/Item"}, "two\n"},
      {{"set-attr", "Config/Group", "port", "8080"}, {"attrs", "Config/Group"}, "id=net\nport=8080\n"},
      {{"add-attr", "Config", "mode", "test"}, {"attr", "Config", "mode"}, "test\n"},
      {{"rename-attr", "Config/Group", "id", "key"}, {"attrs", "Config/Group"}, "key=net\n"},
      {{"delete-attr", "Config", "version"}, {"attrs", "Config"}, ""},
  };
  for (const Case &c : cases) {
    WriteFile(m_strFile, m_strOriginal);
    std::vector<std::string> change = c.change;
    change.insert(change.begin() + 1, m_strFile);
    const Outcome changed = Run(change);
    EXPECT_EQ(changed.status, 0) << Joined(c.change) << ": " << changed.err;
    std::vector<std::string> check = c.check;
    check.insert(check.begin() + 1, m_strFile);
    EXPECT_EQ(Run(check).out, c.expected) << Joined(c.change);
  }
}

TEST_F(Tool, OutputAndDryRunLeaveTheFileUntouched) {
  const std::string copy = m_Dir.File("copy.xml");
  EXPECT_EQ(Run({"set", m_strFile, "Config/Item", "new", "--output", copy}).status, 0);
  EXPECT_EQ(ReadFile(m_strFile), m_strOriginal);
  EXPECT_EQ(Run({"get", copy, "Config/Item"}).out, "new\n");

  const Outcome dry = Run({"set", m_strFile, "Config/Item", "dry", "--dry-run"});
  EXPECT_EQ(dry.status, 0);
  EXPECT_NE(dry.out.find("<Item name=\"first\">dry</Item>"), std::string::npos) << dry.out;
  EXPECT_EQ(ReadFile(m_strFile), m_strOriginal);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(m_Dir.Path()),
                          std::filesystem::directory_iterator()),
            3) << "no scratch file left behind";
}

TEST_F(Tool, FailuresSayWhyExitNonZeroAndChangeNothing) {
  const std::string malformed = m_Dir.File("malformed.xml");
  WriteFile(malformed, "<Config><Item></Config>");
  struct Case {
    std::vector<std::string> arguments;
    int status;
    std::string message;
  } cases[] = {
      {{"get", m_Dir.File("missing.xml"), "Config"}, 2, "No such file or directory"},
      {{"get", malformed, "Config"}, 2, "not a well-formed XML document"},
      {{"get", m_strFile, "Config/Missing"}, 1, "no element at Config/Missing"},
      {{"attr", m_strFile, "Config", "missing"}, 1, "no attribute missing"},
      {{"set", m_strFile, "Config/Missing", "x"}, 1, "no element at Config/Missing"},
      {{"add", m_strFile, "Config", "1bad"}, 1, "invalid element name: 1bad"},
      {{"rename", m_strFile, "Config/Item", "has space"}, 1, "invalid element name"},
      {{"set-attr", m_strFile, "Config", "bad name", "v"}, 1, "invalid attribute name"},
      {{"rename-attr", m_strFile, "Config", "missing", "other"}, 1, "no attribute missing"},
      {{"set", m_strFile, "Config/Item", "x", "--output", m_Dir.File("no/dir/out.xml")}, 2,
       "cannot write the file (" + m_Dir.File("no/dir") + ": No such file or directory)"},
      {{"get", m_strFile}, 2, "PATH is required"},
      {{"get", m_strFile, "Config/Item", "--index", "two"}, 2, "--index"},
      {{"frobnicate", m_strFile}, 2, "unknown command frobnicate"},
  };
  for (const Case &c : cases) {
    const Outcome outcome = Run(c.arguments);
    EXPECT_EQ(outcome.status, c.status) << Joined(c.arguments) << ": " << outcome.err;
    EXPECT_NE(outcome.err.find(c.message), std::string::npos) << outcome.err;
    EXPECT_EQ(std::count(outcome.err.begin(), outcome.err.end(), '\n') <= 2, true) << outcome.err;
    EXPECT_EQ(ReadFile(m_strFile), m_strOriginal) << Joined(c.arguments);
  }
}

// Runs the tool with the arguments in a child process that has no privileges
// (nobody) when the test runs as root; standard error goes to errorFile.
int RunToolUnprivileged(const std::vector<std::string> &arguments, const std::string &errorFile) {
  const pid_t child = fork();
  if (child == 0) {
    const int err = open(errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    const int null = open("/dev/null", O_WRONLY);
    if (err < 0 || null < 0 || dup2(err, 2) < 0 || dup2(null, 1) < 0) _exit(100);
    if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0))
      _exit(101);
    std::vector<char *> argv{const_cast<char *>(ORNXML_TOOL_PATH)};
    for (const std::string &argument : arguments) argv.push_back(const_cast<char *>(argument.c_str()));
    argv.push_back(nullptr);
    execv(ORNXML_TOOL_PATH, argv.data());
    _exit(102);
  }
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

TEST_F(Tool, SavingInAFolderItCannotWriteSaysWhy) {
  TempDir output;
  ASSERT_EQ(chmod(m_Dir.Path().c_str(), 0555), 0);
  ASSERT_EQ(chmod(m_strFile.c_str(), 0666), 0);  // the file itself is writable
  const int status = RunToolUnprivileged({"set", m_strFile, "Config/Item", "x"}, output.File("err"));
  chmod(m_Dir.Path().c_str(), 0755);
  EXPECT_EQ(status, 2);
  EXPECT_EQ(ReadFile(output.File("err")), "ornxml set: " + m_strFile + ": cannot write the file (" +
                                              m_Dir.Path() + ": Permission denied)\n");
  EXPECT_EQ(ReadFile(m_strFile), m_strOriginal);
}

// SIGINT or SIGTERM during a save: the tool ends without a temporary file
// left beside the target, which holds the old or the new document.
TEST_F(Tool, InterruptedSavesLeaveNoTemporaryFile) {
  TempDir dir;
  const std::string target = dir.File("big.xml"), changed = m_Dir.File("changed.xml");
  std::string old = "<Config>";
  for (int i = 0; i < 20000; ++i)
    old += "<Item n=\"" + std::to_string(i) + "\">text of item " + std::to_string(i) + "</Item>";
  old += "</Config>\n";
  WriteFile(target, old);
  const std::vector<std::string> change = {"set", target, "Config/Item", "new text"};
  std::vector<std::string> reference = change;
  reference.insert(reference.end(), {"--output", changed});
  const auto start = std::chrono::steady_clock::now();
  ASSERT_EQ(Run(reference).status, 0);
  const long roundMicroseconds = std::chrono::duration_cast<std::chrono::microseconds>(
                                     std::chrono::steady_clock::now() - start)
                                     .count();
  const std::string fresh = ReadFile(changed);
  ASSERT_NE(fresh, old);

  std::vector<char *> argv{const_cast<char *>(ORNXML_TOOL_PATH)};
  for (const std::string &argument : change) argv.push_back(const_cast<char *>(argument.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t quiet;
  posix_spawn_file_actions_init(&quiet);
  posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
  const unsigned seed = std::random_device{}();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 random(seed);
  std::uniform_int_distribution<long> delay(0, roundMicroseconds);
  int heldUntilSaved = 0;
  for (int attempt = 0; attempt < 60; ++attempt) {
    WriteFile(target, old);
    pid_t child;
    ASSERT_EQ(posix_spawn(&child, ORNXML_TOOL_PATH, &quiet, nullptr, argv.data(), environ), 0);
    std::this_thread::sleep_for(std::chrono::microseconds(delay(random)));
    const int signal = attempt % 2 == 0 ? SIGINT : SIGTERM;
    kill(child, signal);
    int status;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    const std::string content = ReadFile(target);
    ASSERT_TRUE(content == old || content == fresh) << "attempt " << attempt << ": "
                                                    << content.size() << " bytes of no document";
    ASSERT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()),
                            std::filesystem::directory_iterator()),
              1)
        << "attempt " << attempt << ": a temporary file was left";
    if (WIFSIGNALED(status) && WTERMSIG(status) == signal && content == fresh) ++heldUntilSaved;
  }
  posix_spawn_file_actions_destroy(&quiet);
  EXPECT_GT(heldUntilSaved, 0) << "no signal arrived during a save";
}

TEST_F(Tool, CreateWritesAnEmptyRootWithTheAttributes) {
  const std::string created = m_Dir.File("created.xml");
  EXPECT_EQ(Run({"create", created, "Settings", "--attributes", "readonly,archive"}).status, 0);
  EXPECT_EQ(Run({"root", created}).out, "Settings\n");
  struct stat info;
  ASSERT_EQ(stat(created.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0222, 0u);
  EXPECT_EQ(Run({"create", m_Dir.File("bad.xml"), "1bad"}).status, 1);
  EXPECT_EQ(Run({"create", created, "X", "--attributes", "purple"}).status, 2);
}

TEST_F(Tool, ValidationAgreesWithXmllint) {
  if (!HasCommand("xmllint")) GTEST_SKIP() << "xmllint is not installed";
  struct Case {
    std::string document;
    std::string option;
    std::string grammar;
  } cases[] = {
      {"config.xml", "--dtd", "config.dtd"},    {"undeclared.xml", "--dtd", "config.dtd"},
      {"counted.xml", "--xsd", "config.xsd"},   {"wrongtype.xml", "--xsd", "config.xsd"},
      {"config.xml", "--xsd", "config.xsd"},
  };
  for (const Case &c : cases) {
    const std::string document = kFixtures + c.document, grammar = kFixtures + c.grammar;
    const int tool = Run({"validate", document, c.option, grammar}).status;
    const int xmllint =
        RunShell(m_Dir, "xmllint --noout " + std::string(c.option == "--dtd" ? "--dtdvalid " : "--schema ") +
                            Quoted(grammar) + " " + Quoted(document))
            .status;
    EXPECT_EQ(tool == 0, xmllint == 0) << c.document << " " << c.option;
    EXPECT_NE(tool, 2) << c.document;
  }
  EXPECT_EQ(Run({"validate", m_strFile, "--dtd", m_Dir.File("missing.dtd")}).status, 2);
  EXPECT_EQ(Run({"validate", m_strFile}).status, 2);
}

TEST_F(Tool, GetAgreesWithXmlstarletOnXPathValues) {
  if (!HasCommand("xmlstarlet")) GTEST_SKIP() << "xmlstarlet is not installed";
  const std::string paths[] = {"/Config/Item[1]", "/Config/Item[2]", "/Config/Group/Item[1]",
                               "/Config/Group[1]"};
  for (const std::string &path : paths) {
    const Outcome starlet = RunShell(m_Dir, "xmlstarlet sel -t -v " + Quoted(path) + " " + Quoted(m_strFile));
    const std::string unindexed = path.substr(0, path.rfind('['));
    const std::string index = path.substr(path.rfind('[') + 1, path.size() - path.rfind('[') - 2);
    const Outcome tool = Run({"get", m_strFile, unindexed, "--index", index});
    EXPECT_EQ(tool.out, starlet.out + "\n") << path;
  }
}

TEST_F(Tool, SaxPrintsTheEventsOfXmllintSax1) {
  if (!HasCommand("xmllint")) GTEST_SKIP() << "xmllint is not installed";
  const std::string events = kFixtures + "events.xml";
  const Outcome tool = Run({"sax", events});
  ASSERT_EQ(tool.status, 0) << tool.err;
  // Only the events the library delivers: drop those of xmllint's other callbacks.
  const Outcome xmllint = RunShell(
      m_Dir, "xmllint --sax --sax1 " + Quoted(events) +
                 " | grep -v -e '^SAX.setDocumentLocator' -e '^SAX.getEntity' -e '^SAX.externalSubset'"
                 " -e '^SAX.processingInstruction' -e '^SAX.reference' -e '^SAX.ignorableWhitespace'");
  EXPECT_EQ(tool.out, xmllint.out);
  EXPECT_EQ(Run({"sax", m_Dir.File("missing.xml")}).status, 2);
}

TEST_F(Tool, TraceGoesToStandardErrorIndented) {
  const Outcome outcome = Run({"--trace", "get", m_strFile, "Config/Item"});
  EXPECT_EQ(outcome.out, "one\n");
  EXPECT_NE(outcome.err.find("> BOOL COrnXml::GetElementText(LPCTSTR strNodePath = Config/Item,COrnString& strText)"),
            std::string::npos)
      << outcome.err;
  EXPECT_NE(outcome.err.find("\n  > BOOL COrnXml::FindNode("), std::string::npos) << outcome.err;
  EXPECT_EQ(Run({"get", m_strFile, "Config/Item", "--trace"}).err.empty(), false);
  EXPECT_EQ(Run({"get", m_strFile, "Config/Item"}).err, "");
}

TEST_F(Tool, HelpAndVersion) {
  const Outcome help = Run({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("rename-attr"), std::string::npos);
  EXPECT_NE(Run({"set", "--help"}).out.find("--dry-run"), std::string::npos);
  EXPECT_EQ(Run({"--version"}).out, "ornxml " ORNXML_VERSION "\n");
}

}  // namespace
