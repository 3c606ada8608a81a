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

constexpr size_t kShapeCount = sizeof kShapes / sizeof kShapes[0];

size_t ShapeIndex(Shape eShape) { return static_cast<size_t>(eShape); }

// A row's target on each shape: the same everywhere, or one per shape where
// libxml2 itself sets a different limit (NULL: context only on that shape).
class Targets {
 public:
  Targets(const Target *pEverywhere) : m_pShape{pEverywhere, pEverywhere, pEverywhere} {}
  static Targets ByShape(const Target *pRecords, const Target *pText, const Target *pAsciiText) {
    Targets targets(pRecords);
    targets.m_pShape[ShapeIndex(Shape::kText)] = pText;
    targets.m_pShape[ShapeIndex(Shape::kAsciiText)] = pAsciiText;
    return targets;
  }
  const Target *For(Shape eShape) const { return m_pShape[ShapeIndex(eShape)]; }
  const Target *At(size_t i) const { return m_pShape[i]; }

  // "<= 0.85", or each shape's target where they differ.
  std::string Text() const {
    const auto text = [](const Target *pTarget) {
      return pTarget != nullptr ? pTarget->Text() : std::string("-");
    };
    if (SameEverywhere()) return text(m_pShape[0]);
    std::string strText;
    for (Shape eShape : kShapes)
      strText += (strText.empty() ? "" : "; ") + std::string(ShapeName(eShape)) + " " +
                 text(For(eShape));
    return strText;
  }

 private:
  bool SameEverywhere() const {
    for (const Target *pTarget : m_pShape)
      if ((pTarget == nullptr) != (m_pShape[0] == nullptr) ||
          (pTarget != nullptr && pTarget->Text() != m_pShape[0]->Text()))
        return false;
    return true;
  }

  const Target *m_pShape[kShapeCount];
};

// One shape's figures of a row: the judged ratio with the figures it comes
// from and the time ratio beside it, and the verdict.
struct Cell {
  std::string text = "-";
  enum Verdict { kNone, kContext, kMet, kMissed, kNotRun } eVerdict = kNone;
};

// One line of the table: a cell per shape.
struct Row {
  std::string work, target;
  Cell cells[kShapeCount];
};

InputKey Full(Shape eShape) { return {eShape, InputSize::kFull}; }

double MedianOf(std::vector<double> values) {
  if (values.empty()) return -1;
  std::sort(values.begin(), values.end());
  const size_t n = values.size();
  return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

class TableBuilder {
 public:
  TableBuilder(const ResultCollector &results, const InstructionCounts &counts)
      : m_Results(results), m_Counts(counts) {}

  // The library against another side on the full input of every shape.
  void Compare(const std::string &strLabel, const char *work, const char *other,
               const Targets &targets) {
    CompareCases(strLabel, work, side::kLibrary, work, other, targets);
  }

  // One side of one work against another, judged on every shape by the
  // instructions of the two cases; their times as context. A shape on which
  // either case did not run (such as the trace rows') shows no figures.
  void CompareCases(const std::string &strLabel, const char *mineWork, const char *mineSide,
                    const char *otherWork, const char *otherSide, const Targets &targets,
                    InputSize eSize = InputSize::kFull) {
    Row row{strLabel, targets.Text(), {}};
    for (Shape eShape : kShapes) {
      const std::string strMine = CaseName(mineWork, mineSide, {eShape, eSize});
      const std::string strOther = CaseName(otherWork, otherSide, {eShape, eSize});
      if (!HasCase(strMine) || !HasCase(strOther)) continue;
      const double dMine = Count(strMine), dOther = Count(strOther);
      Cell &cell = row.cells[ShapeIndex(eShape)];
      if (!Judge(cell, dMine, dOther, targets.For(eShape), Missing(strMine, strOther))) continue;
      cell.text += " (" + Instructions(dMine) + " / " + Instructions(dOther) +
                   TimeRatio(m_Results.Find(strMine), m_Results.Find(strOther)) + ")";
    }
    m_Rows.push_back(row);
  }

  // How much more the work costs on the full input than on the tenth, for
  // the library against the reference's own growth, on every shape.
  void Growth(const std::string &strLabel, const char *work, const char *reference,
              const Target &limit) {
    Row row{strLabel, limit.Text(), {}};
    for (Shape eShape : kShapes) {
      const double dMine = CountGrowth(work, side::kLibrary, eShape);
      const double dOther = CountGrowth(work, reference, eShape);
      Cell &cell = row.cells[ShapeIndex(eShape)];
      if (Judge(cell, dMine, dOther, &limit,
                Missing(CaseName(work, side::kLibrary, Full(eShape)),
                        CaseName(work, reference, Full(eShape)))))
        cell.text += " (" + Printed("%.1fx", dMine) + " / " + Printed("%.1fx", dOther) + ")";
    }
    m_Rows.push_back(row);
  }

  // A row of figures measured outside the benchmark cases, one per shape
  // (below 0: not measured): judged by the ratio of mine to other, or, with
  // bBounded, by mine itself against the target. shown prints a figure.
  void AddMeasured(const std::string &strLabel, const std::string &strTarget,
                   const double (&mine)[kShapeCount], const double (&other)[kShapeCount],
                   const Targets &targets, bool bBounded, std::string (*shown)(double)) {
    Row row{strLabel, strTarget, {}};
    for (size_t i = 0; i < kShapeCount; ++i) {
      Cell &cell = row.cells[i];
      if (mine[i] < 0 || (!bBounded && other[i] <= 0)) {
        NotRun(cell, "not run", targets.At(i));
        continue;
      }
      const double dRatio = other[i] > 0 ? mine[i] / other[i] : -1;
      Conclude(cell, bBounded ? mine[i] : dRatio, targets.At(i));
      cell.text = (dRatio > 0 ? Printed("%.2f", dRatio) + " " : std::string()) + "(" +
                  shown(mine[i]) + " / " + (other[i] > 0 ? shown(other[i]) : "-") + ")";
    }
    m_Rows.push_back(row);
  }

  // Two objects opening on two threads at once against one on one thread.
  // The instructions per document stay those of one thread when the threads
  // share no work; the processor time per document stays the same when no
  // lock or shared line slows them; the throughput gained, with its range,
  // stands beside it as context.
  void Scaling(const std::string &strLabel, const char *work, const char *one, const char *two,
               const Target &instructionLimit, const Target &timeLimit) {
    Row instructions{strLabel + ": instructions per document", instructionLimit.Text(), {}};
    Row time{strLabel + ": processor time per document (throughput gained, its range)",
             timeLimit.Text(), {}};
    for (Shape eShape : kShapes) {
      const std::string strOne = CaseName(work, one, Full(eShape));
      const std::string strTwo = CaseName(work, two, Full(eShape));
      const double dOne = Count(strOne), dTwo = Count(strTwo);
      Cell &countCell = instructions.cells[ShapeIndex(eShape)];
      if (Judge(countCell, dTwo / 2, dOne, &instructionLimit, Missing(strOne, strTwo)))
        countCell.text += " (" + Instructions(dTwo / 2) + " / " + Instructions(dOne) + ")";
      JudgeProcessorTime(time.cells[ShapeIndex(eShape)], m_Results.Find(strOne),
                         m_Results.Find(strTwo), timeLimit);
    }
    m_Rows.push_back(instructions);
    m_Rows.push_back(time);
  }

  bool HasCase(const std::string &strName) const { return m_Results.Find(strName) != nullptr; }
  const std::vector<Row> &Rows() const { return m_Rows; }
  TableOutcome Outcome() const { return m_Outcome; }

 private:
  // Fills the cell with the ratio and its verdict; false when a figure is missing.
  bool Judge(Cell &cell, double dMine, double dOther, const Target *pTarget,
             const std::string &strMissing) {
    if (dMine > 0 && dOther > 0) {
      cell.text = Printed("%.2f", dMine / dOther);
      Conclude(cell, dMine / dOther, pTarget);
      return true;
    }
    NotRun(cell, strMissing, pTarget);
    return false;
  }

  void NotRun(Cell &cell, const std::string &strWhy, const Target *pTarget) {
    cell.text = strWhy;
    cell.eVerdict = Cell::kNotRun;
    m_Outcome.bComplete = false;
    if (pTarget != nullptr) m_Outcome.bAllMet = false;
  }

  void Conclude(Cell &cell, double dRatio, const Target *pTarget) {
    if (pTarget == nullptr) {
      cell.eVerdict = Cell::kContext;
      return;
    }
    const bool bMet = pTarget->Met(dRatio);
    cell.eVerdict = bMet ? Cell::kMet : Cell::kMissed;
    if (!bMet) m_Outcome.bAllMet = false;
  }

  // Processor time per document on two threads (the process's time over two
  // documents) against one thread's; beside it the throughput gained, twice
  // the one-thread wall-clock time over the two-thread time, and the range
  // its repetitions allow.
  void JudgeProcessorTime(Cell &cell, const ResultCollector::Result *pOne,
                          const ResultCollector::Result *pTwo, const Target &limit) {
    if (pOne == nullptr || !pOne->Finished() || pTwo == nullptr || !pTwo->Finished()) {
      NotRun(cell, "not run", &limit);
      return;
    }
    const double dOneCpu = MedianOf(pOne->CpuMilliseconds);
    const double dTwoCpu = MedianOf(pTwo->CpuMilliseconds) / 2;
    cell.text = Printed("%.2f", dTwoCpu / dOneCpu);
    Conclude(cell, dTwoCpu / dOneCpu, &limit);
    cell.text += " (" + Duration(dTwoCpu) + " / " + Duration(dOneCpu) + "; " +
                 Printed("%.2fx", 2 * pOne->Median() / pTwo->Median()) + ", " +
                 Printed("%.2f", 2 * pOne->Fastest() / pTwo->Slowest()) + "–" +
                 Printed("%.2f", 2 * pOne->Slowest() / pTwo->Fastest()) + ")";
  }

  static std::string TimeRatio(const ResultCollector::Result *pMine,
                               const ResultCollector::Result *pOther) {
    if (pMine == nullptr || !pMine->Finished() || pOther == nullptr || !pOther->Finished())
      return std::string();
    return "; time " + Printed("%.2f", pMine->Median() / pOther->Median());
  }

  double Count(const std::string &strCase) const {
    const ResultCollector::Result *pResult = m_Results.Find(strCase);
    if (pResult != nullptr && !pResult->strError.empty()) return -1;
    const auto found = m_Counts.find(strCase);
    return found == m_Counts.end() ? -1 : found->second;
  }

  double CountGrowth(const char *work, const char *sideName, Shape eShape) const {
    const double dFull = Count(CaseName(work, sideName, Full(eShape)));
    const double dTenth = Count(CaseName(work, sideName, {eShape, InputSize::kTenth}));
    return dFull > 0 && dTenth > 0 ? dFull / dTenth : -1;
  }

  std::string Missing(const std::string &strFirst, const std::string &strSecond) const {
    for (const std::string *pName : {&strFirst, &strSecond}) {
      const ResultCollector::Result *pResult = m_Results.Find(*pName);
      if (pResult != nullptr && !pResult->strError.empty()) return "not run: " + pResult->strError;
    }
    return "not counted";
  }

  const ResultCollector &m_Results;
  const InstructionCounts &m_Counts;
  std::vector<Row> m_Rows;
  TableOutcome m_Outcome;
};

// A child's growth above a child that does nothing, in bytes; below 0 when
// it was not measured.
using PeakSides = std::map<std::string, long> PeakMemory::OfShape::*;

double AboveBaseline(const PeakMemory &peaks, Shape eShape, PeakSides work, const char *sideName) {
  const auto shape = peaks.Shapes.find(eShape);
  if (shape == peaks.Shapes.end() || peaks.lBaselineKib < 0) return -1;
  const std::map<std::string, long> &sides = shape->second.*work;
  const auto found = sides.find(sideName);
  return found == sides.end() || found->second < 0
             ? -1.0
             : 1024.0 * static_cast<double>(found->second - peaks.lBaselineKib);
}

std::string ShownBytes(double dBytes) { return Megabytes(dBytes); }

// The tree's saving is the dictionary's and the compact text nodes', which
// save little where the tree is mostly text; there the library's own code and
// state (about half a megabyte) show beside a tree of ten.
void AddPeakRows(TableBuilder &table, const PeakMemory &peaks, const std::string &strFile) {
  static const Target recordsLimit{0.85, false}, textLimit{1.10, false};
  const Targets limits = Targets::ByShape(&recordsLimit, &textLimit, &textLimit);
  auto row = [&](const std::string &strLabel, const char *other, bool bTarget) {
    double mine[kShapeCount], theirs[kShapeCount];
    bool bMeasured = false;
    for (Shape eShape : kShapes) {
      mine[ShapeIndex(eShape)] = AboveBaseline(peaks, eShape, &PeakMemory::OfShape::Sides, side::kLibrary);
      theirs[ShapeIndex(eShape)] = AboveBaseline(peaks, eShape, &PeakMemory::OfShape::Sides, other);
      bMeasured = bMeasured || theirs[ShapeIndex(eShape)] > 0;
    }
    if (!bTarget && !bMeasured) return;  // a peer that is not installed
    table.AddMeasured(strLabel, bTarget ? limits.Text() : "-", mine, theirs,
                      bTarget ? limits : Targets(nullptr), false, ShownBytes);
  };
  row("peak memory after `OpenFile` of the " + strFile + " file, vs xmlParseFile", side::kLibxml2,
      true);
  row("  the same, vs pugixml `load_file`", side::kPugixml, false);
  row("  the same, vs Xerces-C DOM parse", side::kXerces, false);
}

// The type-0 engine (pugixml) beside the rows of type 2: its open and save
// against libxml2's own calls, its lookups against type 2's, and the memory
// its tree holds against type 2's tree. Where a goal is out of reach the row
// is context with its goal and the reason in the label: pugixml's own parse
// of the ASCII text costs about 0.4 of libxml2's, which reads long ASCII
// text fastest; pugixml's tree, keeping the blank text libxml2 keeps, holds
// the whole file and 0.61 of type 2's memory on the ASCII text (the row
// after shows type 0 beside pugixml alone reading so: the rest is the code
// a new process runs for the first time); and the lookups walk the same
// nodes with the same name comparison and build the same records as type 2,
// where every step through pugixml's shared library is a call (the next
// sibling and the name alone cost about 30 instructions a node) and type 2
// reads a field.
void AddTypeZeroRows(TableBuilder &table, const PeakMemory &peaks, const std::string &strFile,
                     const std::string &strChildren) {
  if (!table.HasCase(CaseName(work::kOpenFile, side::kTypeZero, Full(Shape::kRecords)))) return;
  static const Target openTarget{0.20, false}, memoryTarget{0.6, false}, saveTarget{0.35, false};
  const Targets exceptAscii = Targets::ByShape(&openTarget, &openTarget, nullptr);
  const Targets memoryExceptAscii = Targets::ByShape(&memoryTarget, &memoryTarget, nullptr);
  table.CompareCases("type 0: `OpenFile` of the " + strFile +
                         " file, vs xmlParseFile (goal <= 0.20 on ASCII text too, out of reach: "
                         "pugixml's own `load_file` costs twice that there)",
                     work::kOpenFile, side::kTypeZero, work::kOpenFile, side::kLibxml2, exceptAscii);
  auto peakRow = [&](const std::string &strLabel, const char *other, const Targets &targets) {
    double mine[kShapeCount], theirs[kShapeCount];
    for (Shape eShape : kShapes) {
      mine[ShapeIndex(eShape)] =
          AboveBaseline(peaks, eShape, &PeakMemory::OfShape::Sides, side::kTypeZero);
      theirs[ShapeIndex(eShape)] = AboveBaseline(peaks, eShape, &PeakMemory::OfShape::Sides, other);
    }
    table.AddMeasured(strLabel, targets.Text(), mine, theirs, targets, false, ShownBytes);
  };
  peakRow("type 0: peak memory after `OpenFile` of the " + strFile +
              " file, vs type 2 (goal <= 0.6 on ASCII text too, out of reach: pugixml alone, "
              "keeping what type 0 keeps, holds 0.61 there)",
          side::kLibrary, memoryExceptAscii);
  peakRow("  the same, vs pugixml `load_file` keeping blank text, comments and processing "
          "instructions",
          side::kPugixmlAsTypeZero, nullptr);
  table.CompareCases("type 0: `Save` of the " + strFile +
                         " document (crash-safe, flushed), vs xmlSaveFormatFile (goal <= 0.35)",
                     work::kSave, side::kTypeZero, work::kSave, side::kLibxml2, &saveTarget);
  table.CompareCases("type 0: `GetElementText` by slash path, last of " + strChildren +
                         ", vs type 2 (goal <= 0.5)",
                     work::kSlashWide, side::kTypeZero, work::kSlashWide, side::kLibrary, nullptr);
  table.CompareCases("type 0: `ReadElementList` of " + strChildren + ", vs type 2 (goal <= 0.5)",
                     work::kReadElementList, side::kTypeZero, work::kReadElementList,
                     side::kLibrary, nullptr);
}

// Peak memory of streaming a generated document through a pipe, judged
// against a fixed bound; libxml2's own streaming beside it.
void AddPipePeakRow(TableBuilder &table, const PeakMemory &peaks, const std::string &strLabel,
                    PeakSides work, const char *mineSide) {
  double mine[kShapeCount], theirs[kShapeCount];
  for (Shape eShape : kShapes) {
    mine[ShapeIndex(eShape)] = AboveBaseline(peaks, eShape, work, mineSide);
    theirs[ShapeIndex(eShape)] = AboveBaseline(peaks, eShape, work, side::kLibxml2);
  }
  static const Target limit{16e6, true};
  table.AddMeasured(strLabel, "< 16 MB", mine, theirs, &limit, true, ShownBytes);
}

void AddStreamPeakRow(TableBuilder &table, const PeakMemory &peaks) {
  AddPipePeakRow(table, peaks,
                 "peak memory above a process that does nothing, streaming a " +
                     Megabytes(static_cast<double>(peaks.cbStream)) +
                     " generated document through a pipe, counting handler, vs libxml2 SAX1",
                 &PeakMemory::OfShape::StreamSides, side::kLibrary);
}

// A row against a peer, left out when the peer is not installed.
void AddPeerRow(TableBuilder &table, const std::string &strLabel, const char *work,
                const char *peer, const Targets &targets = nullptr) {
  if (table.HasCase(CaseName(work, peer, Full(Shape::kRecords))))
    table.Compare(strLabel, work, peer, targets);
}

// The modern layer against the classic call it wraps, one row per family.
void AddModernRows(TableBuilder &table, const std::string &strFile, const std::string &strChildren) {
  static const Target layerTarget{1.05, false};
  auto row = [&](const std::string &strLabel, const char *work, const char *modernSide,
                 const char *classicWork) {
    table.CompareCases("ornxml: " + strLabel, work, modernSide, classicWork, side::kLibrary,
                       &layerTarget);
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
// query beside the peers that have one (on records only: the query
// addresses their elements).
void AddReaderRows(TableBuilder &table, const PeakMemory &peaks, const std::string &strFile,
                   const std::string &strQueryFile) {
  static const Target readerTarget{1.10, false};
  table.CompareCases("ornxml: `Reader` walk of the " + strFile +
                         " file, names and texts as std::string, vs xmlTextReader alone",
                     work::kPullRead, side::kModern, work::kPullRead, side::kLibxml2, &readerTarget);
  AddPipePeakRow(table, peaks,
                 "ornxml: peak memory above a process that does nothing, `Reader` walk of a " +
                     Megabytes(static_cast<double>(peaks.cbPullRead)) +
                     " generated document through a pipe, vs xmlTextReader alone",
                 &PeakMemory::OfShape::PullReadSides, side::kModern);
  for (const auto &[peer, label] :
       {std::pair<const char *, const char *>{side::kPugixml, "pugixml `load_file` + `xpath_query`"},
        {side::kLibxmlpp, "libxml++ `DomParser` + `find`"}}) {
    if (table.HasCase(CaseName(work::kCompiledQuery, peer, kRecordsFull)))
      table.CompareCases("ornxml: `Document::open` + compiled `XPath` of the " + strQueryFile +
                             " file, vs " + label,
                         work::kCompiledQuery, side::kModern, work::kCompiledQuery, peer, nullptr);
  }
}

// The modern layer's tree against libxml2's own calls on the same tree.
// It reads no document, so building runs once, in the records' column.
void AddTreeRows(TableBuilder &table, const std::string &strBuilt, const std::string &strLarge) {
  static const Target buildTarget{1.15, false}, walkTarget{1.2, false};
  auto row = [&](const std::string &strLabel, const char *work, const Target *pTarget) {
    table.CompareCases("ornxml: " + strLabel, work, side::kModern, work, side::kLibxml2, pTarget);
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

// The row's verdict over its shapes: met when every judged shape met it.
std::string Verdict(const Row &row) {
  std::string missed, notRun;
  bool bJudged = false, bContext = false;
  for (Shape eShape : kShapes) {
    const Cell &cell = row.cells[ShapeIndex(eShape)];
    const std::string name = ShapeName(eShape);
    if (cell.eVerdict == Cell::kMissed) missed += (missed.empty() ? "" : ", ") + name;
    if (cell.eVerdict == Cell::kNotRun) notRun += (notRun.empty() ? "" : ", ") + name;
    bJudged = bJudged || cell.eVerdict == Cell::kMet || cell.eVerdict == Cell::kMissed;
    bContext = bContext || cell.eVerdict == Cell::kContext;
  }
  if (!missed.empty()) return "missed on " + missed;
  if (!notRun.empty()) return "not run on " + notRun;
  return bJudged ? "met" : bContext ? "context" : "-";
}

void PrintRows(std::ostream &out, const std::vector<Row> &rows) {
  out << "| work | target";
  for (Shape eShape : kShapes) out << " | " << ShapeTitle(eShape);
  out << " | result |\n|---|---";
  for (size_t i = 0; i < kShapeCount; ++i) out << "|---:";
  out << "|---|\n";
  for (const Row &row : rows) {
    out << "| " << row.work << " | " << row.target;
    for (const Cell &cell : row.cells) out << " | " << cell.text;
    out << " | " << Verdict(row) << " |\n";
  }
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
    result.CpuMilliseconds.push_back(run.GetAdjustedCPUTime());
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
  const InputSet &full = inputs.Set(Full(Shape::kRecords));
  const InputSet &tenth = inputs.Set({Shape::kRecords, InputSize::kTenth});
  const std::string file = Megabytes(FileBytes(full.Document.strPath));
  const std::string smallFile = Megabytes(FileBytes(tenth.Document.strPath));
  const std::string children = std::to_string(full.cWideChildren) + " children";
  const std::string levels = std::to_string(full.cDeepLevels) + " levels down";
  const Target openTarget{0.85, false}, memoryTarget{1.10, false}, streamTarget{1.25, false},
      aheadTarget{1.0, true}, slashTarget{2.0, false}, xpathTarget{1.10, false},
      deepXPathTarget{1.05, false}, listTarget{0.35, false}, saveTarget{1.25, false},
      growthTarget{1.2, false};

  TableBuilder table(results, counts);
  // The tree's saving over xmlParseFile is libxml2's own dictionary and
  // compact text nodes, which save little where the tree is mostly text; on
  // non-ASCII text libxml2 reads a character at a time, which Xerces-C does
  // not: there the peers' rows are context.
  const Target notDearerTarget{1.0, false};
  const Targets openTargets = Targets::ByShape(&openTarget, &notDearerTarget, &notDearerTarget);
  const Targets aheadExceptNonAscii = Targets::ByShape(&aheadTarget, nullptr, &aheadTarget);
  table.Compare("`OpenFile` of the " + file + " file, vs xmlParseFile", work::kOpenFile,
                side::kLibxml2, openTargets);
  AddPeerRow(table, "  the same, vs pugixml `load_file`", work::kOpenFile, side::kPugixml);
  AddPeerRow(table, "  the same, vs Xerces-C DOM parse", work::kOpenFile, side::kXerces,
             aheadExceptNonAscii);
  table.Compare("`ParseMemory` of the " + file + " document as wide text, vs xmlReadMemory of UTF-8",
                work::kParseMemory, side::kLibxml2, &memoryTarget);
  AddPeerRow(table, "  the same, vs pugixml `load_buffer` of UTF-16", work::kParseMemory,
             side::kPugixml);
  AddPeerRow(table, "  the same, vs Xerces-C DOM parse of UTF-16", work::kParseMemory,
             side::kXerces, aheadExceptNonAscii);
  table.Compare("streaming `OpenFile` of the " + file + " file, counting handler, vs libxml2 SAX1",
                work::kStream, side::kLibxml2, &streamTarget);
  table.Compare("  the same, vs libxml2 SAX1 converting every name, value and text to UTF-16",
                work::kStream, side::kLibxml2Utf16, &aheadTarget);
  AddPeerRow(table, "  the same, vs Xerces-C SAX2 (UTF-16)", work::kStream, side::kXerces,
             aheadExceptNonAscii);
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
  AddTypeZeroRows(table, peaks, file, children);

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

  // The second thread's own allocator set-up, a fixed cost, is 2% of the
  // smallest document (ASCII text, 38 M instructions); a lock would cost more.
  const Target perDocumentTarget{1.03, false}, processorTimeTarget{1.5, false};
  table.Scaling("two `OpenFile` of the " + file +
                    " file at once on two threads, two objects, vs one on one thread",
                work::kThreadedOpenFile, side::kOneThread, side::kTwoThreads, perDocumentTarget,
                processorTimeTarget);
  AddStreamPeakRow(table, peaks);

  AddModernRows(table, file, children);
  AddReaderRows(table, peaks, file, Megabytes(FileBytes(full.Large.strPath)));
  AddTreeRows(table, std::to_string(full.cBuiltElements), Megabytes(FileBytes(full.Large.strPath)));

  table.CompareCases("`OpenFile` of the " + smallFile + " file with a file trace sink, vs no sink",
                     work::kTracedOpenFile, side::kLibrary, work::kOpenFile, side::kLibrary,
                     nullptr, InputSize::kTenth);
  table.CompareCases("`GetElementText` by slash path, " + levels +
                         ", with a file trace sink, vs no sink",
                     work::kTracedSlashDeep, side::kLibrary, work::kSlashDeep, side::kLibrary,
                     nullptr);
  PrintRows(out, table.Rows());
  return table.Outcome();
}
