// format and edit: one parse, every match changed in the order given, one
// save, and the output options every changing command has.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "TempDir.h"
#include "ToolRun.h"

namespace {

// A one-line document with a declaration, a comment before the root, a namespace declaration on
// the root, and an empty prefixed element. Each layout below shows how it treats all four.
const char kCompact[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                        "<!--note--><r xmlns:p=\"urn:p\"><a x=\"1\"><b>t</b></a><p:c/></r>\n";

// The default indents by two spaces. --indent, --tab, and --no-indent change only the indentation,
// and --omit-declaration drops the first line. --c14n drops the declaration, writes p:c with an
// end tag, and ends without a newline. Adding --exclusive moves xmlns:p from r onto p:c, where it
// is used. --encoding names the encoding in the declaration.
TEST_F(Tool, FormatWritesTheLayoutAsked) {
  const std::string file = m_Dir.File("compact.xml");
  WriteFile(file, kCompact);
  struct Case {
    std::vector<std::string> options;
    std::string out;
  } cases[] = {
      {{}, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!--note-->\n<r xmlns:p=\"urn:p\">\n  <a x=\"1\">\n"
           "    <b>t</b>\n  </a>\n  <p:c/>\n</r>\n"},
      {{"--indent", "4", "--omit-declaration"},
       "<!--note-->\n<r xmlns:p=\"urn:p\">\n    <a x=\"1\">\n        <b>t</b>\n    </a>\n    <p:c/>\n</r>\n"},
      {{"--tab", "--omit-declaration"}, "<!--note-->\n<r xmlns:p=\"urn:p\">\n\t<a x=\"1\">\n\t\t<b>t</b>\n\t</a>\n\t<p:c/>\n</r>\n"},
      {{"--no-indent", "--omit-declaration"}, "<!--note-->\n<r xmlns:p=\"urn:p\">\n<a x=\"1\">\n<b>t</b>\n</a>\n<p:c/>\n</r>\n"},
      {{"--c14n"}, "<!--note-->\n<r xmlns:p=\"urn:p\"><a x=\"1\"><b>t</b></a><p:c></p:c></r>"},
      {{"--c14n", "--exclusive"}, "<!--note-->\n<r><a x=\"1\"><b>t</b></a><p:c xmlns:p=\"urn:p\"></p:c></r>"},
      {{"--encoding", "ISO-8859-1", "--no-indent"},
       "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<!--note-->\n<r xmlns:p=\"urn:p\">\n<a x=\"1\">\n"
       "<b>t</b>\n</a>\n<p:c/>\n</r>\n"},
  };
  for (const Case &c : cases) {
    std::vector<std::string> arguments = {"format", file};
    // The options follow the file name, in the order the case lists them.
    arguments.insert(arguments.end(), c.options.begin(), c.options.end());
    const Outcome outcome = Run(arguments);
    EXPECT_EQ(outcome.status, 0) << Joined(arguments) << ": " << outcome.err;
    EXPECT_EQ(outcome.out, c.out) << Joined(arguments);
  }
  // Without an output option, format writes only to standard output, so the file still holds
  // kCompact after all seven runs.
  EXPECT_EQ(ReadFile(file), kCompact);
}

TEST_F(Tool, FormatInPlaceReplacesTheFileAndKeepsItsMode) {
  const std::string file = m_Dir.File("compact.xml"), copy = m_Dir.File("copy.xml");
  WriteFile(file, kCompact);
  // Mode 0440 leaves even the owner no write permission. The in-place run must still succeed and
  // keep exactly these bits.
  ASSERT_EQ(chmod(file.c_str(), 0440), 0);
  // The output of a plain format run is captured first, to serve as the expected content after
  // --in-place.
  const std::string formatted = Run({"format", file}).out;
  const Outcome outcome = Run({"format", file, "--in-place"});
  EXPECT_EQ(outcome.status, 0) << outcome.err;
  EXPECT_EQ(outcome.out, "");
  EXPECT_EQ(ReadFile(file), formatted);
  struct stat info;
  ASSERT_EQ(stat(file.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0440u);
  EXPECT_EQ(Run({"format", file, "--output", copy}).status, 0);
  EXPECT_EQ(ReadFile(copy), ReadFile(file));
  // The count must equal the files this test and the fixture made, so a temporary file left by
  // --in-place or --output would raise it.
  EXPECT_EQ(EntriesIn(m_Dir.Path()), 4) << "no temporary file left";
}

// Every case is a conflict or a bad argument, so status 2 is expected. /dev/stdin is not a regular
// file, so --in-place must refuse it.
TEST_F(Tool, FormatRefusesWhatItCannotDo) {
  struct Case {
    std::vector<std::string> arguments;
    std::string message;
  } cases[] = {
      {{"format", m_strFile, "--c14n", "--indent", "3"}, "excludes"},
      {{"format", m_strFile, "--exclusive"}, "requires --c14n"},
      {{"format", m_strFile, "--tab", "--no-indent"}, "excludes"},
      {{"format", m_strFile, "--encoding", "no-such-encoding"}, "--encoding no-such-encoding"},
      {{"format", m_strFile, "--in-place", "--output", "x.xml"}, "excludes"},
      {{"format", "/dev/stdin", "--in-place"}, "not a regular file"},
  };
  for (const Case &c : cases) {
    // Standard input comes from /dev/null through the shell, so no case can wait for input.
    const Outcome outcome = RunShell(m_Dir, ToolCommand(c.arguments) + " </dev/null");
    EXPECT_EQ(outcome.status, 2) << Joined(c.arguments);
    EXPECT_NE(outcome.err.find(c.message), std::string::npos) << outcome.err;
  }
  // No refusal may touch the file.
  EXPECT_EQ(ReadFile(m_strFile), m_strOriginal);
}

// Every operation on every node selected, in the order given: a later
// operation sees what an earlier one made.
TEST_F(Tool, EditAppliesEveryOperationToEveryMatchInOrder) {
  // In every case "_" addresses the default namespace urn:d. "-x concat(., '0')" turns n="1" into
  // n="10". -i puts the new node before g, -a after the first i, and -s as last child of the
  // match. In the -d case the first deletion removes i n="1", so //@n then finds only the
  // remaining n="2". --allow-empty turns an empty match into an unchanged file instead of status
  // 1.
  const std::string file = m_Dir.File("e.xml");
  const std::string original = "<r xmlns=\"urn:d\" xmlns:p=\"urn:p\"><i n=\"1\">a</i><i n=\"2\">b</i><g/></r>";
  struct Case {
    std::vector<std::string> operations;
    std::string result;  // after the declaration line
  } cases[] = {
      {{"-u", "//_:i", "-v", "x & y"},
       "<r xmlns=\"urn:d\" xmlns:p=\"urn:p\"><i n=\"1\">x &amp; y</i><i n=\"2\">x &amp; y</i><g/></r>"},
      {{"-u", "//_:i/@n", "-x", "concat(., '0')"},
       "<r xmlns=\"urn:d\" xmlns:p=\"urn:p\"><i n=\"10\">a</i><i n=\"20\">b</i><g/></r>"},
      {{"-i", "//_:g", "-t", "elem", "-n", "h", "-v", "new"},
       "<r xmlns=\"urn:d\" xmlns:p=\"urn:p\"><i n=\"1\">a</i><i n=\"2\">b</i><h>new</h><g/></r>"},
      {{"-a", "//_:i[1]", "-t", "text", "-v", "T"},
       "<r xmlns=\"urn:d\" xmlns:p=\"urn:p\"><i n=\"1\">a</i>T<i n=\"2\">b</i><g/></r>"},
      {{"-s", "//_:i", "-t", "attr", "-n", "p:k", "-v", "v"},
       "<r xmlns=\"urn:d\" xmlns:p=\"urn:p\"><i n=\"1\" p:k=\"v\">a</i><i n=\"2\" p:k=\"v\">b</i><g/></r>"},
      {{"-s", "/_:r", "-t", "elem", "-n", "p:x"},
       "<r xmlns=\"urn:d\" xmlns:p=\"urn:p\"><i n=\"1\">a</i><i n=\"2\">b</i><g/><p:x/></r>"},
      {{"-r", "//_:i", "-v", "item", "-r", "//@n", "-v", "num"},
       "<r xmlns=\"urn:d\" xmlns:p=\"urn:p\"><item num=\"1\">a</item><item num=\"2\">b</item><g/></r>"},
      {{"-d", "//_:i[@n='1']", "-d", "//@n"}, "<r xmlns=\"urn:d\" xmlns:p=\"urn:p\"><i>b</i><g/></r>"},
      {{"-m", "//_:i", "//_:g"}, "<r xmlns=\"urn:d\" xmlns:p=\"urn:p\"><g><i n=\"1\">a</i><i n=\"2\">b</i></g></r>"},
      // three operations, each seeing the one before
      {{"-s", "//_:g", "-t", "elem", "-n", "k", "-u", "//_:k", "-v", "K", "-r", "//_:k", "-v", "key"},
       "<r xmlns=\"urn:d\" xmlns:p=\"urn:p\"><i n=\"1\">a</i><i n=\"2\">b</i><g><key>K</key></g></r>"},
      {{"-d", "//_:nothing", "--allow-empty"}, original},
      {{"-u", "//*[local-name()='i']", "-v", "z", "-N", "q=urn:d", "-d", "//q:g"},
       "<r xmlns=\"urn:d\" xmlns:p=\"urn:p\"><i n=\"1\">z</i><i n=\"2\">z</i></r>"},
  };
  for (const Case &c : cases) {
    // The file is rewritten from original before each case because edit changes it in place.
    WriteFile(file, original);
    std::vector<std::string> arguments = {"edit", file};
    arguments.insert(arguments.end(), c.operations.begin(), c.operations.end());
    const Outcome outcome = Run(arguments);
    EXPECT_EQ(outcome.status, 0) << Joined(arguments) << ": " << outcome.err;
    // The saved file gets a declaration without an encoding and a trailing newline around the
    // expected element line.
    EXPECT_EQ(ReadFile(file), "<?xml version=\"1.0\"?>\n" + c.result + "\n") << Joined(arguments);
  }
}

// Status 1 marks changes refused while applying, and status 2 marks refused arguments or
// expressions. In the second case -u matches, yet -d fails afterwards. The file must still be
// unchanged, so nothing is saved when any operation fails. In the fourth case the rename makes
// "other" exist, so the later -s onto that name is refused.
TEST_F(Tool, EditRefusesChangesThatLoseDataAndChangesNothing) {
  struct Case {
    std::vector<std::string> operations;
    int status;
    std::string message;
  } cases[] = {
      {{"-u", "//Missing", "-v", "x"}, 1, "-u //Missing: nothing selected"},
      {{"-u", "//Item", "-v", "x", "-d", "//Missing"}, 1, "-d //Missing: nothing selected"},
      {{"-d", "/Config"}, 1, "the root element cannot be deleted"},
      {{"-r", "//Item/@name", "-v", "other", "-s", "//Item", "-t", "attr", "-n", "other", "-v", "1"}, 1,
       "an attribute other exists"},
      {{"-r", "//Group", "-v", "1bad"}, 1, "1bad is no XML name"},
      {{"-m", "/Config", "//Group"}, 1, "a node cannot move into itself"},
      {{"-m", "//Item", "//Missing"}, 1, "selects 0 nodes, not one element"},
      {{"-s", "//Group", "-n", "q:x"}, 1, "the prefix q is not declared there"},
      {{"-a", "/Config", "-t", "elem", "-n", "second"}, 1, "nothing can stand beside that node"},
      {{"-u", "//Item["}, 2, "give -v"},
      {{"-u", "//Item[", "-v", "x"}, 2, "//Item[: "},
      {{"-u", "count(//Item)", "-v", "x"}, 2, "selects no nodes"},
      {{"-v", "x"}, 2, "-v belongs to an operation given before it"},
      {{"-s", "//Group"}, 2, "give -n NAME"},
      {{}, 2, "give an operation"},
      {{"-d", "//Item", "--output", ""}, 2, "--output"},
  };
  for (const Case &c : cases) {
    std::vector<std::string> arguments = {"edit", m_strFile};
    arguments.insert(arguments.end(), c.operations.begin(), c.operations.end());
    const Outcome outcome = Run(arguments);
    EXPECT_EQ(outcome.status, c.status) << Joined(arguments) << ": " << outcome.err;
    EXPECT_NE(outcome.err.find(c.message), std::string::npos) << Joined(arguments) << ": " << outcome.err;
    // The original text is checked after every case, failing or not.
    EXPECT_EQ(ReadFile(m_strFile), m_strOriginal) << Joined(arguments);
  }
}

TEST_F(Tool, EditWritesWhereTheOutputOptionsSay) {
  const std::string copy = m_Dir.File("copy.xml");
  // --dry-run prints the changed document. The check on the original file after the --output run
  // covers this run too.
  const Outcome dry = Run({"edit", m_strFile, "-u", "//Item", "-v", "X", "--dry-run"});
  EXPECT_EQ(dry.status, 0) << dry.err;
  EXPECT_NE(dry.out.find("<Item name=\"host\">X</Item>"), std::string::npos) << dry.out;
  EXPECT_EQ(Run({"edit", m_strFile, "-d", "//Group", "--output", copy}).status, 0);
  EXPECT_EQ(ReadFile(m_strFile), m_strOriginal);
  EXPECT_EQ(Run({"select", copy, "count(//Item)"}).out, "2\n");
  // "-" makes edit read standard input and print the result, so the pipe needs no file name.
  const Outcome piped =
      RunShell(m_Dir, "cat " + Quoted(m_strFile) + " | " + ToolCommand({"edit", "-", "-d", "//Group"}));
  EXPECT_EQ(piped.status, 0) << piped.err;
  EXPECT_EQ(piped.out.find("<Group"), std::string::npos) << piped.out;
  // "\xc3" starts a two-byte UTF-8 sequence and stops there, so the value is refused with status 2
  // before anything is written.
  const Outcome notUtf8 = Run({"edit", m_strFile, "-u", "/Config/Item", "-v", "\xc3"});
  EXPECT_EQ(notUtf8.status, 2);
  EXPECT_NE(notUtf8.err.find("not UTF-8"), std::string::npos) << notUtf8.err;
  EXPECT_EQ(ReadFile(m_strFile), m_strOriginal);
}

}  // namespace
