// Peak memory of one piece of work, measured in a child process of its own.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "DocumentGenerator.h"

struct PeakCase {
  std::string strSide;
  std::function<bool()> Work;  // true when the work succeeded
};

// The child's maximum resident size in KiB, or -1 when the work failed.
// The child starts from a copy of this process, so call it while this
// process is small.
long PeakResidentKib(const std::function<bool()> &Work);

// Each side's work of opening the file into a tree, kept until the child ends.
PeakCase LibraryPeakCase(const std::string &strPath);
// The type-0 engine's OpenFile, where its module is built (else none).
std::vector<PeakCase> TypeZeroPeakCases(const std::string &strPath);
PeakCase ReferencePeakCase(const std::string &strPath);
std::vector<PeakCase> PeerPeakCases(const std::string &strPath);

// Each side's streaming of a generated document of the shape, of cbDocument
// bytes, that reaches it through a pipe, never stored whole.
PeakCase LibraryStreamPeakCase(Shape eShape, size_t cbDocument);
PeakCase ReferenceStreamPeakCase(Shape eShape, size_t cbDocument);
// The modern pull reader's walk of such a document, and xmlTextReader's.
PeakCase ReaderPeakCase(Shape eShape, size_t cbDocument);
PeakCase XmlTextReaderPeakCase(Shape eShape, size_t cbDocument);
