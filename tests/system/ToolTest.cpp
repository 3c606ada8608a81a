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

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "Libxml2Behaviour.h"
#include "TempDir.h"
#include "ToolRun.h"

namespace {

TEST_F(Tool, ReadingCommandsPrintWhatTheLibraryReads) {
  const std::string parts = kFixtures + "namespaced.xml";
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
      {{"attrs", m_strFile, "cONFIG"}, "version=2\n"},
      {{"attrs", m_strFile, "Config/Item", "--json"}, "[{\"name\": \"name\", \"value\": \"first\"}]\n"},
      {{"list", m_strFile, "Config"}, "Item name=\"first\"\nItem name=\"second\"\nGroup id=\"net\"\n"},
      {{"list", m_strFile, "Config/Group", "--json"},
       "[{\"name\": \"Item\", \"attributes\": [{\"name\": \"name\", \"value\": \"host\"}]}]\n"},
      // element and attribute names keep their prefixes
      {{"list", parts, "catalog"}, "p:item p:code=\"A1\" xml:lang=\"de\"\nitem code=\"B2\"\n"},
      {{"list", parts, "/*", "--index", "1", "--json"},
       "[{\"name\": \"p:item\", \"attributes\": [{\"name\": \"p:code\", \"value\": \"A1\"}, "
       "{\"name\": \"xml:lang\", \"value\": \"de\"}]}, "
       "{\"name\": \"item\", \"attributes\": [{\"name\": \"code\", \"value\": \"B2\"}]}]\n"},
  };
  for (const Case &c : cases) {
    const Outcome outcome = Run(c.arguments);
    EXPECT_EQ(outcome.status, 0) << Joined(c.arguments) << ": " << outcome.err;
    EXPECT_EQ(outcome.out, c.out) << Joined(c.arguments);
  }
}

// Plain output keeps one value on one line by escaping \, line breaks and
// tabs (and " inside list's quoted values); --json gives each reading
// command's documented shape.
TEST_F(Tool, PlainOutputIsEscapedAndJsonHasOneShapePerCommand) {
  const std::string notes = kFixtures + "escapes.xml";
  struct Case {
    std::vector<std::string> arguments;
    std::string out;
  } cases[] = {
      {{"get", notes, "Notes/Note"}, "first line\\nsecond\\\\line\\ttab\n"},
      {{"attr", notes, "Notes/Note", "lines"}, "one\\ntwo\n"},
      {{"attrs", notes, "Notes/Note"}, "title=say \"hi\"\nlines=one\\ntwo\n"},
      {{"list", notes, "Notes"}, "Note title=\"say \\\"hi\\\"\" lines=\"one\\ntwo\"\n"},
      {{"root", notes, "--json"}, "\"Notes\"\n"},
      {{"get", notes, "Notes/Note", "--json"}, "\"first line\\nsecond\\\\line\\ttab\"\n"},
      {{"attr", notes, "Notes/Note", "title", "--json"}, "\"say \\\"hi\\\"\"\n"},
      {{"attrs", notes, "Notes/Note", "--json"},
       "[{\"name\": \"title\", \"value\": \"say \\\"hi\\\"\"}, {\"name\": \"lines\", \"value\": \"one\\ntwo\"}]\n"},
      {{"list", notes, "Notes", "--json"},
       "[{\"name\": \"Note\", \"attributes\": [{\"name\": \"title\", \"value\": \"say \\\"hi\\\"\"}, "
       "{\"name\": \"lines\", \"value\": \"one\\ntwo\"}]}]\n"},
  };
  for (const Case &c : cases) {
    const Outcome outcome = Run(c.arguments);
    EXPECT_EQ(outcome.status, 0) << Joined(c.arguments) << ": " << outcome.err;
    EXPECT_EQ(outcome.out, c.out) << Joined(c.arguments);
  }
}

// select evaluates any XPath 1.0 expression, one result a line (with --xml
// each node's XML, which may span lines); "_" is the root's default namespace
// unless -N binds it; prefixes stay in names.
TEST_F(Tool, SelectPrintsEveryResultWithNamespaceBindings) {
  const std::string real = "/usr/share/mime/packages/freedesktop.org.xml";
  const std::string mime = m_Dir.File("mime.xml");
  const bool bReal = FileExists(real);
  if (bReal) std::filesystem::copy_file(real, mime);
  const std::string uri = "http://www.freedesktop.org/standards/shared-mime-info";
  const std::string parts = kFixtures + "namespaced.xml";
  struct Case {
    bool bNeedsReal;
    std::vector<std::string> arguments;
    std::string out;
  } cases[] = {
      {false, {"select", m_strFile, "//Item/@name"}, "first\nsecond\nhost\n"},
      {false, {"select", m_strFile, "count(//Item)"}, "3\n"},
      {false, {"select", m_strFile, "//Item[1]", "--json"}, "[\"one\", \"example.org\"]\n"},
      {false, {"select", m_strFile, "/Config/Group", "--xml"},
       "<Group id=\"net\">\n    <Item name=\"host\">example.org</Item>\n  </Group>\n"},
      {false, {"select", m_strFile, "//Item/@name", "--xml"}, "name=\"first\"\nname=\"second\"\nname=\"host\"\n"},
      {false, {"select", m_strFile, "//Item[2]", "--xml", "--json"}, "[\"<Item name=\\\"second\\\">two</Item>\"]\n"},
      {false, {"select", m_strFile, "count(//Item)", "--xml"}, "3\n"},
      {false, {"select", parts, "//p:item", "--xml", "-N", "p=urn:example:parts"},
       "<p:item xmlns:p=\"urn:example:parts\" p:code=\"A1\" xml:lang=\"de\">Schraube</p:item>\n"},
      {false, {"select", parts, "/", "--xml"}, ReadFile(parts)},  // ends with its own line feed
      {true, {"select", mime, "/_:mime-info/_:mime-type[@type='application/pdf']/_:comment[not(@xml:lang)]"},
       "PDF document\n"},
      {true, {"select", mime, "/m:mime-info/m:mime-type[@type='application/pdf']/m:glob/@pattern", "-N", "m=" + uri},
       "*.pdf\n"},
      {true, {"select", mime, "//_:comment[@xml:lang='de'][1]/../@type", "-N", "_=urn:other"}, ""},
      {true, {"attr", mime, "/*/*[@type='application/pdf']/*[@xml:lang='de']", "xml:lang", "--index", "1"},
       "de\n"},
      {true, {"attrs", mime, "/*/*[@type='application/pdf']/*[@xml:lang='de']", "--index", "1"},
       "xml:lang=de\n"},
  };
  for (const Case &c : cases) {
    if (c.bNeedsReal && !bReal) continue;
    const Outcome outcome = Run(c.arguments);
    EXPECT_EQ(outcome.out, c.out) << Joined(c.arguments) << ": " << outcome.err;
    EXPECT_EQ(outcome.status, c.out.empty() ? 1 : 0) << Joined(c.arguments) << ": " << outcome.err;
  }
  if (!bReal) GTEST_SKIP() << real << " is absent: only the fixture's cases ran";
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

// One row per way a command ends that is not done: the exit status of the
// table in --help, one line on standard error that names the command, and the
// file left as it was. With --quiet the status is the same and nothing is said.
TEST_F(Tool, FailuresSayWhyInOneLineExitByTheTableAndChangeNothing) {
  const std::string malformed = m_Dir.File("malformed.xml");
  WriteFile(malformed, "<Config><Item></Config>");
  struct Case {
    std::vector<std::string> arguments;
    int status;
    std::string message;
    long lines = 1;
  } cases[] = {
      // 1: a negative answer
      {{"get", m_strFile, "Config/Missing"}, 1, "no element at Config/Missing"},
      {{"attr", m_strFile, "Config", "missing"}, 1, "no attribute missing at Config"},
      {{"set", m_strFile, "Config/Missing", "x"}, 1, "no element at Config/Missing"},
      {{"get", m_strFile, "Foo"}, 1, "no element at Foo"},  // a one-word path is the root's name
      {{"set", m_strFile, "Foo", "x"}, 1, "no element at Foo"},
      {{"add", m_strFile, "Config", "1bad"}, 1, "invalid element name: 1bad"},
      {{"rename", m_strFile, "Config/Item", "has space"}, 1, "invalid element name: has space"},
      {{"set-attr", m_strFile, "Config", "bad name", "v"}, 1, "invalid attribute name"},
      {{"rename-attr", m_strFile, "Config", "missing", "other"}, 1, "no attribute missing at Config"},
      {{"delete-attr", m_strFile, "Config", "missing"}, 1, "no attribute missing at Config"},
      {{"select", m_strFile, "//Missing"}, 1, "nothing selected by //Missing"},
      {{"validate", kFixtures + "undeclared.xml", "--dtd", kFixtures + "config.dtd"}, 1,
       "undeclared.xml:2: No declaration for element Unknown\n", 3},
      // 2: could not run
      {{"get", m_Dir.File("missing.xml"), "Config"}, 2, "No such file or directory"},
      {{"get", m_Dir.Path(), "Config"}, 2, "is a directory"},
      {{"get", malformed, "Config"}, 2,
       malformed + ":1:24: Opening and ending tag mismatch: Item line 1 and Config"},
      {{"sax", malformed}, 2, malformed + ":1:24: Opening and ending tag mismatch: Item and Config"},
      {{"validate", m_strFile, "--xsd", m_strFile}, 2, "is not a schema document"},
      {{"set", m_strFile, "Config/Item", "x", "--output", m_Dir.File("no/dir/out.xml")}, 2,
       "cannot write the file (" + m_Dir.File("no/dir") + ": No such file or directory)"},
      {{"validate", m_strFile, "--dtd", m_Dir.File("missing.dtd")}, 2, "missing.dtd"},
      {{"get", m_strFile}, 2, "PATH is required"},
      {{"get", m_strFile, "Config/Item", "--index", "two"}, 2, "--index"},
      {{"get", m_strFile, "//Item[", "--index", "1"}, 2, "//Item[: Invalid expression"},
      {{"select", m_strFile, "//Item["}, 2, "//Item[: Invalid expression"},
      {{"select", m_strFile, "//p:Item", "-N", "p"}, 2, "-N p: give PREFIX=URI"},
      {{"set", m_strFile, "Config/Item", "x", "--dry-run", "--output", "o.xml"}, 2, "excludes"},
      {{"validate", m_strFile}, 2, "give one of --dtd DTD, --xsd XSD, --rng RNG or --valid"},
      {{"frobnicate", m_strFile}, 2, "unknown command frobnicate"},
      {{}, 2, "A subcommand is required"},
  };
  for (const Case &c : cases) {
    const std::string prefix =
        c.arguments.empty() || c.arguments[0] == "frobnicate" ? "ornxml: " : "ornxml " + c.arguments[0] + ": ";
    const Outcome outcome = Run(c.arguments);
    EXPECT_EQ(outcome.status, c.status) << Joined(c.arguments) << ": " << outcome.err;
    EXPECT_NE(outcome.err.find(c.message), std::string::npos) << outcome.err;
    EXPECT_EQ(std::count(outcome.err.begin(), outcome.err.end(), '\n'), c.lines) << outcome.err;
    std::istringstream lines(outcome.err);
    for (std::string line; std::getline(lines, line);) EXPECT_EQ(line.rfind(prefix, 0), 0u) << line;
    EXPECT_EQ(ReadFile(m_strFile), m_strOriginal) << Joined(c.arguments);

    std::vector<std::string> quiet = c.arguments;
    quiet.insert(quiet.begin(), "--quiet");
    const Outcome silent = Run(quiet);
    EXPECT_EQ(silent.status, c.status) << Joined(quiet);
    EXPECT_EQ(silent.err, "") << Joined(quiet);
  }
}

// "-" is standard input as FILE and standard output as --output; a pipe or
// character device as --output is written straight through.
TEST_F(Tool, DashAndPipesStandForTheStandardStreams) {
  const std::string tool = Quoted(ORNXML_TOOL_PATH), file = Quoted(m_strFile);
  const std::string changed = "<Item name=\"first\">new</Item>";
  struct Case {
    std::string command;
    std::string expected;  // standard output holds it
  } cases[] = {
      {"cat " + file + " | " + tool + " get - Config/Item", "one\n"},
      {tool + " attrs - Config < " + file, "version=2\n"},
      {"cat " + file + " | " + tool + " set - Config/Item new", changed},
      {tool + " set " + file + " Config/Item new --output -", changed},
      {tool + " set " + file + " Config/Item new --output /dev/stdout | cat", changed},
      {tool + " set " + file + " Config/Item new --output - | " + tool + " get - Config/Item", "new\n"},
      {tool + " sax - < " + file, "SAX.startElement(Config, version='2')\n"},
  };
  for (const Case &c : cases) {
    const Outcome outcome = RunShell(m_Dir, c.command);
    EXPECT_EQ(outcome.status, 0) << c.command << ": " << outcome.err;
    EXPECT_NE(outcome.out.find(c.expected), std::string::npos) << c.command << ": " << outcome.out;
    EXPECT_EQ(ReadFile(m_strFile), m_strOriginal) << c.command;
  }
  EXPECT_FALSE(FileExists(m_Dir.File("-")));
  EXPECT_FALSE(FileExists("-"));

  const Outcome empty = RunShell(m_Dir, tool + " get - Config < /dev/null");
  EXPECT_EQ(empty.status, 2);
  EXPECT_EQ(empty.err.rfind("ornxml get: -:", 0), 0u) << empty.err;
}

// The status of a child that could not start the tool: a build below a folder
// only root may enter (a clone in /root) is out of nobody's reach.
constexpr int kToolUnreachable = 102;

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
    _exit(kToolUnreachable);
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
  if (status == kToolUnreachable) GTEST_SKIP() << "the unprivileged user cannot reach the tool here";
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
  EXPECT_EQ(Run({"create", m_Dir.File("x.xml"), "X", "--attributes", "purple"}).status, 2);
}

// UTF-8 unless asked for the library's own UTF-16 template; an existing
// file, even a read-only one, is replaced only with --force.
TEST_F(Tool, CreateWritesUtf8AndKeepsAnExistingFileUnlessForced) {
  const std::string created = m_Dir.File("created.xml");
  ASSERT_EQ(Run({"create", created, "Settings"}).status, 0);
  EXPECT_EQ(ReadFile(created), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Settings>\n</Settings>\n");

  ASSERT_EQ(chmod(m_strFile.c_str(), 0444), 0);
  const Outcome refused = Run({"create", m_strFile, "Other"});
  EXPECT_EQ(refused.status, 2);
  EXPECT_EQ(refused.err, "ornxml create: " + m_strFile + ": exists (--force replaces it)\n");
  EXPECT_EQ(ReadFile(m_strFile), m_strOriginal);

  ASSERT_EQ(Run({"create", m_strFile, "Other", "--force", "--encoding", "utf-16"}).status, 0);
  const std::string utf16 = ReadFile(m_strFile);
  ASSERT_GE(utf16.size(), 2u);
  EXPECT_TRUE(utf16.compare(0, 2, "\xff\xfe") == 0 || utf16.compare(0, 2, "\xfe\xff") == 0)
      << "no UTF-16 byte order mark";
  EXPECT_EQ(Run({"root", m_strFile}).out, "Other\n");
  EXPECT_EQ(Run({"create", created, "X", "--encoding", "latin1"}).status, 2);
}

// Output is what it claims to be: create --force on a loop of symbolic links
// says why it cannot and keeps the links. (A selected string that is not
// UTF-8 can no longer arise: arguments that are not UTF-8 are refused.)
TEST_F(Tool, OutputIsWhatItClaimsToBe) {
  const std::string first = m_Dir.File("first.xml"), second = m_Dir.File("second.xml");
  ASSERT_EQ(symlink("second.xml", first.c_str()), 0);
  ASSERT_EQ(symlink("first.xml", second.c_str()), 0);
  const Outcome loop = Run({"create", first, "R", "--force"});
  EXPECT_EQ(loop.status, 2);
  EXPECT_EQ(loop.err, "ornxml create: " + first + ": not created (" + first +
                          ": Too many levels of symbolic links)\n");
  struct stat info;
  ASSERT_EQ(lstat(first.c_str(), &info), 0);
  EXPECT_TRUE(S_ISLNK(info.st_mode));
}

// The violations a validation reports, as "LINE: message" each: from
// xmllint's "FILE:LINE: element X: ... error : message" lines, or from the
// tool's "ornxml validate: FILE:LINE: message" lines.
std::vector<std::string> Violations(const std::string &report, const std::string &file, bool bTool) {
  std::vector<std::string> violations;
  std::istringstream lines(report);
  const std::string start = (bTool ? "ornxml validate: " : "") + file + ":";
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind(start, 0) != 0) continue;
    const std::string rest = line.substr(start.size());
    const size_t colon = rest.find(": ");
    const size_t error = rest.find(" error : ");
    if (colon == std::string::npos || (!bTool && error == std::string::npos)) continue;
    violations.push_back(rest.substr(0, colon) + ": " + rest.substr(bTool ? colon + 2 : error + 9));
  }
  return violations;
}

// The violations with what follows "does not follow the DTD" cut off: a DTD
// check while streaming names the misplaced child where a check of a tree
// lists all of them.
std::vector<std::string> WithoutContentDetail(std::vector<std::string> violations) {
  const std::string phrase = "content does not follow the DTD";
  for (std::string &violation : violations) {
    const size_t at = violation.find(phrase);
    if (at != std::string::npos) violation.erase(at + phrase.size());
  }
  return violations;
}

std::vector<std::string> Sorted(std::vector<std::string> lines) {
  std::sort(lines.begin(), lines.end());
  return lines;
}

// The document declaring the grammar at the end of its first line, unless it
// declares one already.
std::string WithDoctype(const std::string &document, const std::string &grammar) {
  if (document.find("<!DOCTYPE") != std::string::npos) return document;
  const size_t lineEnd = document.find('\n');
  const size_t rootStart = document.find('<', lineEnd);
  const size_t rootEnd = document.find_first_of(" />", rootStart);
  const std::string root = document.substr(rootStart + 1, rootEnd - rootStart - 1);
  return document.substr(0, lineEnd) + "<!DOCTYPE " + root + " SYSTEM \"" + grammar + "\">" +
         document.substr(lineEnd);
}

TEST_F(Tool, ValidationListsTheViolationsOfXmllint) {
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
    const Outcome tool = Run({"validate", document, c.option, grammar});
    const Outcome xmllint =
        RunShell(m_Dir, "xmllint --noout " + std::string(c.option == "--dtd" ? "--dtdvalid " : "--schema ") +
                            Quoted(grammar) + " " + Quoted(document));
    EXPECT_EQ(tool.status == 0, xmllint.status == 0) << c.document << " " << c.option;
    EXPECT_NE(tool.status, 2) << c.document;
    if (c.option == "--dtd" && !kXmllintDtdvalidListsViolations) {
      // This xmllint names the violations of --valid only, in the order it
      // meets them while parsing: a copy that declares the grammar on its
      // first line (lines unchanged) is validated that way.
      const std::string copy = m_Dir.File("declared.xml");
      WriteFile(copy, WithDoctype(ReadFile(document), grammar));
      const Outcome valid = RunShell(m_Dir, "xmllint --noout --valid " + Quoted(copy));
      EXPECT_EQ(Sorted(WithoutContentDetail(Violations(tool.err, document, true))),
                Sorted(WithoutContentDetail(Violations(valid.err, copy, false))))
          << c.document << "\n" << tool.err << valid.err;
      continue;
    }
    if (c.option == "--dtd") {
      EXPECT_EQ(WithoutContentDetail(Violations(tool.err, document, true)),
                WithoutContentDetail(Violations(xmllint.err, document, false)))
          << c.document << "\n" << tool.err << xmllint.err;
      continue;
    }
    EXPECT_EQ(Violations(tool.err, document, true), Violations(xmllint.err, document, false))
        << c.document << " " << c.option << "\n" << tool.err << xmllint.err;
  }
  EXPECT_FALSE(Violations(Run({"validate", m_strFile, "--xsd", kFixtures + "config.xsd"}).err, m_strFile, true)
                   .empty());
}

// Validation against a schema answers as libxml2's pull reader walking the
// document (xmllint --stream): the same violations on the same lines, a line
// of an end tag included, and where the walk's tree sees what the parse's
// events do not (an entity's replacement) the walk's answer, with nothing of
// libxml2's own on standard error. The entity's case is compared with the
// validation of the whole tree: xmllint --stream of libxml2 2.15 hands the
// schema an entity's replacement text twice ('manymany' for '&n;').
TEST_F(Tool, SchemaValidationAnswersAsThePullReader) {
  if (!HasCommand("xmllint")) GTEST_SKIP() << "xmllint is not installed";
  const std::string schema = kFixtures + "config.xsd";
  const struct {
    std::string document;
    int status;
    const char *xmllintMode;
  } cases[] = {{"counted.xml", 0, "--stream"},   {"wrongtype.xml", 1, "--stream"},
               {"childless.xml", 1, "--stream"}, {"misplaced.xml", 1, "--stream"},
               {"entityvalue.xml", 1, "--noent"}};
  for (const auto &c : cases) {
    const std::string document = kFixtures + c.document;
    const Outcome tool = Run({"validate", document, "--xsd", schema});
    const Outcome walk = RunShell(m_Dir, std::string("xmllint ") + c.xmllintMode +
                                             " --noout --schema " + Quoted(schema) + " " +
                                             Quoted(document));
    EXPECT_EQ(tool.status, c.status) << c.document << "\n" << tool.err;
    EXPECT_EQ(Violations(tool.err, document, true), Violations(walk.err, document, false))
        << c.document << "\n" << tool.err << walk.err;
    std::istringstream lines(tool.err);
    for (std::string line; std::getline(lines, line);)
      EXPECT_EQ(line.rfind("ornxml validate: ", 0), 0u) << c.document << ": libxml2 spoke: " << line;
  }
  // A violation before the document breaks off does not hide that it cannot be read.
  EXPECT_EQ(Run({"validate", kFixtures + "truncated.xml", "--xsd", schema}).status, 2);
}

// The text as the tool prints a value holding line feeds and no other
// character it escapes.
std::string WithEscapedLineFeeds(const std::string &text) {
  std::string escaped;
  for (const char c : text) escaped += c == '\n' ? std::string("\\n") : std::string(1, c);
  return escaped;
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
    EXPECT_EQ(tool.out, WithEscapedLineFeeds(starlet.out) + "\n") << path;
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
  // A malformed file's events end with the error that stopped them.
  const std::string malformed = m_Dir.File("malformed.xml");
  WriteFile(malformed, "<Config>\n<Item></Config>");
  const Outcome stopped = Run({"sax", malformed});
  EXPECT_NE(stopped.out.find("SAX.startElement(Item)\nSAX.error: Opening and ending tag mismatch"),
            std::string::npos) << stopped.out;
  EXPECT_EQ(stopped.err, "ornxml sax: " + malformed +
                            ":2:16: Opening and ending tag mismatch: Item and Config\n");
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
  for (const char *row : {"\n  0  done", "\n  1  a negative answer", "\n  2  could not run"})
    EXPECT_NE(help.out.find(row), std::string::npos) << row;
  EXPECT_NE(Run({"set", "--help"}).out.find("--dry-run"), std::string::npos);
  EXPECT_EQ(Run({"--version"}).out, "ornxml " ORNXML_VERSION "\n");
}

}  // namespace
