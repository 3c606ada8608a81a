// A writer killed (SIGKILL) at random moments while it saves over a file
// again and again: after every kill the file opens and holds exactly one of
// the complete documents, never a mix or nothing. A killed writer leaves at
// most the one temporary file it was writing; the library does not remove
// such stale files (another process may be writing it), but they never
// replace the target.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "OrnXml.h"
#include "TempDir.h"
#include "WideText.h"
#include "XmlObject.h"

namespace {

constexpr int kKillsPerWriter = 120;

// A document of some hundred kilobytes, so that a save takes a while.
std::u16string LargeDocument(const std::u16string &strRoot, int iItems) {
  std::u16string text = u"<" + strRoot + u">";
  for (int i = 0; i < iItems; ++i) {
    const std::u16string n = Wide(std::to_string(i));
    text += u"<item n=\"" + n + u"\" kind=\"" + strRoot + u"\">text of " + strRoot + u" " + n +
            u"</item>";
  }
  return text + u"</" + strRoot + u">";
}

XmlObject Parsed(std::u16string text) {
  XmlObject xml(GetOrnXmlInterface());
  EXPECT_TRUE(xml->ParseMemory(text.data(), static_cast<int>(text.size())));
  return xml;
}

// The bytes a save of the document writes.
std::string SavedBytes(iCOrnXml &xml, const TempDir &dir, const std::string &name) {
  EXPECT_TRUE(xml.SaveAs(dir.WideFile(name).c_str()));
  return ReadFile(dir.File(name));
}

// The hidden temporary files that saves write beside their targets.
std::set<std::string> TemporaryFiles(const std::string &directory) {
  std::set<std::string> names;
  const std::string prefix = ".ornxml-";
  for (const auto &entry : std::filesystem::directory_iterator(directory)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind(prefix, 0) == 0) names.insert(name);
  }
  return names;
}

// Starts a child that runs writeOnce forever (after telling the parent it
// runs), kills it after a random delay and checks the target each time.
void KillWriterRepeatedly(const TempDir &dir, const std::string &target,
                          const std::function<void(int)> &writeOnce,
                          const std::vector<std::string> &allowedContents) {
  const unsigned seed = std::random_device{}();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 random(seed);
  // Kills fall anywhere within about one round of writing, however fast
  // this machine (or the tool it runs under) writes.
  const auto start = std::chrono::steady_clock::now();
  writeOnce(0);
  const auto round = std::chrono::duration_cast<std::chrono::microseconds>(
      std::chrono::steady_clock::now() - start);
  std::uniform_int_distribution<long> delayMicroseconds(0, round.count() + 1000);
  std::set<std::string> stale = TemporaryFiles(dir.Path());
  for (int kill = 0; kill < kKillsPerWriter; ++kill) {
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(ready[0]);
      const char byte = 1;
      if (write(ready[1], &byte, 1) != 1) _exit(1);
      for (int round = 0;; ++round) writeOnce(round);
    }
    close(ready[1]);
    char byte;
    ASSERT_EQ(read(ready[0], &byte, 1), 1);
    close(ready[0]);
    std::this_thread::sleep_for(std::chrono::microseconds(delayMicroseconds(random)));
    ASSERT_EQ(::kill(child, SIGKILL), 0);
    int status;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the writer ended by itself";

    const std::string content = ReadFile(dir.File(target));
    ASSERT_NE(std::find(allowedContents.begin(), allowedContents.end(), content),
              allowedContents.end())
        << "kill " << kill << ": the file holds " << content.size() << " bytes of no document";
    XmlObject reader(GetOrnXmlInterface());
    ASSERT_TRUE(reader->OpenFile(dir.WideFile(target).c_str())) << "kill " << kill;

    const std::set<std::string> now = TemporaryFiles(dir.Path());
    ASSERT_LE(now.size(), stale.size() + 1) << "kill " << kill << ": temporary files pile up";
    ASSERT_TRUE(std::includes(now.begin(), now.end(), stale.begin(), stale.end()));
    stale = now;
  }
  // Kills that left a temporary file landed while a save was writing.
  EXPECT_GT(stale.size(), 0u) << "no kill landed during a write";
}

TEST(CrashSafety, KilledSavesLeaveOneWholeDocument) {
  TempDir dir, references;
  XmlObject first = Parsed(LargeDocument(u"First", 6000));
  XmlObject second = Parsed(LargeDocument(u"Second", 5000));
  const std::vector<std::string> documents = {SavedBytes(*first, references, "first.xml"),
                                              SavedBytes(*second, references, "second.xml")};
  ASSERT_NE(documents[0], documents[1]);
  ASSERT_TRUE(first->SaveAs(dir.WideFile("target.xml").c_str()));
  const std::u16string target = dir.WideFile("target.xml");
  KillWriterRepeatedly(
      dir, "target.xml",
      [&](int round) { (round % 2 == 0 ? second : first)->SaveAs(target.c_str()); }, documents);
}

TEST(CrashSafety, KilledCreationsLeaveTheOldOrTheNewFile) {
  TempDir dir, references;
  XmlObject previous = Parsed(LargeDocument(u"Previous", 6000));
  XmlObject creator(GetOrnXmlInterface());
  ASSERT_TRUE(creator->CreateXMLFile(references.WideFile("alpha.xml").c_str(), 0x80, u"Alpha"));
  ASSERT_TRUE(creator->CreateXMLFile(references.WideFile("beta.xml").c_str(), 0x80, u"Beta"));
  const std::vector<std::string> documents = {SavedBytes(*previous, references, "previous.xml"),
                                              ReadFile(references.File("alpha.xml")),
                                              ReadFile(references.File("beta.xml"))};
  const std::u16string target = dir.WideFile("target.xml");
  ASSERT_TRUE(previous->SaveAs(target.c_str()));
  // Each round first puts the large document back, so that kills also land
  // while a creation replaces it.
  KillWriterRepeatedly(
      dir, "target.xml",
      [&](int round) {
        previous->SaveAs(target.c_str());
        creator->CreateXMLFile(target.c_str(), 0x80, round % 2 == 0 ? u"Alpha" : u"Beta");
      },
      documents);
}

}  // namespace
