// ornxml_bench_document BYTES FILE: writes the generated document of records
// of about BYTES bytes to FILE, for bench/tool-vs-xmlstarlet.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "DocumentGenerator.h"

int main(int argc, char **argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: ornxml_bench_document BYTES FILE\n");
    return 2;
  }
  FILE *file = std::fopen(argv[2], "wb");
  if (file == nullptr) {
    std::perror(argv[2]);
    return 1;
  }
  const bool bWritten = WriteDocument(Shape::kRecords, std::strtoull(argv[1], nullptr, 10), [file](const std::string &text) {
    return std::fwrite(text.data(), 1, text.size(), file) == text.size();
  });
  return std::fclose(file) == 0 && bWritten ? 0 : 1;
}
