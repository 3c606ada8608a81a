// Registration of the benchmark cases. Every case runs on every shape of
// input, mostly at both sizes, and is named "work/side/shape/size", which is
// how the comparison table finds it.
#pragma once

#include <benchmark/benchmark.h>

#include <functional>
#include <string>
#include <vector>

#include "BenchInputs.h"
#include "InstructionCount.h"

namespace work {
constexpr const char kOpenFile[] = "OpenFile";
constexpr const char kParseMemory[] = "ParseMemory";
constexpr const char kStream[] = "Stream";
constexpr const char kSlashWide[] = "SlashWide";
constexpr const char kSlashDeep[] = "SlashDeep";
constexpr const char kXPathWide[] = "XPathWide";
constexpr const char kXPathDeep[] = "XPathDeep";
constexpr const char kReadElementList[] = "ReadElementList";
constexpr const char kSave[] = "Save";
constexpr const char kSetText[] = "SetText";
constexpr const char kQuery[] = "Query";  // the modern layer's XPath query
constexpr const char kPullRead[] = "PullRead";  // a walk of every node with a pull reader
constexpr const char kCompiledQuery[] = "CompiledQuery";  // open, then a compiled XPath query
constexpr const char kBuild[] = "Build";  // elements with attributes made under a root
constexpr const char kWalk[] = "Walk";    // every node of the large document visited
constexpr const char kThreadedOpenFile[] = "ThreadedOpenFile";  // timed by the wall clock
constexpr const char kTracedOpenFile[] = "TracedOpenFile";
constexpr const char kTracedSlashDeep[] = "TracedSlashDeep";
}  // namespace work

namespace side {
constexpr const char kLibrary[] = "library";
constexpr const char kOneThread[] = "library-one-thread";
constexpr const char kTwoThreads[] = "library-two-threads";
constexpr const char kLibxml2[] = "libxml2";
constexpr const char kLibxml2Fsync[] = "libxml2+fsync";
constexpr const char kLibxml2Utf16[] = "libxml2+utf16";  // SAX1, every text converted
constexpr const char kPugixml[] = "pugixml";
constexpr const char kTypeZero[] = "type0";  // the library's type-0 engine, over pugixml
// pugixml keeping blank text, comments and processing instructions, as type 0 reads
constexpr const char kPugixmlAsTypeZero[] = "pugixml-as-type0";
constexpr const char kXerces[] = "xerces";
constexpr const char kModern[] = "modern";            // the ornxml layer, UTF-8 texts
constexpr const char kModernUtf16[] = "modern-utf16";  // the ornxml layer, UTF-16 texts
constexpr const char kLibxmlpp[] = "libxml++";
}  // namespace side

// The text the change cases write into the wide document's last child.
constexpr const char16_t kChangedText[] = u"changed value, ünïcödé";

// The one input of the cases whose work does not depend on the shape of a
// document (building) or that address the records' own elements (the
// compiled query).
constexpr InputKey kRecordsFull{Shape::kRecords, InputSize::kFull};

std::string CaseName(const std::string &strWork, const std::string &strSide, InputKey key);

// How the cases run: bTiny on tiny inputs, once each unless counted;
// bCounting for callgrind, kCountingIterations each.
struct RunMode {
  bool bTiny = false;
  bool bCounting = false;
};

// Saving waits for the disk and the threaded cases work on other threads, so
// these count wall-clock time; every other case counts the processor time of
// its thread, which other processes on a busy machine disturb far less.
bool IsTimedByWallClock(const std::string &strCaseName);

using CaseBody = std::function<void(benchmark::State &, InputKey)>;

// Registers the case for every shape at both sizes, at one size, or for one
// input, with the iterations the mode asks for.
void RegisterCase(const char *work, const char *side, const RunMode &mode, CaseBody body);
void RegisterCaseAt(InputSize eSize, const char *work, const char *side, const RunMode &mode,
                    CaseBody body);
void RegisterCaseFor(InputKey key, const char *work, const char *side, const RunMode &mode,
                     CaseBody body);

// Marks the run as failed and returns false when bOk is false, so that an
// operation that fails (or does not exist yet) shows up instead of passing as fast.
bool Check(benchmark::State &state, bool bOk, const char *strWhat);

void RegisterLibraryCases(BenchInputs &inputs, const RunMode &mode);
// The type-0 engine's open, lookups, list and save, where its module is built.
void RegisterTypeZeroCases(BenchInputs &inputs, const RunMode &mode);
void RegisterReferenceCases(BenchInputs &inputs, const RunMode &mode);
void RegisterPeerCases(BenchInputs &inputs, const RunMode &mode);
void RegisterModernCases(BenchInputs &inputs, const RunMode &mode);
void RegisterReaderCases(BenchInputs &inputs, const RunMode &mode);

// The attribute values of the building cases: element i gets id ids[i] and
// name names[i].
struct BuildValues {
  std::vector<std::string> ids, names;
};
BuildValues MakeBuildValues(size_t cElements);

// The number of nodes below the file's root element, as a pointer walk finds them.
size_t CountNodesWithLibxml2(const std::string &strPath);

// The number of start tags libxml2's event parser reports for the file.
size_t CountElementsWithLibxml2(const std::string &strPath);
