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

std::string Duration(double dMilliseconds) {
  if (dMilliseconds >= 100) return Printed("%.0f ms", dMilliseconds);
  if (dMilliseconds >= 1) return Printed("%.1f ms", dMilliseconds);
  if (dMilliseconds >= 0.001) return Printed("%.1f µs", dMilliseconds * 1000);
  return Printed("%.0f ns", dMilliseconds * 1e6);
}

std::string Megabytes(double dBytes) {
  return dBytes >= 1e6 ? Printed("%.1f MB", dBytes / 1e6) : Printed("%.0f kB", dBytes / 1e3);
}

double FileBytes(const std::string &strPath) {
  struct stat info {};
  return stat(strPath.c_str(), &info) == 0 ? static_cast<double>(info.st_size) : 0;
}

struct Row {
  std::string work, library, reference, ratio, target, verdict;
};

// A target of the form "at most", or "below" when bStrict.
struct Target {
  double dLimit;
  bool bStrict;
  std::string Text() const { return Printed(bStrict ? "< %.2f" : "<= %.2f", dLimit); }
  bool Met(double dRatio) const { return bStrict ? dRatio < dLimit : dRatio <= dLimit; }
};

class TableBuilder {
 public:
  TableBuilder(const ResultCollector &results) : m_Results(results) {}

  // The library against another side on the full input.
  void Compare(const std::string &strLabel, const char *work, const char *other,
               const Target *pTarget) {
    CompareCases(strLabel, CaseName(work, side::kLibrary, InputSize::kFull),
                 CaseName(work, other, InputSize::kFull), pTarget);
  }

  void CompareCases(const std::string &strLabel, const std::string &strMine,
                    const std::string &strOther, const Target *pTarget) {
    const ResultCollector::Result *pMine = m_Results.Find(strMine);
    const ResultCollector::Result *pOther = m_Results.Find(strOther);
    Row row{strLabel, Shown(pMine), Shown(pOther), "", pTarget ? pTarget->Text() : "-", ""};
    if (Finished(pMine) && Finished(pOther)) {
      const double dRatio = pMine->dMilliseconds / pOther->dMilliseconds;
      row.ratio = Printed("%.2f", dRatio);
      row.verdict = pTarget == nullptr ? "context" : pTarget->Met(dRatio) ? "met" : "missed";
    } else {
      row.verdict = Missing(pMine, pOther);
    }
    m_Rows.push_back(row);
  }

  // How much longer the work takes on the full input than on the tenth.
  void Growth(const std::string &strLabel, const char *work, const char *reference) {
    const double dMine = Factor(work, side::kLibrary);
    const double dOther = Factor(work, reference);
    const Target limit{12, false};
    Row row{strLabel, Times(dMine), Times(dOther), "", "<= 12x", ""};
    if (dMine > 0) {
      row.ratio = Printed("%.1f", dMine);
      row.verdict = limit.Met(dMine) ? "met" : "missed";
    } else {
      row.verdict = Missing(m_Results.Find(CaseName(work, side::kLibrary, InputSize::kFull)),
                            m_Results.Find(CaseName(work, side::kLibrary, InputSize::kTenth)));
    }
    m_Rows.push_back(row);
  }

  void Add(Row row) { m_Rows.push_back(std::move(row)); }
  const std::vector<Row> &Rows() const { return m_Rows; }

 private:
  static bool Finished(const ResultCollector::Result *pResult) {
    return pResult != nullptr && pResult->dMilliseconds > 0 && pResult->strError.empty();
  }
  static std::string Shown(const ResultCollector::Result *pResult) {
    return Finished(pResult) ? Duration(pResult->dMilliseconds) : "-";
  }
  static std::string Missing(const ResultCollector::Result *pFirst,
                             const ResultCollector::Result *pSecond) {
    for (const ResultCollector::Result *pResult : {pFirst, pSecond})
      if (pResult != nullptr && !pResult->strError.empty()) return "not run: " + pResult->strError;
    return "not run";
  }
  static std::string Times(double dFactor) { return dFactor > 0 ? Printed("%.1fx", dFactor) : "-"; }

  double Factor(const char *work, const char *sideName) const {
    const ResultCollector::Result *pFull = m_Results.Find(CaseName(work, sideName, InputSize::kFull));
    const ResultCollector::Result *pTenth =
        m_Results.Find(CaseName(work, sideName, InputSize::kTenth));
    return Finished(pFull) && Finished(pTenth) ? pFull->dMilliseconds / pTenth->dMilliseconds : -1;
  }

  const ResultCollector &m_Results;
  std::vector<Row> m_Rows;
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
  const Target limit{1.05, false};
  auto row = [&](const std::string &strLabel, const char *other, bool bTarget) {
    const long lOther = peakOf(other);
    Row added{strLabel, shown(lMine), shown(lOther), "", bTarget ? limit.Text() : "-", ""};
    if (lMine > 0 && lOther > 0 && peaks.lBaselineKib >= 0) {
      const double dRatio =
          static_cast<double>(lMine - peaks.lBaselineKib) / (lOther - peaks.lBaselineKib);
      added.ratio = Printed("%.2f", dRatio);
      added.verdict = !bTarget ? "context" : limit.Met(dRatio) ? "met" : "missed";
    } else {
      added.verdict = "not run";
    }
    if (bTarget || lOther >= 0) table.Add(added);
  };
  row("peak memory after `OpenFile` of the " + strFile + " file, vs xmlParseFile", side::kLibxml2,
      true);
  row("  the same, vs pugixml `load_file`", side::kPugixml, false);
  row("  the same, vs Xerces-C DOM parse", side::kXerces, false);
}

void AddPeerRow(TableBuilder &table, const ResultCollector &results, const std::string &strLabel,
                const char *work, const char *peer, const Target *pTarget = nullptr) {
  if (results.Find(CaseName(work, peer, InputSize::kFull)) != nullptr)
    table.Compare(strLabel, work, peer, pTarget);
}

void PrintRows(std::ostream &out, const std::vector<Row> &rows) {
  out << "| work | library | reference | ratio | target | result |\n";
  out << "|---|---:|---:|---:|---|---|\n";
  for (const Row &row : rows)
    out << "| " << row.work << " | " << row.library << " | " << row.reference << " | " << row.ratio
        << " | " << row.target << " | " << row.verdict << " |\n";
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
    const double dMilliseconds = IsTimedByWallClock(run.run_name.function_name)
                                     ? run.GetAdjustedRealTime()
                                     : run.GetAdjustedCPUTime();  // the cases report milliseconds
    if (result.dMilliseconds < 0 || dMilliseconds < result.dMilliseconds)
      result.dMilliseconds = dMilliseconds;
  }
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

void PrintComparisonTable(std::ostream &out, const ResultCollector &results, const PeakMemory &peaks,
                          const BenchInputs &inputs) {
  const InputSet &full = inputs.Set(InputSize::kFull);
  const InputSet &tenth = inputs.Set(InputSize::kTenth);
  const std::string file = Megabytes(FileBytes(full.Config.strPath));
  const std::string smallFile = Megabytes(FileBytes(tenth.Config.strPath));
  const std::string children = std::to_string(full.cWideChildren) + " children";
  const std::string levels = std::to_string(full.cDeepLevels) + " levels down";
  const Target openTarget{1.05, false}, memoryTarget{1.10, false}, streamTarget{1.5, false},
      fasterTarget{1.0, true}, slashTarget{2.0, false}, xpathTarget{1.10, false},
      listTarget{1.5, false}, saveTarget{1.25, false};

  TableBuilder table(results);
  table.Compare("`OpenFile` of the " + file + " file, vs xmlParseFile", work::kOpenFile,
                side::kLibxml2, &openTarget);
  AddPeerRow(table, results, "  the same, vs pugixml `load_file`", work::kOpenFile, side::kPugixml);
  AddPeerRow(table, results, "  the same, vs Xerces-C DOM parse", work::kOpenFile, side::kXerces);
  table.Compare("`ParseMemory` of the " + file + " document as wide text, vs xmlReadMemory of UTF-8",
                work::kParseMemory, side::kLibxml2, &memoryTarget);
  AddPeerRow(table, results, "  the same, vs pugixml `load_buffer` of UTF-16", work::kParseMemory,
             side::kPugixml);
  AddPeerRow(table, results, "  the same, vs Xerces-C DOM parse of UTF-16", work::kParseMemory,
             side::kXerces);
  table.Compare("streaming `OpenFile` of the " + file + " file, counting handler, vs libxml2 SAX1",
                work::kStream, side::kLibxml2, &streamTarget);
  AddPeerRow(table, results, "  the same, vs Xerces-C SAX2", work::kStream, side::kXerces,
             &fasterTarget);
  table.Compare("`GetElementText` by slash path, last of " + children + ", vs libxml2 walk",
                work::kSlashWide, side::kLibxml2, &slashTarget);
  table.Compare("`GetElementText` by slash path, " + levels + ", vs libxml2 walk", work::kSlashDeep,
                side::kLibxml2, &slashTarget);
  table.Compare("`GetElementText` by path and index, last of " + children + ", vs libxml2 XPath",
                work::kXPathWide, side::kLibxml2, &xpathTarget);
  table.Compare("`GetElementText` by path and index, " + levels + ", vs libxml2 XPath",
                work::kXPathDeep, side::kLibxml2, &xpathTarget);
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
  table.Growth("growth: `OpenFile`" + growth, work::kOpenFile, side::kLibxml2);
  table.Growth("growth: `ParseMemory`" + growth, work::kParseMemory, side::kLibxml2);
  table.Growth("growth: streaming `OpenFile`" + growth, work::kStream, side::kLibxml2);
  table.Growth("growth: `GetElementText` slash path" + wideGrowth, work::kSlashWide, side::kLibxml2);
  table.Growth("growth: `GetElementText` slash path" + deepGrowth, work::kSlashDeep, side::kLibxml2);
  table.Growth("growth: `GetElementText` path and index" + wideGrowth, work::kXPathWide,
               side::kLibxml2);
  table.Growth("growth: `GetElementText` path and index" + deepGrowth, work::kXPathDeep,
               side::kLibxml2);
  table.Growth("growth: `ReadElementList`" + wideGrowth, work::kReadElementList, side::kLibxml2);
  table.Growth("growth: `Save`" + growth, work::kSave, side::kLibxml2);

  table.CompareCases("`OpenFile` of the " + smallFile + " file with a file trace sink, vs no sink",
                     CaseName(work::kTracedOpenFile, side::kLibrary, InputSize::kTenth),
                     CaseName(work::kOpenFile, side::kLibrary, InputSize::kTenth), nullptr);
  table.CompareCases("`GetElementText` by slash path, " + levels + ", with a file trace sink, vs no sink",
                     CaseName(work::kTracedSlashDeep, side::kLibrary, InputSize::kFull),
                     CaseName(work::kSlashDeep, side::kLibrary, InputSize::kFull), nullptr);
  PrintRows(out, table.Rows());
}
