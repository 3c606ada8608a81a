// The trace log (sink, formatting, nesting depth, threads) and the pointer array.
#include <gtest/gtest.h>

#include <cstdio>
#include <thread>
#include <vector>

#include "LogCapture.h"
#include "OrnLog.h"
#include "OrnPtrArray.h"
#include "TempDir.h"

namespace {

TEST(HostLog, RecordsEveryKindWithExpandedTextInOrder) {
  LogCapture log;
  COrnLog *pLog = COrnLog::GetInstance();
  // The enter text is expanded as a format with the trailing arguments: "%s" takes u"a" and "%d"
  // takes 7, so the entry reads "BOOL Op(LPCTSTR s = a, DWORD d = 7)".
  pLog->EnterFunction(u"BOOL Op(LPCTSTR s = %s, DWORD d = %d)", u"a", 7);
  pLog->AddInfo(u"info %s ", u"x");
  // "%%" expands to one percent sign, so -3 through "%d%%" is recorded as "error -3%".
  pLog->AddError(u"error %d%%", -3);
  // ExitFunction hands back the very text it was given.
  EXPECT_EQ(pLog->ExitFunction(u"BOOL Op(...)"), std::u16string(u"BOOL Op(...)"));
  EXPECT_EQ(log.Entries(), (std::vector<LogEntry>{Enter(u"BOOL Op(LPCTSTR s = a, DWORD d = 7)"),
                                                  Info(u"info x "), Error(u"error -3%"),
                                                  Exit(u"BOOL Op(...)")}));
}

TEST(HostLog, ExitTextIsNotReadAsAFormat) {
  LogCapture log;
  // The exit text holds "%" and "%s" yet is recorded verbatim, and no argument is read for them.
  COrnLog::GetInstance()->ExitFunction(u"100% (%s)");
  EXPECT_EQ(log.Entries(), (std::vector<LogEntry>{Exit(u"100% (%s)")}));
}

TEST(HostLog, DepthFollowsNestingAndNeverGoesNegative) {
  LogCapture log;
  COrnLog *pLog = COrnLog::GetInstance();
  pLog->EnterFunction(u"outer");
  pLog->EnterFunction(u"inner");
  pLog->AddInfo(u"in inner");
  pLog->ExitFunction(u"inner");
  pLog->ExitFunction(u"outer");
  pLog->ExitFunction(u"unmatched exit");
  pLog->AddInfo(u"after");
  // Each entry records the depth before its own enter raises it or after its own exit lowers it;
  // the unmatched exit finds depth 0 and leaves it there, so the info after it is also at 0.
  EXPECT_EQ(log.Depths(), (std::vector<int>{0, 1, 2, 1, 0, 0, 0}));
}

TEST(HostLog, NoSinkDropsEntriesAndKeepsDepth) {
  COrnLog *pLog = COrnLog::GetInstance();
  EXPECT_FALSE(pLog->IsListening());
  // No capture is alive, so this entry is dropped, but it still raises this thread's depth to 1,
  // which the exit below lowers back to 0.
  pLog->EnterFunction(u"unheard %s", u"x");
  LogCapture log;
  EXPECT_TRUE(pLog->IsListening());
  pLog->ExitFunction(u"heard");
  EXPECT_EQ(log.Entries(), (std::vector<LogEntry>{Exit(u"heard")}));
  EXPECT_EQ(log.Depths(), (std::vector<int>{0}));
}

TEST(HostLog, DepthIsPerThreadAndConcurrentCallsAreAllRecorded) {
  LogCapture log;
  std::vector<std::thread> threads;
  // Four threads make 500 enter/exit pairs each, 4 × 500 × 2 = 4000 entries; every entry at depth
  // 0 shows that each thread keeps its own count rather than sharing one.
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([] {
      for (int i = 0; i < 500; ++i) {
        COrnLog::GetInstance()->EnterFunction(u"f %d", i);
        COrnLog::GetInstance()->ExitFunction(u"f");
      }
    });
  for (std::thread &thread : threads) thread.join();
  ASSERT_EQ(log.Entries().size(), 4000u);
  for (size_t i = 0; i < log.Entries().size(); ++i)
    EXPECT_EQ(log.Depths()[i], 0) << "entry " << i;
}

TEST(HostLog, FileSinkIndentsByDepthWithKindMarks) {
  TempDir dir;
  const std::string path = dir.File("trace.txt");
  FILE *pFile = fopen(path.c_str(), "w");
  ASSERT_NE(pFile, nullptr);
  COrnLog *pLog = COrnLog::GetInstance();
  // The file sink writes one line per entry with two spaces per depth level and a kind mark: ">"
  // enter, "!" error, "i" info, "<" exit.
  pLog->SetSink(OrnLogFileSink, pFile);
  pLog->EnterFunction(u"Open(%s)", u"Grüße.xml");
  pLog->AddError(u"failed");
  pLog->AddInfo(u"note");
  pLog->ExitFunction(u"Open(...)");
  // The sink is cleared before fclose so that no later entry writes to the closed file.
  pLog->SetSink(nullptr, nullptr);
  fclose(pFile);
  EXPECT_EQ(ReadFile(path), "> Open(Grüße.xml)\n  ! failed\n  i note\n< Open(...)\n");
}

TEST(HostPtrArray, KeepsOrderSharesOnCopyAndNeverFrees) {
  int a = 1, b = 2, c = 3;
  COrnPtrArray array;
  // 99 is a sentinel that the second Add overwrites with the new item's index, 1.
  unsigned int index = 99;
  array.Add(&a, nullptr);
  array.Add(&b, &index);
  EXPECT_EQ(index, 1u);
  COrnPtrArray copy(array);
  copy.Add(&c, nullptr);
  ASSERT_EQ(array.GetSize(), 2u);
  EXPECT_EQ(array.GetAt(0), &a);
  EXPECT_EQ(array[1], &b);
  // An index past the end yields nullptr rather than failing.
  EXPECT_EQ(array.GetAt(2), nullptr);
  EXPECT_EQ(copy.GetSize(), 3u);
  COrnPtrArray assigned;
  assigned = copy;
  EXPECT_EQ(assigned[2], &c);
  assigned.RemoveAll();
  EXPECT_EQ(assigned.GetSize(), 0u);
  EXPECT_EQ(c, 3);  // what the pointers designate is untouched
}

// The first pointers are held inside the array: growing past them, and
// copies between arrays of either kind, keep every pointer in its place.
TEST(HostPtrArray, GrowsPastItsInlineRoomAndCopiesEitherWay) {
  std::vector<int> values(40);
  // Counts from empty up to 40 cover arrays that are within their inline room and arrays that are
  // past it.
  for (const unsigned int cItems : {0u, 3u, 4u, 5u, 17u, 40u}) {
    COrnPtrArray array;
    for (unsigned int i = 0; i < cItems; ++i) array.Add(&values[i], nullptr);
    COrnPtrArray copy(array);
    COrnPtrArray small, large;
    small.Add(&values[0], nullptr);
    // large already holds 20 pointers, so assigning a smaller or empty array to it must shrink it.
    for (unsigned int i = 0; i < 20; ++i) large.Add(&values[39 - i], nullptr);
    small = array;
    large = array;
    const COrnPtrArray &same = array;
    // Self-assignment through a const reference must leave the contents as they were.
    array = same;
    for (const COrnPtrArray *pArray : {&array, &copy, &small, &large}) {
      ASSERT_EQ(pArray->GetSize(), cItems);
      for (unsigned int i = 0; i < cItems; ++i) EXPECT_EQ(pArray->GetAt(i), &values[i]) << cItems;
    }
    array.RemoveAll();
    array.Add(&values[1], nullptr);
    EXPECT_EQ(array.GetSize(), 1u);
    // The copy keeps its pointers after the source is cleared and refilled; with no items,
    // GetAt(0) gives nullptr.
    EXPECT_EQ(copy.GetAt(0), cItems > 0 ? &values[0] : nullptr);
  }
}

}  // namespace
