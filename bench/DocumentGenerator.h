// The generated documents the benchmarks read, each in three shapes: records
// (config-like settings, short texts, many attributes), text (long paragraphs,
// a third of the words not ASCII) and the same text in ASCII. Every document
// is deterministic, so that every run reads the same bytes.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

enum class Shape { kRecords, kText, kAsciiText };
constexpr Shape kShapes[] = {Shape::kRecords, Shape::kText, Shape::kAsciiText};

// The shape's name in case names ("records", "text", "ascii-text").
const char *ShapeName(Shape eShape);
// The shape's heading in the comparison table.
const char *ShapeTitle(Shape eShape);

// The main document of the shape, until the text reaches cbTarget bytes.
// Records: sections of settings with attributes, text (about one text in
// eight is not ASCII), comments and empty elements. Text: chapters of
// paragraphs of words, a third of them non-ASCII (in the ASCII twin, each
// such word spelled in ASCII).
std::string MakeDocument(Shape eShape, size_t cbTarget);

// The same document handed to write piece by piece (a few kB at a time), so
// that a document of any size can be produced in little memory. Stops early,
// returning false, when write returns false.
bool WriteDocument(Shape eShape, size_t cbTarget,
                   const std::function<bool(const std::string &)> &write);

// The root element Wide holding cChildren elements Item1 ... ItemN, each with
// three attributes and the text WideItemText(eShape, n).
std::string MakeWideDocument(Shape eShape, size_t cChildren);
std::string WideItemText(Shape eShape, size_t uItem);

// cLevels nested elements Node, each holding a Note before the next level;
// the innermost Node holds a Note and the text InnermostText(eShape) on a
// line of its own.
std::string MakeDeepDocument(Shape eShape, size_t cLevels);
std::string InnermostText(Shape eShape);
