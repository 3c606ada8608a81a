// Where the tool writes and what it never does to a file: no edit of the
// input by an empty --output, no replaced standard output, no widened mode,
// no lost write error, no hang on a pipe, no file left by a signal or a size
// limit.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "TempDir.h"
#include "ToolRun.h"

namespace {

// The mode bits of a file.
mode_t ModeOf(const std::string &path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

// A child of the tool with standard input from fdIn (-1: /dev/null) and
// standard output and error to /dev/null, in an environment with TMPDIR.
pid_t SpawnTool(const std::vector<std::string> &arguments, int fdIn, const std::string &tmpdir) {
  std::vector<char *> argv{const_cast<char *>(ORNXML_TOOL_PATH)};
  for (const std::string &argument : arguments) argv.push_back(const_cast<char *>(argument.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (fdIn >= 0)
    posix_spawn_file_actions_adddup2(&actions, fdIn, 0);
  else
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  std::string variable = "TMPDIR=" + tmpdir;
  std::vector<char *> env{variable.data(), nullptr};
  // The signals the tests send act as they do at a terminal, even when the
  // tests run in the background of a shell, which ignores SIGINT there.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t defaults, none;
  sigemptyset(&defaults);
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&defaults, signal);
  sigemptyset(&none);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
  pid_t child = -1;
  posix_spawn(&child, ORNXML_TOOL_PATH, &actions, &attributes, argv.data(), env.data());
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  return child;
}

// Waits up to five seconds for the child; its wait status, or -1 when it
// did not end (it is then killed).
int WaitBriefly(pid_t child) {
  for (int i = 0; i < 500; ++i) {
    int status;
    if (waitpid(child, &status, WNOHANG) == child) return status;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
  return -1;
}

TEST_F(Tool, AnEmptyOutputIsAUsageError) {
  const Outcome outcome = Run({"set", m_strFile, "Config/Item", "X", "--output", ""});
  EXPECT_EQ(outcome.status, 2) << outcome.err;
  EXPECT_NE(outcome.err.find("--output"), std::string::npos) << outcome.err;
  EXPECT_EQ(ReadFile(m_strFile), m_strOriginal);
}

// /dev/stdout, or any name of the file open as standard output, is written
// through as --output - is: what the shell put before and after stays.
TEST_F(Tool, OutputNamingStandardOutputWritesThrough) {
  const std::string log = m_Dir.File("log");
  for (const std::string &target : std::vector<std::string>{"/dev/stdout", "/proc/self/fd/1", log}) {
    const Outcome outcome = RunShell(
        m_Dir, "{ echo head; " + ToolCommand({"set", m_strFile, "Config/Item", "X", "--output", target}) +
                   "; echo foot; } >" + Quoted(log) + "; cat " + Quoted(log));
    EXPECT_EQ(outcome.status, 0) << target << ": " << outcome.err;
    EXPECT_EQ(outcome.out.rfind("head\n<?xml", 0), 0u) << target << ": " << outcome.out;
    EXPECT_NE(outcome.out.find("<Item name=\"first\">X</Item>"), std::string::npos) << outcome.out;
    EXPECT_EQ(outcome.out.substr(outcome.out.size() - 5), "foot\n") << target;
    EXPECT_EQ(ReadFile(m_strFile), m_strOriginal);
  }
}

// A change keeps the mode of the file it replaces, as sed -i does; a new
// file gets the mode of any new file.
TEST_F(Tool, ChangesNeverWidenAFilesMode) {
  const std::string other = m_Dir.File("other.xml");
  for (const mode_t mode : {0444, 0400, 0555, 0640, 0600}) {
    WriteFile(m_strFile, m_strOriginal);
    ASSERT_EQ(chmod(m_strFile.c_str(), mode), 0);
    const Outcome outcome = Run({"set", m_strFile, "Config/Item", "X"});
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(ModeOf(m_strFile), mode) << std::oct << mode;
    EXPECT_NE(ReadFile(m_strFile), m_strOriginal);
    chmod(m_strFile.c_str(), 0644);

    WriteFile(other, "<x/>");
    ASSERT_EQ(chmod(other.c_str(), mode | 0200), 0);
    EXPECT_EQ(Run({"set", m_strFile, "Config/Item", "Y", "--output", other}).status, 0);
    EXPECT_EQ(ModeOf(other), mode | 0200) << std::oct << mode;
  }
}

TEST_F(Tool, AWriteErrorOnStandardOutputIsReported) {
  if (!FileExists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  const std::vector<std::vector<std::string>> commands = {
      {"select", m_strFile, "//Item"}, {"get", m_strFile, "Config/Item"},
      {"sax", m_strFile},              {"list", m_strFile, "Config"},
      {"root", m_strFile},             {"set", m_strFile, "Config/Item", "X", "--dry-run"},
      {"format", m_strFile},           {"format", m_strFile, "--c14n"},
      {"format", m_strFile, "--output", "/dev/full"},
  };
  for (const std::vector<std::string> &command : commands) {
    const Outcome outcome = RunShell(m_Dir, "(" + ToolCommand(command) + " >/dev/full)");
    EXPECT_EQ(outcome.status, 2) << Joined(command);
    EXPECT_NE(outcome.err.find("No space left on device"), std::string::npos) << outcome.err;
  }
}

// A FILE that is not a regular file is read once; changing it in place is
// a usage error that names --output, and --output takes the change.
TEST_F(Tool, AChangeOfAPipeNeedsOutput) {
  const std::string big = m_Dir.File("big.xml");
  std::string text = "<Config>";
  for (int i = 0; i < 20000; ++i) text += "<Item>some text " + std::to_string(i) + "</Item>";
  WriteFile(big, text + "</Config>");
  for (const std::string &file : {m_strFile, big}) {
    const Outcome refused =
        RunShell(m_Dir, "cat " + Quoted(file) + " | " + ToolCommand({"set", "/dev/stdin", "Config/Item", "X"}));
    EXPECT_EQ(refused.status, 2) << refused.err;
    EXPECT_NE(refused.err.find("--output"), std::string::npos) << refused.err;
  }
  const Outcome changed = RunShell(
      m_Dir, "cat " + Quoted(m_strFile) + " | " + ToolCommand({"set", "/dev/stdin", "Config/Item", "X", "--output", "-"}));
  EXPECT_EQ(changed.status, 0) << changed.err;
  EXPECT_NE(changed.out.find("<Item name=\"first\">X</Item>"), std::string::npos) << changed.out;
  EXPECT_EQ(RunShell(m_Dir, "cat " + Quoted(m_strFile) + " | " + ToolCommand({"get", "/dev/stdin", "Config/Item"})).out,
            "one\n");
}

// Ended by a signal while it copies standard input, the tool leaves nothing
// in the temporary folder.
TEST_F(Tool, ASignalWhileReadingStandardInputLeavesNoCopy) {
  TempDir tmpdir;
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t child = SpawnTool({"get", "-", "Config/Item"}, fds[0], tmpdir.Path());
    close(fds[0]);
    const std::string chunk(65536, ' ');
    ASSERT_EQ(write(fds[1], "<Config>", 8), 8);
    for (int i = 0; i < 4; ++i) ASSERT_EQ(write(fds[1], chunk.data(), chunk.size()), ssize_t(chunk.size()));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    kill(child, signal);
    const int status = WaitBriefly(child);
    close(fds[1]);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << signal;
    EXPECT_EQ(EntriesIn(tmpdir.Path()), 0) << "signal " << signal << " left a copy";
  }
}

// A file-size limit fails the save with the system's reason; the file and
// its folder stay as they were.
TEST_F(Tool, AFileSizeLimitFailsTheSaveAndLeavesNoFile) {
  TempDir dir;
  const std::string big = dir.File("big.xml");
  std::string text = "<Config>";
  for (int i = 0; i < 30000; ++i) text += "<Item>some text " + std::to_string(i) + "</Item>";
  WriteFile(big, text + "</Config>\n");
  const Outcome outcome =
      RunShell(m_Dir, "ulimit -f 100; " + ToolCommand({"set", big, "Config/Item", "X"}));
  EXPECT_EQ(outcome.status, 2) << outcome.err;
  EXPECT_NE(outcome.err.find("File too large"), std::string::npos) << outcome.err;
  EXPECT_EQ(ReadFile(big), text + "</Config>\n");
  EXPECT_EQ(EntriesIn(dir.Path()), 1) << "a partial file was left";
}

// create --force on a FIFO nobody reads waits in open(), where SIGTERM ends it.
TEST_F(Tool, ABlockedCreateCanBeInterrupted) {
  const std::string fifo = m_Dir.File("fifo");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
  const pid_t child = SpawnTool({"create", fifo, "Root", "--force"}, -1, m_Dir.Path());
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  kill(child, SIGTERM);
  const int status = WaitBriefly(child);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
}

// "-" as create's FILE is standard output, as everywhere else.
TEST_F(Tool, CreateOfDashWritesStandardOutput) {
  const Outcome outcome = RunShell(m_Dir, "cd " + Quoted(m_Dir.Path()) + " && " + ToolCommand({"create", "-", "R"}));
  EXPECT_EQ(outcome.status, 0) << outcome.err;
  EXPECT_EQ(outcome.out, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<R>\n</R>\n");
  EXPECT_FALSE(FileExists(m_Dir.File("-")));
}

}  // namespace
