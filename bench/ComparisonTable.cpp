#include "ComparisonTable.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <iostream>

#include "BenchCases.h"

namespace {

std::string Printed(const char *format, double value) {
  char text[64];
  snprintf(text, sizeof text, format, value);
  return text;
}

// A unit for durations of the size of dMilliseconds: its name, how many
// milliseconds it holds, and the printf format of a number in it.
struct DurationUnit {
  const char *name;
  double dMilliseconds;
  const char *format;
};

DurationUnit UnitFor(double dMilliseconds) {
  if (dMilliseconds >= 100) return {"ms", 1, "%.0f"};
  if (dMilliseconds >= 1) return {"ms", 1, "%.1f"};
  if (dMilliseconds >= 0.001) return {"µs", 0.001, "%.1f"};
  return {"ns", 1e-6, "%.0f"};
}

std::string InUnit(double dMilliseconds, const DurationUnit &unit) {
  return Printed(unit.format, dMilliseconds / unit.dMilliseconds);
}

std::string Duration(double dMilliseconds) {
  const DurationUnit unit = UnitFor(dMilliseconds);
  return InUnit(dMilliseconds, unit) + " " + unit.name;
}

std::string Instructions(double dCount) {
  if (dCount >= 1e9) return Printed("%.2f G", dCount / 1e9);
  if (dCount >= 1e6) return Printed("%.1f M", dCount / 1e6);
  if (dCount >= 1e3) return Printed("%.1f k", dCount / 1e3);
  return Printed("%.0f", dCount);
}

std::string Megabytes(double dBytes) {
  return dBytes >= 1e6 ? Printed("%.1f MB", dBytes / 1e6) : Printed("%.0f kB", dBytes / 1e3);
}

double FileBytes(const std::string &strPath) {
  struct stat info {};
  return stat(strPath.c_str(), &info) == 0 ? static_cast<double>(info.st_size) : 0;
}

// A target of the form "at most", or "below" when bStrict.
struct Target {
  double dLimit;
  bool bStrict;
  std::string Text() const { return Printed(bStrict ? "< %.2f" : "<= %.2f", dLimit); }
  bool Met(double dRatio) const { return bStrict ? dRatio < dLimit : dRatio <= dLimit; }
};

// One line of the table: the judged figures (instructions, or memory), the
// verdict, and the times beside them.
struct Row {
  std::string work, library, reference, ratio, target, verdict;
  std::string libraryTime = "-", referenceTime = "-", timeRatio = "-";
};

// The median of a case's repetitions with their range in the median's unit,
// as "12.3 ms (11.9–14.0)".
std::string TimeWithSpread(const ResultCollector::Result &result) {
  const double dMedian = result.Median();
  if (result.Milliseconds.size() < 2) return Duration(dMedian);
  const DurationUnit unit = UnitFor(dMedian);
  return InUnit(dMedian, unit) + " " + unit.name + " (" + InUnit(result.Fastest(), unit) + "–" +
         InUnit(result.Slowest(), unit) + ")";
}

class TableBuilder {
 public:
  TableBuilder(const ResultCollector &results, const InstructionCounts &counts)
      : m_Results(results), m_Counts(counts) {}

  // The library against another side on the full input.
  void Compare(const std::string &strLabel, const char *work, const char *other,
               const Target *pTarget) {
    CompareCases(strLabel, CaseName(work, side::kLibrary, InputSize::kFull),
                 CaseName(work, other, InputSize::kFull), pTarget);
  }

  // Judged by the instructions of the two cases; their times as context.
  void CompareCases(const std::string &strLabel, const std::string &strMine,
                    const std::string &strOther, const Target *pTarget) {
    const double dMine = Count(strMine), dOther = Count(strOther);
    Row row{strLabel, Shown(dMine), Shown(dOther), "-", pTarget ? pTarget->Text() : "-", ""};
    Judge(row, dMine, dOther, pTarget, Missing(strMine, strOther));
    AddTimes(row, m_Results.Find(strMine), m_Results.Find(strOther));
    m_Rows.push_back(row);
  }

  // How much more the work costs on the full input than on the tenth, for
  // the library against the reference's own growth.
  void Growth(const std::string &strLabel, const char *work, const char *reference,
              const Target &limit) {
    const double dMine = CountGrowth(work, side::kLibrary);
    const double dOther = CountGrowth(work, reference);
    Row row{strLabel, Times(dMine), Times(dOther), "-", limit.Text(), ""};
    Judge(row, dMine, dOther, &limit,
          Missing(CaseName(work, side::kLibrary, InputSize::kFull),
                  CaseName(work, reference, InputSize::kFull)));
    const double dMineTime = TimeGrowth(work, side::kLibrary);
    const double dOtherTime = TimeGrowth(work, reference);
    row.libraryTime = Times(dMineTime);
    row.referenceTime = Times(dOtherTime);
    if (dMineTime > 0 && dOtherTime > 0) row.timeRatio = Printed("%.2f", dMineTime / dOtherTime);
    m_Rows.push_back(row);
  }

  // A row judged by the library's own figure dMine against a fixed bound; the
  // ratio to dOther is context.
  void AddBounded(Row row, double dMine, double dOther, const Target &bound) {
    if (dMine >= 0 && dOther > 0) row.ratio = Printed("%.2f", dMine / dOther);
    if (dMine >= 0) {
      Conclude(row, dMine, &bound);
    } else {
      row.verdict = "not run";
      m_Outcome.bComplete = false;
      m_Outcome.bAllMet = false;
    }
    m_Rows.push_back(std::move(row));
  }

  // A row whose figures are measured outside the benchmark cases.
  void Add(Row row, double dRatio, const Target *pTarget) {
    if (dRatio > 0) {
      row.ratio = Printed("%.2f", dRatio);
      Conclude(row, dRatio, pTarget);
    } else {
      row.verdict = "not run";
      m_Outcome.bComplete = false;
      if (pTarget != nullptr) m_Outcome.bAllMet = false;
    }
    m_Rows.push_back(std::move(row));
  }

  // Two objects opening on two threads at once against one on one thread:
  // judged by the instructions per document, which stay the same when the
  // threads share no work; the time ratio column is the throughput gained.
  void Scaling(const std::string &strLabel, const char *work, const char *one, const char *two,
               const Target &limit) {
    const std::string strOne = CaseName(work, one, InputSize::kFull);
    const std::string strTwo = CaseName(work, two, InputSize::kFull);
    const double dOne = Count(strOne), dTwo = Count(strTwo);
    Row row{strLabel, Shown(dTwo), Shown(dOne), "-", limit.Text(), ""};
    Judge(row, dTwo / 2, dOne, &limit, Missing(strOne, strTwo));
    const ResultCollector::Result *pOne = m_Results.Find(strOne);
    const ResultCollector::Result *pTwo = m_Results.Find(strTwo);
    AddTimes(row, pTwo, pOne);
    if (pOne != nullptr && pOne->Finished() && pTwo != nullptr && pTwo->Finished())
      row.timeRatio = Printed("%.2fx", 2 * pOne->Median() / pTwo->Median());
    m_Rows.push_back(row);
  }

  bool HasCase(const std::string &strName) const { return m_Results.Find(strName) != nullptr; }
  const std::vector<Row> &Rows() const { return m_Rows; }
  TableOutcome Outcome() const { return m_Outcome; }

 private:
  void Judge(Row &row, double dMine, double dOther, const Target *pTarget,
             const std::string &strMissing) {
    if (dMine > 0 && dOther > 0) {
      row.ratio = Printed("%.2f", dMine / dOther);
      Conclude(row, dMine / dOther, pTarget);
      return;
    }
    row.verdict = strMissing;
    m_Outcome.bComplete = false;
    if (pTarget != nullptr) m_Outcome.bAllMet = false;
  }

  void Conclude(Row &row, double dRatio, const Target *pTarget) {
    if (pTarget == nullptr) {
      row.verdict = "context";
      return;
    }
    const bool bMet = pTarget->Met(dRatio);
    row.verdict = bMet ? "met" : "missed";
    if (!bMet) m_Outcome.bAllMet = false;
  }

  static void AddTimes(Row &row, const ResultCollector::Result *pMine,
                       const ResultCollector::Result *pOther) {
    const bool bMine = pMine != nullptr && pMine->Finished();
    const bool bOther = pOther != nullptr && pOther->Finished();
    if (bMine) row.libraryTime = TimeWithSpread(*pMine);
    if (bOther) row.referenceTime = TimeWithSpread(*pOther);
    if (bMine && bOther) row.timeRatio = Printed("%.2f", pMine->Median() / pOther->Median());
  }

  double Count(const std::string &strCase) const {
    const ResultCollector::Result *pResult = m_Results.Find(strCase);
    if (pResult != nullptr && !pResult->strError.empty()) return -1;
    const auto found = m_Counts.find(strCase);
    return found == m_Counts.end() ? -1 : found->second;
  }

  double CountGrowth(const char *work, const char *sideName) const {
    const double dFull = Count(CaseName(work, sideName, InputSize::kFull));
    const double dTenth = Count(CaseName(work, sideName, InputSize::kTenth));
    return dFull > 0 && dTenth > 0 ? dFull / dTenth : -1;
  }

  double TimeGrowth(const char *work, const char *sideName) const {
    const ResultCollector::Result *pFull = m_Results.Find(CaseName(work, sideName, InputSize::kFull));
    const ResultCollector::Result *pTenth =
        m_Results.Find(CaseName(work, sideName, InputSize::kTenth));
    return pFull != nullptr && pFull->Finished() && pTenth != nullptr && pTenth->Finished()
               ? pFull->Median() / pTenth->Median()
               : -1;
  }

  std::string Missing(const std::string &strFirst, const std::string &strSecond) const {
    for (const std::string *pName : {&strFirst, &strSecond}) {
      const ResultCollector::Result *pResult = m_Results.Find(*pName);
      if (pResult != nullptr && !pResult->strError.empty()) return "not run: " + pResult->strError;
    }
    return "not counted";
  }

  static std::string Shown(double dCount) { return dCount > 0 ? Instructions(dCount) : "-"; }
  static std::string Times(double dFactor) { return dFactor > 0 ? Printed("%.1fx", dFactor) : "-"; }

  const ResultCollector &m_Results;
  const InstructionCounts &m_Counts;
  std::vector<Row> m_Rows;
  TableOutcome m_Outcome;
};

void AddPeakRows(TableBuilder &table, const PeakMemory &peaks, const std::string &strFile) {
  auto peakOf = [&peaks](const char *sideName) {
    const auto found = peaks.Sides.find(sideName);
    return found == peaks.Sides.end() ? -1L : found->second;
  };
  // Each figure is the growth of the child above a child that does nothing.
  auto shown = [&peaks](long lKib) {
    return lKib < 0 ? std::string("-") : Megabytes(1024.0 * (lKib - peaks.lBaselineKib));
  };
  const long lMine = peakOf(side::kLibrary);
  const Target limit{0.85, false};
  auto row = [&](const std::string &strLabel, const char *other, bool bTarget) {
    const long lOther = peakOf(other);
    if (!bTarget && lOther < 0) return;  // a peer that is not installed
    const double dRatio = lMine > 0 && lOther > 0 && peaks.lBaselineKib >= 0
                              ? static_cast<double>(lMine - peaks.lBaselineKib) /
                                    static_cast<double>(lOther - peaks.lBaselineKib)
                              : -1;
    table.Add(Row{strLabel, shown(lMine), shown(lOther), "-", bTarget ? limit.Text() : "-", ""},
              dRatio, bTarget ? &limit : nullptr);
  };
  row("peak memory after `OpenFile` of the " + strFile + " file, vs xmlParseFile", side::kLibxml2,
      true);
  row("  the same, vs pugixml `load_file`", side::kPugixml, false);
  row("  the same, vs Xerces-C DOM parse", side::kXerces, false);
}

// Peak memory of streaming a generated document through a pipe, judged
// against a fixed bound; libxml2's own streaming beside it.
void AddStreamPeakRow(TableBuilder &table, const PeakMemory &peaks) {
  auto aboveBaseline = [&peaks](const char *sideName) {
    const auto found = peaks.StreamSides.find(sideName);
    return found == peaks.StreamSides.end() || found->second < 0 || peaks.lBaselineKib < 0
               ? -1.0
               : 1024.0 * static_cast<double>(found->second - peaks.lBaselineKib);
  };
  const double dMine = aboveBaseline(side::kLibrary);
  const double dOther = aboveBaseline(side::kLibxml2);
  auto shown = [](double dBytes) { return dBytes < 0 ? std::string("-") : Megabytes(dBytes); };
  const Target limit{16e6, true};
  Row row{"peak memory above a process that does nothing, streaming a " +
              Megabytes(static_cast<double>(peaks.cbStream)) +
              " generated document through a pipe, counting handler, vs libxml2 SAX1",
          shown(dMine), shown(dOther), "-", "< 16 MB", ""};
  table.AddBounded(row, dMine, dOther, limit);
}

// A row against a peer, left out when the peer is not installed.
void AddPeerRow(TableBuilder &table, const std::string &strLabel, const char *work,
                const char *peer, const Target *pTarget = nullptr) {
  if (table.HasCase(CaseName(work, peer, InputSize::kFull)))
    table.Compare(strLabel, work, peer, pTarget);
}

// The modern layer against the classic call it wraps, one row per family.
void AddModernRows(TableBuilder &table, const std::string &strFile, const std::string &strChildren) {
  const Target layerTarget{1.05, false};
  auto row = [&](const std::string &strLabel, const char *work, const char *modernSide,
                 const char *classicWork) {
    table.CompareCases("ornxml: " + strLabel,
                       CaseName(work, modernSide, InputSize::kFull),
                       CaseName(classicWork, side::kLibrary, InputSize::kFull), &layerTarget);
  };
  row("`Document::open` of the " + strFile + " file, vs `OpenFile`", work::kOpenFile,
      side::kModern, work::kOpenFile);
  row("`text` by slash path into UTF-8, last of " + strChildren + ", vs `GetElementText`",
      work::kSlashWide, side::kModern, work::kSlashWide);
  row("`text` by path and index into UTF-8, last of " + strChildren + ", vs `GetElementText`",
      work::kXPathWide, side::kModern, work::kXPathWide);
  row("`set_text` by slash path, last of " + strChildren + ", vs `SetElementText`",
      work::kSetText, side::kModern, work::kSetText);
  row("`save` of the " + strFile + " document, vs `Save`", work::kSave, side::kModern,
      work::kSave);
  row("`select` by XPath and `text`, last of " + strChildren +
          ", vs `GetElementText` by path and index",
      work::kQuery, side::kModern, work::kXPathWide);
  row("`parse_file` of the " + strFile + " file, UTF-16 counting handler, vs classic handler",
      work::kStream, side::kModernUtf16, work::kStream);
  row("`parse_file` of the " + strFile + " file, UTF-8 counting handler, vs classic handler",
      work::kStream, side::kModern, work::kStream);
}

// The pull reader against libxml2's text reader (instructions, and peak
// memory over a generated document through a pipe), and open plus a compiled
// query beside the peers that have one.
void AddReaderRows(TableBuilder &table, const PeakMemory &peaks, const std::string &strFile,
                   const std::string &strQueryFile) {
  const Target readerTarget{1.10, false};
  table.CompareCases("ornxml: `Reader` walk of the " + strFile +
                         " file, names and texts as std::string, vs xmlTextReader alone",
                     CaseName(work::kPullRead, side::kModern, InputSize::kFull),
                     CaseName(work::kPullRead, side::kLibxml2, InputSize::kFull), &readerTarget);
  auto grown = [&peaks](const char *sideName) {
    const auto found = peaks.PullReadSides.find(sideName);
    if (found == peaks.PullReadSides.end() || found->second < 0 || peaks.lBaselineKib < 0) return -1.0;
    return 1024.0 * static_cast<double>(found->second - peaks.lBaselineKib);
  };
  const double dReader = grown(side::kModern), dTextReader = grown(side::kLibxml2);
  auto shown = [](double dBytes) { return dBytes < 0 ? std::string("-") : Megabytes(dBytes); };
  table.AddBounded(Row{"ornxml: peak memory above a process that does nothing, `Reader` walk of a " +
                           Megabytes(static_cast<double>(peaks.cbPullRead)) +
                           " generated document through a pipe, vs xmlTextReader alone",
                       shown(dReader), shown(dTextReader), "-", "< 16 MB", ""},
                   dReader, dTextReader, Target{16e6, true});
  const std::string query = CaseName(work::kCompiledQuery, side::kModern, InputSize::kFull);
  for (const auto &[peer, label] :
       {std::pair<const char *, const char *>{side::kPugixml, "pugixml `load_file` + `xpath_query`"},
        {side::kLibxmlpp, "libxml++ `DomParser` + `find`"}}) {
    const std::string other = CaseName(work::kCompiledQuery, peer, InputSize::kFull);
    if (table.HasCase(other))
      table.CompareCases("ornxml: `Document::open` + compiled `XPath` of the " + strQueryFile +
                             " file, vs " +
                             std::string(label),
                         query, other, nullptr);
  }
}

// The modern layer's tree against libxml2's own calls on the same tree.
void AddTreeRows(TableBuilder &table, const std::string &strBuilt, const std::string &strLarge) {
  const Target buildTarget{1.15, false};
  const Target walkTarget{1.2, false};
  auto row = [&](const std::string &strLabel, const char *work, const Target *pTarget) {
    table.CompareCases("ornxml: " + strLabel, CaseName(work, side::kModern, InputSize::kFull),
                       CaseName(work, side::kLibxml2, InputSize::kFull), pTarget);
  };
  row("building " + strBuilt +
          " elements with two attributes each (`append_element`, `set_attribute`), "
          "vs libxml2 `xmlNewChild`/`xmlNewProp`",
      work::kBuild, &buildTarget);
  row("walking every node of the " + strLarge +
          " document through handles (`descendants`, `kind`, name or value), "
          "vs a libxml2 pointer walk",
      work::kWalk, &walkTarget);
}

void PrintRows(std::ostream &out, const std::vector<Row> &rows) {
  out << "| work | library | reference | ratio | target | result | library time | reference time "
         "| time ratio |\n";
  out << "|---|---:|---:|---:|---|---|---:|---:|---:|\n";
  for (const Row &row : rows)
    out << "| " << row.work << " | " << row.library << " | " << row.reference << " | " << row.ratio
        << " | " << row.target << " | " << row.verdict << " | " << row.libraryTime << " | "
        << row.referenceTime << " | " << row.timeRatio << " |\n";
}

}  // namespace

ResultCollector::ResultCollector() : benchmark::ConsoleReporter(OO_None) {
  SetOutputStream(&std::cerr);
  SetErrorStream(&std::cerr);
}

void ResultCollector::ReportRuns(const std::vector<Run> &runs) {
  benchmark::ConsoleReporter::ReportRuns(runs);
  for (const Run &run : runs) {
    if (run.run_type != Run::RT_Iteration) continue;
    Result &result = m_Results[run.run_name.function_name];
    if (run.error_occurred) {
      result.strError = run.error_message;
      continue;
    }
    result.Milliseconds.push_back(IsTimedByWallClock(run.run_name.function_name)
                                      ? run.GetAdjustedRealTime()
                                      : run.GetAdjustedCPUTime());  // the cases report milliseconds
  }
}

double ResultCollector::Result::Median() const {
  std::vector<double> sorted = Milliseconds;
  std::sort(sorted.begin(), sorted.end());
  const size_t n = sorted.size();
  if (n == 0) return -1;
  return n % 2 == 1 ? sorted[n / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) / 2;
}

double ResultCollector::Result::Fastest() const {
  return Milliseconds.empty() ? -1 : *std::min_element(Milliseconds.begin(), Milliseconds.end());
}

double ResultCollector::Result::Slowest() const {
  return Milliseconds.empty() ? -1 : *std::max_element(Milliseconds.begin(), Milliseconds.end());
}

const ResultCollector::Result *ResultCollector::Find(const std::string &strName) const {
  const auto found = m_Results.find(strName);
  return found == m_Results.end() ? nullptr : &found->second;
}

bool ResultCollector::AnyFailed() const {
  for (const auto &entry : m_Results)
    if (!entry.second.strError.empty()) return true;
  return false;
}

TableOutcome PrintComparisonTable(std::ostream &out, const ResultCollector &results,
                                  const InstructionCounts &counts, const PeakMemory &peaks,
                                  const BenchInputs &inputs) {
  const InputSet &full = inputs.Set(InputSize::kFull);
  const InputSet &tenth = inputs.Set(InputSize::kTenth);
  const std::string file = Megabytes(FileBytes(full.Config.strPath));
  const std::string smallFile = Megabytes(FileBytes(tenth.Config.strPath));
  const std::string children = std::to_string(full.cWideChildren) + " children";
  const std::string levels = std::to_string(full.cDeepLevels) + " levels down";
  const Target openTarget{0.85, false}, memoryTarget{1.10, false}, streamTarget{1.5, false},
      aheadTarget{1.0, true}, slashTarget{2.0, false}, xpathTarget{1.10, false},
      deepXPathTarget{1.05, false}, listTarget{1.5, false}, saveTarget{1.25, false},
      growthTarget{1.2, false};

  TableBuilder table(results, counts);
  table.Compare("`OpenFile` of the " + file + " file, vs xmlParseFile", work::kOpenFile,
                side::kLibxml2, &openTarget);
  AddPeerRow(table, "  the same, vs pugixml `load_file`", work::kOpenFile, side::kPugixml);
  AddPeerRow(table, "  the same, vs Xerces-C DOM parse", work::kOpenFile, side::kXerces,
             &aheadTarget);
  table.Compare("`ParseMemory` of the " + file + " document as wide text, vs xmlReadMemory of UTF-8",
                work::kParseMemory, side::kLibxml2, &memoryTarget);
  AddPeerRow(table, "  the same, vs pugixml `load_buffer` of UTF-16", work::kParseMemory,
             side::kPugixml);
  AddPeerRow(table, "  the same, vs Xerces-C DOM parse of UTF-16", work::kParseMemory,
             side::kXerces, &aheadTarget);
  table.Compare("streaming `OpenFile` of the " + file + " file, counting handler, vs libxml2 SAX1",
                work::kStream, side::kLibxml2, &streamTarget);
  table.Compare("  the same, vs libxml2 SAX1 converting every name, value and text to UTF-16",
                work::kStream, side::kLibxml2Utf16, &aheadTarget);
  AddPeerRow(table, "  the same, vs Xerces-C SAX2 (UTF-16)", work::kStream, side::kXerces,
             &aheadTarget);
  AddPeerRow(table,
             "  the same, vs pugixml `load_file` and converting every name, value and text to "
             "UTF-16",
             work::kStream, side::kPugixml);
  table.Compare("`GetElementText` by slash path, last of " + children + ", vs libxml2 walk",
                work::kSlashWide, side::kLibxml2, &slashTarget);
  table.Compare("`GetElementText` by slash path, " + levels + ", vs libxml2 walk", work::kSlashDeep,
                side::kLibxml2, &slashTarget);
  table.Compare("`GetElementText` by path and index, last of " + children + ", vs libxml2 XPath",
                work::kXPathWide, side::kLibxml2, &xpathTarget);
  table.Compare("`GetElementText` by path and index, " + levels + ", vs libxml2 XPath",
                work::kXPathDeep, side::kLibxml2, &deepXPathTarget);
  table.Compare("`ReadElementList` of " + children + ", vs libxml2 loop into UTF-16",
                work::kReadElementList, side::kLibxml2, &listTarget);
  table.Compare("`Save` of the " + file + " document (crash-safe, flushed), vs xmlSaveFormatFile",
                work::kSave, side::kLibxml2, &saveTarget);
  table.Compare("  the same, vs xmlSaveFormatFile and fsync", work::kSave, side::kLibxml2Fsync,
                nullptr);
  AddPeakRows(table, peaks, file);

  const std::string growth = " (" + smallFile + " to " + file + ")";
  const std::string wideGrowth = " (" + std::to_string(tenth.cWideChildren) + " to " +
                                 std::to_string(full.cWideChildren) + " children)";
  const std::string deepGrowth = " (" + std::to_string(tenth.cDeepLevels) + " to " +
                                 std::to_string(full.cDeepLevels) + " levels)";
  auto growthRow = [&](const std::string &strLabel, const char *work) {
    table.Growth("growth: " + strLabel + ", vs libxml2's own growth", work, side::kLibxml2,
                 growthTarget);
  };
  growthRow("`OpenFile`" + growth, work::kOpenFile);
  growthRow("`ParseMemory`" + growth, work::kParseMemory);
  growthRow("streaming `OpenFile`" + growth, work::kStream);
  growthRow("`GetElementText` slash path" + wideGrowth, work::kSlashWide);
  growthRow("`GetElementText` slash path" + deepGrowth, work::kSlashDeep);
  growthRow("`GetElementText` path and index" + wideGrowth, work::kXPathWide);
  growthRow("`GetElementText` path and index" + deepGrowth, work::kXPathDeep);
  growthRow("`ReadElementList`" + wideGrowth, work::kReadElementList);
  growthRow("`Save`" + growth, work::kSave);

  const Target perDocumentTarget{1.02, false};
  table.Scaling("two `OpenFile` of the " + file +
                    " file at once on two threads, two objects, vs one on one thread "
                    "(per document; time ratio: throughput gained)",
                work::kThreadedOpenFile, side::kOneThread, side::kTwoThreads, perDocumentTarget);
  AddStreamPeakRow(table, peaks);

  AddModernRows(table, file, children);
  AddReaderRows(table, peaks, file, Megabytes(FileBytes(full.Large.strPath)));
  AddTreeRows(table, std::to_string(full.cBuiltElements), Megabytes(FileBytes(full.Large.strPath)));

  table.CompareCases("`OpenFile` of the " + smallFile + " file with a file trace sink, vs no sink",
                     CaseName(work::kTracedOpenFile, side::kLibrary, InputSize::kTenth),
                     CaseName(work::kOpenFile, side::kLibrary, InputSize::kTenth), nullptr);
  table.CompareCases("`GetElementText` by slash path, " + levels + ", with a file trace sink, vs no sink",
                     CaseName(work::kTracedSlashDeep, side::kLibrary, InputSize::kFull),
                     CaseName(work::kSlashDeep, side::kLibrary, InputSize::kFull), nullptr);
  PrintRows(out, table.Rows());
  return table.Outcome();
}
