// The same bytes streamed into a UTF-8 and a UTF-16 handler, as a text and
// as a file: both forms get the same events with the same texts and end the
// same way (the same ParseError, or none).
#include "../FuzzSupport.h"
#include "ornxml.hpp"

namespace {

// Records every event, its texts in UTF-8, and how the parse ended.
template <typename S>
class Recorder : public ornxml::BasicHandler<S> {
 public:
  using View = typename ornxml::BasicHandler<S>::View;
  std::string events;

  void start_document() override { events += "start document\n"; }
  void end_document() override { events += "end document\n"; }
  void start_element(View name, const typename ornxml::BasicHandler<S>::Attributes &attributes) override {
    Add("start ", name);
    for (const auto &attribute : attributes) {
      Add(" attribute ", attribute.name);
      Add(" = ", attribute.value);
    }
  }
  void end_element(View name) override { Add("end ", name); }
  void characters(View text) override { Add("characters ", text); }
  void comment(View text) override { Add("comment ", text); }
  void cdata(View text) override { Add("cdata ", text); }
  void warning(const ornxml::Diagnostic &diagnostic) override {
    RequireUtf8(diagnostic.message);
    events += "warning " + diagnostic.to_string() + "\n";
  }

  // Runs the parse and records how it ended.
  template <typename Parse>
  std::string Run(Parse parse) {
    try {
      parse(*this);
    } catch (const ornxml::ParseError &error) {
      for (const ornxml::Diagnostic &diagnostic : error.diagnostics()) {
        RequireUtf8(diagnostic.message);
        events += "error " + diagnostic.to_string() + "\n";
      }
    }
    return events;
  }

 private:
  static void RequireUtf8(const std::string &text) { Require(WellFormedUtf8(text) == text); }
  void Add(const char *what, View text) {
    const std::string utf8 = ornxml::TextView(text).utf8();
    RequireUtf8(utf8);
    events += what + utf8 + "\n";
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  static const ScratchFile scratch("streamed.xml");
  const std::filesystem::path file = scratch.FilePath();
  const std::string_view bytes(reinterpret_cast<const char *>(data), size);
  const std::u16string text = ornxml::TextView(bytes).utf16();
  Require(Recorder<std::string>().Run([&](ornxml::Handler &h) { ornxml::parse_text(bytes, h); }) ==
          Recorder<std::u16string>().Run([&](ornxml::Handler16 &h) { ornxml::parse_text(text, h); }));
  WriteWholeFile(file, data, size);
  Require(Recorder<std::string>().Run([&](ornxml::Handler &h) { ornxml::parse_file(file, h); }) ==
          Recorder<std::u16string>().Run([&](ornxml::Handler16 &h) { ornxml::parse_file(file, h); }));
  return 0;
}
