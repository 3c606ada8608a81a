// The library's side of each comparison, with no trace sink unless the case
// is about the sink.
#include <atomic>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "BenchCases.h"
#include "GeneratedPipe.h"
#include "OrnTextConversion.h"
#include "OrnCoreXml.h"
#include "OrnXml.h"
#include "PeakMemory.h"
#include "WorkerThreads.h"

namespace {

// Lets unique_ptr end an object through its own Release call rather than delete.
struct Releaser {
  void operator()(iCOrnXml *pXml) const { pXml->Release(); }
};
using XmlObject = std::unique_ptr<iCOrnXml, Releaser>;

// Wraps the object that GetOrnXmlInterface returns with no back end named, so leaving a case
// releases it.
XmlObject NewObject() { return XmlObject(GetOrnXmlInterface()); }

// A document object of the engine a case measures.
using ObjectFactory = XmlObject (*)();

#if ORNXML_HAVE_TYPE0
// The type-0 engine's object, through the back-end selector.
XmlObject NewTypeZeroObject() { return XmlObject(GetOrnXmlInterface(XML_TYPE_MSXML)); }
#endif

// Counts the events and deletes the attribute records it is handed.
class CountingHandler : public COrnXmlSAXHandler {
 public:
  // m_cElements counts start tags only and is compared with libxml2's count. m_cEvents counts
  // every callback. m_cErrors counts Error and FatalError, and the pipe peak case requires it to
  // stay zero.
  size_t m_cElements = 0, m_cEvents = 0, m_cErrors = 0;

  void StartDocument() override { ++m_cEvents; }
  void EndDocument() override { ++m_cEvents; }
  void StartElement(LPCTSTR, AttributeList &List) override {
    ++m_cElements;
    ++m_cEvents;
    // RemoveAll after the deletes leaves the list with no pointers to the freed records.
    for (unsigned int i = 0; i < List.Size(); ++i) delete List.GetAt(i);
    List.RemoveAll();
  }
  void EndElement(LPCTSTR) override { ++m_cEvents; }
  void Characters(LPCTSTR, int) override { ++m_cEvents; }
  void Comment(LPCTSTR) override { ++m_cEvents; }
  void Warning(LPCTSTR) override { ++m_cEvents; }
  void Error(LPCTSTR) override {
    ++m_cEvents;
    ++m_cErrors;
  }
  void FatalError(LPCTSTR) override {
    ++m_cEvents;
    ++m_cErrors;
  }
  void CDataBlock(LPCTSTR, int) override { ++m_cEvents; }
  void InternalSubset(LPCTSTR, LPCTSTR, LPCTSTR) override { ++m_cEvents; }
  void EntityDecl(LPCTSTR, int, LPCTSTR, LPCTSTR, LPCTSTR) override { ++m_cEvents; }
};

// Writes the trace to a file in the inputs' folder while it lives.
class FileSinkScope {
 public:
  // If fopen fails, m_pFile is null. It is still passed to SetSink, and the destructor then skips
  // fclose.
  explicit FileSinkScope(const std::string &strFolder)
      : m_pFile(fopen((strFolder + "/trace.log").c_str(), "w")) {
    COrnLog::GetInstance()->SetSink(OrnLogFileSink, m_pFile);
  }
  ~FileSinkScope() {
    // The sink is removed before the file is closed, so no trace record is written to a closed
    // FILE.
    COrnLog::GetInstance()->SetSink(nullptr, nullptr);
    if (m_pFile != nullptr) fclose(m_pFile);
  }
  FileSinkScope(const FileSinkScope &) = delete;
  FileSinkScope &operator=(const FileSinkScope &) = delete;

 private:
  FILE *m_pFile;
};

// One object serves every iteration. Each iteration opens the file and closes it again, so every
// open starts from a closed object. The first failed open marks the run failed and leaves the
// loop.
void OpenFileLoop(benchmark::State &state, const InputFile &file, ObjectFactory newObject = NewObject) {
  XmlObject xml = newObject();
  for (auto _ : Measured(state)) {
    if (!Check(state, xml->OpenFile(file.wPath.c_str()), "OpenFile returned FALSE")) break;
    xml->Close();
  }
}

// Opens the file for a lookup case; false (and a failed run) when it cannot.
bool OpenForLookup(benchmark::State &state, iCOrnXml &xml, const InputFile &file) {
  return Check(state, xml.OpenFile(file.wPath.c_str()), "OpenFile returned FALSE");
}

bool FoundText(benchmark::State &state, const COrnString &strText, const std::u16string &expected) {
  // Compares the texts as UTF-16 strings through COrnString's LPCTSTR conversion.
  return Check(state, expected == static_cast<LPCTSTR>(strText), "GetElementText found another text");
}

// The file is opened once, and the lookup is checked once, before the loop. The measured
// iterations then hold only the lookup, into the same reused strText.
void SlashLookupLoop(benchmark::State &state, const InputFile &file, const std::u16string &path,
                     const std::u16string &expected, ObjectFactory newObject = NewObject) {
  XmlObject xml = newObject();
  if (!OpenForLookup(state, *xml, file)) return;
  COrnString strText;
  // A lookup that finds nothing, or finds the wrong text, fails the run before any iteration is
  // counted.
  if (!Check(state, xml->GetElementText(path.c_str(), strText), "GetElementText returned FALSE") ||
      !FoundText(state, strText, expected))
    return;
  for (auto _ : Measured(state)) {
    if (!Check(state, xml->GetElementText(path.c_str(), strText), "GetElementText returned FALSE"))
      break;
    // Keeps the compiler from treating the looked-up text as unused.
    benchmark::DoNotOptimize(strText);
  }
}

// Works like the slash lookup, except the path is an XPath expression and dwIndex is passed as the
// third argument. It always runs on the object from NewObject.
void XPathLookupLoop(benchmark::State &state, const InputFile &file, const std::u16string &path,
                     DWORD dwIndex, const std::u16string &expected) {
  XmlObject xml = NewObject();
  if (!OpenForLookup(state, *xml, file)) return;
  COrnString strText;
  if (!Check(state, xml->GetElementText(path.c_str(), strText, dwIndex),
             "GetElementText returned FALSE") ||
      !FoundText(state, strText, expected))
    return;
  for (auto _ : Measured(state)) {
    if (!Check(state, xml->GetElementText(path.c_str(), strText, dwIndex),
               "GetElementText returned FALSE"))
      break;
    benchmark::DoNotOptimize(strText);
  }
}

// Lists the children of the Wide element in each iteration and requires their number to equal the
// set's cWideChildren.
void ReadElementListLoop(benchmark::State &state, const InputSet &set, ObjectFactory newObject) {
  XmlObject xml = newObject();
  if (!OpenForLookup(state, *xml, set.Wide)) return;
  const COrnString strPath(u"Wide");
  ElementList list;
  for (auto _ : Measured(state)) {
    if (!Check(state, xml->ReadElementList(strPath, list), "ReadElementList returned FALSE") ||
        !Check(state, list.Size() == set.cWideChildren,
               "ReadElementList listed another number of elements"))
      break;
    // Hands the list back after the check, before the next iteration reads it again.
    xml->ReleaseList(list);
  }
  // Reached also when a failed check broke out of the loop before the release above.
  xml->ReleaseList(list);
}

void SaveLoop(benchmark::State &state, const InputSet &set, ObjectFactory newObject) {
  // Resets the save target before it is opened, so the object reads the file as ResetSaveTarget
  // leaves it.
  ResetSaveTarget(set);
  XmlObject xml = newObject();
  if (!OpenForLookup(state, *xml, set.SaveTarget)) return;
  // Each iteration saves the same document, which nothing in this loop changes.
  for (auto _ : Measured(state))
    if (!Check(state, xml->Save(), "Save returned FALSE")) break;
}

// Opens the file on as many threads at once as there are objects, each into
// an object of its own, and closes it again. The threads outlive the
// iterations, as a server's pool does.
void ThreadedOpenFileLoop(benchmark::State &state, const InputFile &file, size_t cThreads) {
  // The objects are made before the workers start and are indexed by thread number, so thread i
  // touches only objects[i].
  std::vector<XmlObject> objects;
  for (size_t i = 0; i < cThreads; ++i) objects.push_back(NewObject());
  // cOpened is atomic because every thread increments it concurrently. It is reset before each
  // round and read after Run as that round's number of successful opens.
  std::atomic<size_t> cOpened{0};
  WorkerThreads workers(cThreads, [&file, &objects, &cOpened](size_t i) {
    if (objects[i]->OpenFile(file.wPath.c_str())) ++cOpened;
    // Close runs after a failed open as well, so every object is closed before the next round.
    objects[i]->Close();
  });
  for (auto _ : Measured(state)) {
    cOpened = 0;
    workers.Run();
    if (!Check(state, cOpened == cThreads, "OpenFile on a thread returned FALSE")) break;
  }
}

}  // namespace

void RegisterLibraryCases(BenchInputs &inputs, const RunMode &mode) {
  const char *library = side::kLibrary;
  RegisterCase(work::kOpenFile, library, mode, [&inputs](benchmark::State &state, InputKey e) {
    OpenFileLoop(state, inputs.Set(e).Document);
  });

  RegisterCase(work::kParseMemory, library, mode, [&inputs](benchmark::State &state, InputKey e) {
    // The document text is copied into a local buffer outside the loop, so the iterations measure
    // only parsing from memory. iSize is the buffer's length in UTF-16 units.
    std::u16string buffer = inputs.DocumentText(e);
    const int iSize = static_cast<int>(buffer.size());
    XmlObject xml = NewObject();
    for (auto _ : Measured(state)) {
      if (!Check(state, xml->ParseMemory(buffer.data(), iSize), "ParseMemory returned FALSE")) break;
      xml->Close();
    }
  });

  RegisterCase(work::kStream, library, mode, [&inputs](benchmark::State &state, InputKey e) {
    const InputFile &file = inputs.Set(e).Document;
    // libxml2's element count, taken once before the loop, is the figure each streaming pass must
    // match.
    const size_t cExpected = CountElementsWithLibxml2(file.strPath);
    XmlObject xml = NewObject();
    for (auto _ : Measured(state)) {
      // A fresh handler in each iteration, so its counts start at zero.
      CountingHandler handler;
      if (!Check(state, xml->OpenFile(file.wPath.c_str(), &handler),
                 "streaming OpenFile returned FALSE") ||
          !Check(state, handler.m_cElements == cExpected, "the handler missed start tags"))
        break;
    }
  });

  RegisterCase(work::kSlashWide, library, mode, [&inputs](benchmark::State &state, InputKey e) {
    const InputSet &set = inputs.Set(e);
    // The Wide lookup reads the last child's text by slash path, while the Deep lookup reads the
    // nested element's text.
    SlashLookupLoop(state, set.Wide, set.wWideLastPath, set.wWideLastText);
  });
  RegisterCase(work::kSlashDeep, library, mode, [&inputs](benchmark::State &state, InputKey e) {
    const InputSet &set = inputs.Set(e);
    SlashLookupLoop(state, set.Deep, set.wDeepPath, set.wDeepText);
  });
  RegisterCase(work::kXPathWide, library, mode, [&inputs](benchmark::State &state, InputKey e) {
    const InputSet &set = inputs.Set(e);
    XPathLookupLoop(state, set.Wide, set.wWideXPath, set.dwWideIndex, set.wWideLastText);
  });
  RegisterCase(work::kXPathDeep, library, mode, [&inputs](benchmark::State &state, InputKey e) {
    const InputSet &set = inputs.Set(e);
    XPathLookupLoop(state, set.Deep, set.wDeepXPath, set.dwDeepIndex, set.wDeepText);
  });

  RegisterCase(work::kReadElementList, library, mode,
               [&inputs](benchmark::State &state, InputKey e) {
                 ReadElementListLoop(state, inputs.Set(e), NewObject);
               });

  RegisterCase(work::kSave, library, mode, [&inputs](benchmark::State &state, InputKey e) {
    SaveLoop(state, inputs.Set(e), NewObject);
  });

  // Registered at full size only. Every iteration writes the same text to the same element, and a
  // failed write returns before the read-back below.
  RegisterCaseAt(InputSize::kFull, work::kSetText, library, mode,
                 [&inputs](benchmark::State &state, InputKey e) {
                   const InputSet &set = inputs.Set(e);
                   XmlObject xml = NewObject();
                   if (!OpenForLookup(state, *xml, set.Wide)) return;
                   const std::u16string text = kChangedText;
                   for (auto _ : Measured(state))
                     if (!Check(state, xml->SetElementText(set.wWideLastPath.c_str(), text.c_str()),
                                "SetElementText returned FALSE"))
                       return;
                   // One read after the loop checks that the written text is the one stored.
                   COrnString strText;
                   if (Check(state, xml->GetElementText(set.wWideLastPath.c_str(), strText),
                             "GetElementText returned FALSE"))
                     FoundText(state, strText, text);
                 });

  // The one-thread and two-thread cases share a work name and differ only in the side label and
  // the thread count.
  RegisterCaseAt(InputSize::kFull, work::kThreadedOpenFile, side::kOneThread, mode,
                 [&inputs](benchmark::State &state, InputKey e) {
                   ThreadedOpenFileLoop(state, inputs.Set(e).Document, 1);
                 });
  RegisterCaseAt(InputSize::kFull, work::kThreadedOpenFile, side::kTwoThreads, mode,
                 [&inputs](benchmark::State &state, InputKey e) {
                   ThreadedOpenFileLoop(state, inputs.Set(e).Document, 2);
                 });

  // The trace sink's cost does not depend on the shape: records only.
  RegisterCaseFor({Shape::kRecords, InputSize::kTenth}, work::kTracedOpenFile, library, mode,
               [&inputs](benchmark::State &state, InputKey e) {
                 // The sink lives for the whole loop, so every measured open also pays for writing
                 // its trace into trace.log.
                 FileSinkScope sink(inputs.Folder());
                 OpenFileLoop(state, inputs.Set(e).Document);
               });
  RegisterCaseFor({Shape::kRecords, InputSize::kFull}, work::kTracedSlashDeep, library, mode,
               [&inputs](benchmark::State &state, InputKey e) {
                 const InputSet &set = inputs.Set(e);
                 // Installed after the set is fetched, so only the lookup loop runs with the sink,
                 // as in the traced open case.
                 FileSinkScope sink(inputs.Folder());
                 SlashLookupLoop(state, set.Deep, set.wDeepPath, set.wDeepText);
               });
}

// Registers nothing unless the type-0 engine is built in, which is why both parameters may go
// unused.
void RegisterTypeZeroCases([[maybe_unused]] BenchInputs &inputs, [[maybe_unused]] const RunMode &mode) {
#if ORNXML_HAVE_TYPE0
  const char *typeZero = side::kTypeZero;
  RegisterCase(work::kOpenFile, typeZero, mode, [&inputs](benchmark::State &state, InputKey e) {
    OpenFileLoop(state, inputs.Set(e).Document, NewTypeZeroObject);
  });
  RegisterCase(work::kSlashWide, typeZero, mode, [&inputs](benchmark::State &state, InputKey e) {
    const InputSet &set = inputs.Set(e);
    SlashLookupLoop(state, set.Wide, set.wWideLastPath, set.wWideLastText, NewTypeZeroObject);
  });
  RegisterCase(work::kReadElementList, typeZero, mode,
               [&inputs](benchmark::State &state, InputKey e) {
                 ReadElementListLoop(state, inputs.Set(e), NewTypeZeroObject);
               });
  RegisterCase(work::kSave, typeZero, mode, [&inputs](benchmark::State &state, InputKey e) {
    SaveLoop(state, inputs.Set(e), NewTypeZeroObject);
  });
#endif
}

namespace {

PeakCase OpenFilePeakCase(const char *sideName, ObjectFactory newObject, const std::string &strPath) {
  // The returned work makes its own object and converts the path to UTF-16 itself, so both count
  // toward whatever process runs it.
  return {sideName, [strPath, newObject] {
            const std::u16string wPath = Utf8ToWide(strPath.data(), strPath.size());
            iCOrnXml *pXml = newObject().release();  // ends with the child process
            // The work's result is whether OpenFile succeeded.
            return pXml->OpenFile(wPath.c_str()) != FALSE;
          }};
}

}  // namespace

PeakCase LibraryPeakCase(const std::string &strPath) {
  return OpenFilePeakCase(side::kLibrary, NewObject, strPath);
}

std::vector<PeakCase> TypeZeroPeakCases([[maybe_unused]] const std::string &strPath) {
#if ORNXML_HAVE_TYPE0
  // The module is loaded here, before the children start, as the libxml2
  // engine is linked in: a child's growth is the document's, not the loading's.
  NewTypeZeroObject();
  // A single peak case, built on the type-0 factory; without that engine the list is empty.
  return {OpenFilePeakCase(side::kTypeZero, NewTypeZeroObject, strPath)};
#else
  return {};
#endif
}

PeakCase LibraryStreamPeakCase(Shape eShape, size_t cbDocument) {
  // The work makes the pipe, its writer thread and a counting handler, then opens the pipe by its
  // /proc name.
  return {side::kLibrary, [eShape, cbDocument] {
            GeneratedPipe pipe(eShape, cbDocument);
            const std::u16string wPath = Utf8ToWide(pipe.Path().data(), pipe.Path().size());
            XmlObject xml = NewObject();
            CountingHandler handler;
            const bool bStreamed = xml->OpenFile(wPath.c_str(), &handler) != FALSE;
            // Finish is evaluated first, so the writer is always joined. Success needs the whole
            // document written, the open to succeed, at least one element and no error callbacks.
            return pipe.Finish() && bStreamed && handler.m_cElements > 0 && handler.m_cErrors == 0;
          }};
}
