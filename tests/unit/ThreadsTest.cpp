// Separate document objects on separate threads: the same work done at once
// on several threads gives the same results, files and trace entries as done
// one job after another, and the process-wide trace log stays consistent.
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "LogCapture.h"
#include "OrnXml.h"
#include "SaxRecorder.h"
#include "TempDir.h"
#include "WideText.h"

namespace {

using Results = std::vector<std::string>;

// Schema and DTD files the jobs validate against.
const std::string kValidation = ORNXML_FIXTURE_DIR "/validation/";
// Four jobs run at once, and each thread repeats its job three times.
constexpr int kThreads = 4;
constexpr int kRounds = 3;

// Narrows a COrnString so results can be stored and compared as std::string.
std::string Text(const COrnString &str) { return Narrow(static_cast<LPCTSTR>(str)); }

// Lets every thread start its work at the same moment.
class StartGate {
 public:
  // The predicate guards against spurious wakeups and lets a thread that arrives after Open pass
  // at once.
  void Wait() {
    std::unique_lock<std::mutex> lock(m_Mutex);
    m_Opened.wait(lock, [this] { return m_bOpen; });
  }
  // The flag is set under the lock and the notify comes after it is released, so a waiter cannot
  // check the flag and then miss the wakeup.
  void Open() {
    {
      std::lock_guard<std::mutex> lock(m_Mutex);
      m_bOpen = true;
    }
    m_Opened.notify_all();
  }

 private:
  std::mutex m_Mutex;
  std::condition_variable m_Opened;
  bool m_bOpen = false;
};

// Runs job(i) for every i on a thread of its own, all started together.
void RunAtOnce(int iJobs, const std::function<void(int)> &job) {
  StartGate gate;
  std::vector<std::thread> threads;
  for (int i = 0; i < iJobs; ++i)
    threads.emplace_back([&gate, &job, i] {
      gate.Wait();
      job(i);
    });
  // Opened only after every thread exists, so all of them start their job together.
  gate.Open();
  for (std::thread &thread : threads) thread.join();
}

// One job's whole use of the library on its own files, each outcome noted.
class DocumentJob {
 public:
  // m_strIndex must be initialised before the two paths built from it; the member declaration
  // order below keeps it first.
  DocumentJob(const TempDir &dir, int iIndex)
      : m_strIndex(std::to_string(iIndex)),
        m_strSource(dir.File("source-" + m_strIndex + ".xml")),
        m_strSaved(dir.File("saved-" + m_strIndex + ".xml")) {}

  // The order matters: the first step writes the saved file that the reading, streaming and final
  // file read all use. The file's contents are added last, so a write from another job's thread
  // would show up as a difference.
  Results Run() {
    WriteFile(m_strSource, "<note priority=\"high\"><to>Ann " + m_strIndex +
                               "</to><body>Hello " + m_strIndex + "</body></note>");
    ReadChangeAndSave();
    ReadSavedFile();
    ValidateParsedText();
    StreamSavedFile();
    StreamText();
    m_Results.push_back("saved file: " + ReadFile(m_strSaved));
    return m_Results;
  }

 private:
  // One result line, "what result value", for example "root 1 note"; failures are recorded too, so
  // a different failure also makes the results differ.
  void Note(const std::string &what, BOOL bResult, const std::string &value = std::string()) {
    m_Results.push_back(what + " " + std::to_string(bResult) + " " + value);
  }

  void ReadChangeAndSave() {
    iCOrnXml *pXml = GetOrnXmlInterface();
    Note("open", pXml->OpenFile(Wide(m_strSource).c_str()));
    COrnString strValue;
    Note("root", pXml->GetRoot(strValue), Text(strValue));
    Note("text", pXml->GetElementText(u"note/to", strValue), Text(strValue));
    Note("indexed text", pXml->GetElementText(u"/note/to[XPATH_INDEX]", strValue, 1),
         Text(strValue));
    Note("attribute", pXml->ReadAttribut(u"note", u"PRIORITY", strValue), Text(strValue));
    Note("dtd", pXml->ValidXmlByDTD(Wide(kValidation + "note.dtd").c_str()));
    Note("xsd", pXml->ValidXmlByXSD(Wide(kValidation + "note.xsd").c_str()));
    const std::u16string strBody = Wide("Changed " + m_strIndex);
    Note("set text", pXml->SetElementText(u"note/body", strBody.c_str()));
    Note("set attribute", pXml->SetAttributeValue(u"note", u"priority", u"low"));
    Note("add element", pXml->AddElement(u"note", u"extra"));
    Note("indexed attribute",
         pXml->AddAttribute(u"/note/extra[XPATH_INDEX]", u"n", Wide(m_strIndex).c_str(), 1));
    Note("rename", pXml->RenameElement(u"note/to", u"recipient"));
    Note("dtd after change", pXml->ValidXmlByDTD(Wide(kValidation + "note.dtd").c_str()));
    Note("save", pXml->SaveAs(Wide(m_strSaved).c_str()));
    NoteLists(*pXml);
    pXml->Release();
  }

  // The element list is handed back through ReleaseList, while the attribute records are deleted
  // one by one by the caller.
  void NoteLists(iCOrnXml &xml) {
    ElementList elements;
    std::string listed;
    const BOOL bElements = xml.ReadElementList(u"note", elements);
    for (unsigned int i = 0; i < elements.Size(); ++i)
      listed += Text(elements[i].strName) + "/" + std::to_string(elements[i].Attributes.Size()) +
                " ";
    xml.ReleaseList(elements);
    Note("element list", bElements, listed);

    AttributeList attributes;
    listed.clear();
    const BOOL bAttributes = xml.ReadAttributeList(u"note/extra", attributes);
    for (unsigned int i = 0; i < attributes.Size(); ++i) {
      listed += Text(attributes[i].strName) + "=" + Text(attributes[i].strValue) + " ";
      delete attributes.GetAt(i);
    }
    Note("attribute list", bAttributes, listed);
  }

  void ReadSavedFile() {
    iCOrnXml *pXml = GetOrnXmlInterface();
    Note("reopen", pXml->OpenFile(Wide(m_strSaved).c_str()));
    COrnString strValue;
    Note("saved text", pXml->GetElementText(u"note/body", strValue), Text(strValue));
    Note("saved attribute", pXml->ReadAttribut(u"note/extra", u"n", strValue), Text(strValue));
    Note("delete", pXml->DeleteElement(u"note/extra", TRUE));
    pXml->Release();
  }

  // Parses text through the object, then validates the parsed tree against both schemas.
  void ValidateParsedText() {
    std::u16string text = Wide("<note><to>Ann</to><count>" + m_strIndex + "</count></note>");
    COrnXml xml;
    Note("parse", xml.ParseMemory(text.data(), static_cast<int>(text.size())));
    Note("xsd of text", xml.ValidXmlByXSD(Wide(kValidation + "note.xsd").c_str()));
    Note("dtd of text", xml.ValidXmlByDTD(Wide(kValidation + "note.dtd").c_str()));
  }

  void StreamSavedFile() {
    COrnXml xml;
    SaxRecorder recorder;
    Note("stream file", xml.OpenFile(Wide(m_strSaved).c_str(), &recorder));
    for (const std::string &line : recorder.Lines()) m_Results.push_back(line);
  }

  void StreamText() {
    std::u16string text =
        Wide("<!DOCTYPE a [<!ENTITY e 'v" + m_strIndex + "'>]><a x='" + m_strIndex +
             "'><!--c--><![CDATA[d]]>&e;</a>");
    COrnXml xml;
    SaxRecorder recorder;
    Note("stream text", xml.ParseMemory(text.data(), static_cast<int>(text.size()), &recorder));
    for (const std::string &line : recorder.Lines()) m_Results.push_back(line);
  }

  const std::string m_strIndex;
  const std::string m_strSource;
  const std::string m_strSaved;
  Results m_Results;
};

// A fresh job each time, so no result lines carry over between runs.
Results RunJob(const TempDir &dir, int iIndex) { return DocumentJob(dir, iIndex).Run(); }

// A sequential run of every job gives the expected results; then each thread repeats its own job
// three times concurrently, and every round must match. Jobs share the directory, but their file
// names differ by index.
TEST(Threads, DocumentsOnSeparateThreadsGiveTheResultsOfOneAfterAnother) {
  TempDir dir;
  std::vector<Results> expected;
  for (int i = 0; i < kThreads; ++i) expected.push_back(RunJob(dir, i));
  // Shows that the jobs' results differ, so a thread reading another job's files could not pass
  // unnoticed.
  ASSERT_NE(expected[0], expected[1]);  // each job works on a document of its own

  std::vector<std::vector<Results>> actual(kThreads);
  RunAtOnce(kThreads, [&](int i) {
    for (int round = 0; round < kRounds; ++round) actual[i].push_back(RunJob(dir, i));
  });
  for (int i = 0; i < kThreads; ++i)
    for (int round = 0; round < kRounds; ++round)
      EXPECT_EQ(actual[i][round], expected[i]) << "job " << i << ", round " << round;
}

// What one thread wrote to the log, recorded by the sink on that thread.
struct ThreadTrace {
  std::vector<LogEntry> Entries;
  std::vector<int> Depths;
};

// Points at the trace of the job running on this thread, and is null outside TracedJob.
thread_local ThreadTrace *t_pTrace = nullptr;

// The entry text with the address of a streamed buffer blanked out: that
// address is each run's own.
std::u16string WithoutBufferAddress(std::u16string strText) {
  const std::u16string mark = u"TCHAR *pBuffer = ";
  const size_t at = strText.find(mark);
  if (at == std::u16string::npos) return strText;
  const size_t from = at + mark.size();
  size_t to = from;
  const auto isNumberPart = [](char16_t c) { return c == u'-' || (c >= u'0' && c <= u'9'); };
  while (to < strText.size() && isNumberPart(strText[to])) ++to;
  return strText.replace(from, to - from, u"#");
}
// Counts entries that arrive on a thread with no trace set.
std::atomic<int> g_iStrayEntries{0};

// Stores each entry on the calling thread's own trace, so threads never share a vector.
void PerThreadSink(void *, LOG_ENTRY_KIND eKind, int iDepth, LPCTSTR strText) {
  if (t_pTrace == nullptr) {
    ++g_iStrayEntries;
    return;
  }
  t_pTrace->Entries.push_back({eKind, WithoutBufferAddress(strText)});
  t_pTrace->Depths.push_back(iDepth);
}

// The pointer is cleared before the trace is returned, so later entries on this thread count as
// stray rather than writing to a dead local.
ThreadTrace TracedJob(const TempDir &dir, int iIndex) {
  ThreadTrace trace;
  t_pTrace = &trace;
  RunJob(dir, iIndex);
  t_pTrace = nullptr;
  return trace;
}

// Every thread's entries arrive whole and in its own order, with depths that
// count that thread's nesting alone.
TEST(Threads, TraceLogKeepsEachThreadsEntriesAndDepths) {
  TempDir dir;
  g_iStrayEntries = 0;
  // The sink is process-wide; it stays installed for both the sequential and the concurrent runs
  // and is removed before the checks.
  COrnLog::GetInstance()->SetSink(PerThreadSink, nullptr);
  std::vector<ThreadTrace> expected;
  for (int i = 0; i < kThreads; ++i) expected.push_back(TracedJob(dir, i));
  std::vector<ThreadTrace> actual(kThreads);
  RunAtOnce(kThreads, [&](int i) { actual[i] = TracedJob(dir, i); });
  COrnLog::GetInstance()->SetSink(nullptr, nullptr);

  EXPECT_EQ(g_iStrayEntries, 0);
  for (int i = 0; i < kThreads; ++i) {
    ASSERT_FALSE(expected[i].Entries.empty());
    // Each job begins with the factory's Info entry at depth 0 and ends back at depth 0.
    EXPECT_EQ(expected[i].Entries.front(), Info(u"iCOrnXml *GetOrnXmlInterface(void)"));
    EXPECT_EQ(expected[i].Depths.front(), 0);
    EXPECT_EQ(expected[i].Depths.back(), 0);
    EXPECT_EQ(actual[i].Entries, expected[i].Entries) << "job " << i;
    EXPECT_EQ(actual[i].Depths, expected[i].Depths) << "job " << i;
  }
}

// Counts the entries it is given, and those given after it was removed.
struct CountingSink {
  // Atomic because Receive runs on the writer threads while the main thread reads these fields.
  std::atomic<int> iEntries{0};
  std::atomic<bool> bRemoved{false};
  std::atomic<int> iLateEntries{0};

  // The context pointer is the CountingSink that was installed with this function.
  static void Receive(void *pContext, LOG_ENTRY_KIND, int, LPCTSTR strText) {
    auto *self = static_cast<CountingSink *>(pContext);
    ++self->iEntries;
    if (self->bRemoved) ++self->iLateEntries;
    EXPECT_NE(strText, nullptr);
  }
};

// Installing and removing a sink while other threads write: once SetSink has
// replaced a sink, the old one is never called again.
TEST(Threads, ReplacedSinkIsNeverCalledAgain) {
  std::atomic<bool> bStop{false};
  std::vector<std::thread> writers;
  for (int i = 0; i < kThreads; ++i)
    writers.emplace_back([&bStop] {
      while (!bStop) {
        COrnXml xml;
        COrnString strRoot;
        xml.GetRoot(strRoot);
      }
    });
  std::vector<std::unique_ptr<CountingSink>> sinks;
  for (int round = 0; round < 20; ++round) {
    sinks.push_back(std::make_unique<CountingSink>());
    COrnLog::GetInstance()->SetSink(CountingSink::Receive, sinks.back().get());
    while (sinks.back()->iEntries < 10) std::this_thread::yield();
    COrnLog::GetInstance()->SetSink(nullptr, nullptr);
    // Set only after SetSink has returned, so any call counted as late came after the replacement.
    sinks.back()->bRemoved = true;
  }
  bStop = true;
  for (std::thread &writer : writers) writer.join();
  // The sinks stay alive until every writer has been joined, so even a late call never reaches
  // freed memory.
  for (const std::unique_ptr<CountingSink> &pSink : sinks) EXPECT_EQ(pSink->iLateEntries, 0);
}

}  // namespace
