// The modern C++ layer (namespace ornxml) on the same work as the classic
// calls it wraps: UTF-8 paths and results, the common case on Linux, except
// where a case names UTF-16. The comparison table sets each against its
// classic call.
#include <filesystem>
#include <string>

#include "BenchCases.h"
#include "ornxml.hpp"

namespace {

using ornxml::Document;

// Converts UTF-16 data to UTF-8 through the layer's own conversion. Every caller here does this
// before its measured loop.
std::string Utf8(std::u16string_view text) { return ornxml::to_text<std::string>(text); }

// Runs body, turning an exception of the layer into a failed run.
template <typename Body>
void Guarded(benchmark::State &state, Body body) {
  // An exception anywhere in body, set-up included, fails the case through SkipWithError. A
  // Measured loop left this way still runs Measured's destructor.
  try {
    body();
  } catch (const std::exception &error) {
    state.SkipWithError(error.what());
  }
}

bool FoundText(benchmark::State &state, const std::optional<std::string> &text,
               const std::string &expected) {
  // The && keeps *text from being read when nothing was found.
  return Check(state, text.has_value(), "the element was not found") &&
         Check(state, *text == expected, "another text was found");
}

// Reads the text at address into a std::string, over and over.
void ReadLoop(benchmark::State &state, const InputFile &file, const std::string &path,
              const std::uint32_t *pIndex, const std::string &expected) {
  Guarded(state, [&] {
    const Document document = Document::open(file.strPath);
    for (auto _ : Measured(state)) {
      // The address is built inside the loop, so each iteration pays for making it: through
      // ornxml::at when an index is given, otherwise from the path alone.
      const ornxml::Address address = pIndex ? ornxml::at(path, *pIndex) : ornxml::Address(path);
      const std::optional<std::string> text = document.text(address);
      if (!FoundText(state, text, expected)) break;
      benchmark::DoNotOptimize(text);
    }
  });
}

// Counts the events like the classic counting handler; texts in S.
template <typename S>
class CountingHandler : public ornxml::BasicHandler<S> {
 public:
  using typename ornxml::BasicHandler<S>::View;
  using typename ornxml::BasicHandler<S>::Attributes;
  // Unlike the classic handler it has no error count, and it frees nothing, since start_element
  // receives its attributes by const reference.
  size_t m_cElements = 0, m_cEvents = 0;

  void start_document() override { ++m_cEvents; }
  void end_document() override { ++m_cEvents; }
  void start_element(View, const Attributes &) override {
    ++m_cElements;
    ++m_cEvents;
  }
  void end_element(View) override { ++m_cEvents; }
  void characters(View) override { ++m_cEvents; }
  void comment(View) override { ++m_cEvents; }
  void cdata(View) override { ++m_cEvents; }
  void warning(const ornxml::Diagnostic &) override { ++m_cEvents; }
};

// S sets the string type of the handler's texts: std::string for the UTF-8 stream case and
// std::u16string for the UTF-16 one.
template <typename S>
void StreamLoop(benchmark::State &state, const InputFile &file) {
  const size_t cExpected = CountElementsWithLibxml2(file.strPath);
  const std::filesystem::path path(file.strPath);
  Guarded(state, [&] {
    for (auto _ : Measured(state)) {
      // A fresh handler per pass, so the element count starts at zero.
      CountingHandler<S> handler;
      ornxml::parse_file(path, handler);
      if (!Check(state, handler.m_cElements == cExpected, "the handler missed start tags")) break;
    }
  });
}

// Visits every node below top through handles, in one loop over its
// descendants, as the pointer walk of the reference does.
size_t WalkHandles(const ornxml::Node &top, size_t &cbSeen) {
  // Counts every descendant and adds up the byte lengths of element names and of other nodes'
  // values, so each visited node's data is actually read.
  size_t cNodes = 0;
  for (const ornxml::Node &node : top.descendants()) {
    ++cNodes;
    if (node.kind() == ornxml::NodeKind::Element)
      cbSeen += node.name<std::string_view>().size();
    else
      cbSeen += node.value<std::string_view>().size();
  }
  return cNodes;
}

void RegisterTreeCases(BenchInputs &inputs, const RunMode &mode) {
  // Each iteration builds a new tree from values made beforehand: one item element per id, with id
  // and name attributes. The check reads back the last item's id.
  RegisterCaseFor(kRecordsFull, work::kBuild, side::kModern, mode, [&inputs](benchmark::State &state, InputKey e) {
    const BuildValues values = MakeBuildValues(inputs.Set(e).cBuiltElements);
    Guarded(state, [&] {
      for (auto _ : Measured(state)) {
        const Document document = Document::create("items");
        const ornxml::Element root = document.root();
        for (size_t i = 0; i < values.ids.size(); ++i) {
          const ornxml::Element item = root.append_element("item");
          item.set_attribute("id", values.ids[i]);
          item.set_attribute("name", values.names[i]);
        }
        if (!Check(state, root.last_element_child()->attribute("id") == values.ids.back(),
                   "the tree lacks elements"))
          break;
      }
    });
  });

  RegisterCaseAt(InputSize::kFull, work::kWalk, side::kModern, mode, [&inputs](benchmark::State &state, InputKey e) {
    const std::filesystem::path path(inputs.Set(e).Large.strPath);
    // The reference node count comes from libxml2, taken once before the document is opened.
    const size_t cExpected = CountNodesWithLibxml2(path.string());
    Guarded(state, [&] {
      const Document document = Document::open(path);
      for (auto _ : Measured(state)) {
        size_t cbSeen = 0;
        const size_t cNodes = WalkHandles(document.root(), cbSeen);
        benchmark::DoNotOptimize(cbSeen);
        // A walk that visits another number of nodes than libxml2 counted fails the run.
        if (!Check(state, cNodes == cExpected, "the walk missed nodes")) break;
      }
    });
  });
}

}  // namespace

void RegisterModernCases(BenchInputs &inputs, const RunMode &mode) {
  const char *modern = side::kModern;
  const InputSize full = InputSize::kFull;
  RegisterTreeCases(inputs, mode);
  // Opens and drops the document in each iteration, so the Document's destruction at the end of
  // the loop body is part of the measured work.
  RegisterCaseAt(full, work::kOpenFile, modern, mode, [&inputs](benchmark::State &state, InputKey e) {
    const std::filesystem::path path(inputs.Set(e).Document.strPath);
    Guarded(state, [&] {
      for (auto _ : Measured(state)) {
        const Document document = Document::open(path);
        if (!Check(state, document.is_open(), "the document is not open")) break;
      }
    });
  });

  RegisterCaseAt(full, work::kSlashWide, modern, mode, [&inputs](benchmark::State &state, InputKey e) {
    const InputSet &set = inputs.Set(e);
    ReadLoop(state, set.Wide, set.strWideLastPath, nullptr, Utf8(set.wWideLastText));
  });

  RegisterCaseAt(full, work::kXPathWide, modern, mode, [&inputs](benchmark::State &state, InputKey e) {
    const InputSet &set = inputs.Set(e);
    const std::uint32_t index = set.dwWideIndex;
    ReadLoop(state, set.Wide, Utf8(set.wWideXPath), &index, Utf8(set.wWideLastText));
  });

  RegisterCaseAt(full, work::kSetText, modern, mode, [&inputs](benchmark::State &state, InputKey e) {
    const InputSet &set = inputs.Set(e);
    // The changed text is converted to UTF-8 once, outside the loop.
    const std::string text = Utf8(kChangedText);
    Guarded(state, [&] {
      Document document = Document::open(set.Wide.strPath);
      // Has the same shape as the classic set-text case: a failed write returns before the final
      // read-back.
      for (auto _ : Measured(state))
        if (!Check(state, document.set_text(ornxml::Address(set.strWideLastPath), text),
                   "set_text found no element"))
          return;
      FoundText(state, document.text(ornxml::Address(set.strWideLastPath)), text);
    });
  });

  RegisterCaseAt(full, work::kSave, modern, mode, [&inputs](benchmark::State &state, InputKey e) {
    const InputSet &set = inputs.Set(e);
    ResetSaveTarget(set);
    Guarded(state, [&] {
      const Document document = Document::open(set.SaveTarget.strPath);
      // No result is checked here, so a failed save can only stop the run through an exception
      // that Guarded catches.
      for (auto _ : Measured(state)) document.save();
    });
  });

  RegisterCaseAt(full, work::kQuery, modern, mode, [&inputs](benchmark::State &state, InputKey e) {
    const InputSet &set = inputs.Set(e);
    const std::string expected = Utf8(set.wWideLastText);
    Guarded(state, [&] {
      const Document document = Document::open(set.Wide.strPath);
      for (auto _ : Measured(state)) {
        // The expression must match exactly one element, and its text must be the last wide text.
        const std::vector<ornxml::Element> found = document.select(set.strWideExpression);
        if (!Check(state, found.size() == 1, "the query found another number of elements") ||
            !Check(state, found.front().text() == expected, "the query found another text"))
          break;
      }
    });
  });

  RegisterCaseAt(full, work::kStream, modern, mode, [&inputs](benchmark::State &state, InputKey e) {
    StreamLoop<std::string>(state, inputs.Set(e).Document);
  });
  // Runs the same stream loop with UTF-16 texts, under a side label of its own.
  RegisterCaseAt(full, work::kStream, side::kModernUtf16, mode,
                 [&inputs](benchmark::State &state, InputKey e) {
                   StreamLoop<std::u16string>(state, inputs.Set(e).Document);
                 });
}
