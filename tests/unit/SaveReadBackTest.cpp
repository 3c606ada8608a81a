// A save never puts a file that cannot be read in place of the target:
// documents that libxml2 would write unreadably are either written in a
// readable form or refused, leaving the previous file as it was.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "LogCapture.h"
#include "OrnXml.h"
#include "QuietLibxmlErrors.h"
#include "TempDir.h"
#include "XmlObject.h"

namespace {

BOOL Parse(iCOrnXml &xml, std::u16string text) {
  return xml.ParseMemory(text.data(), static_cast<int>(text.size()));
}

size_t FilesIn(const std::string &directory) {
  size_t count = 0;
  for ([[maybe_unused]] const auto &entry : std::filesystem::directory_iterator(directory)) ++count;
  return count;
}

struct UnwritableCase {
  const char *strName;
  std::u16string strText;
};

// A name character that the declared encoding lacks would be written as a
// character reference; declarations that came from a parameter entity would
// be written expanded, leaving a reference to an undeclared entity.
const std::vector<UnwritableCase> kUnwritable = {
    {"name outside the declared encoding",
     u"<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<egg\u017F a=\"1\"/>"},
    {"parameter entity declarations",
     u"<!DOCTYPE foo [\n<!ENTITY % pe \"<!ENTITY ent1 'text'>\">\n%pe;\n"
     u"<!ELEMENT foo ANY>\n]>\n<foo>&ent2;</foo>"},
};

TEST(SaveReadBack, UnreadableResultIsRefusedAndTheOldFileKept) {
  QuietLibxmlErrors quiet;
  TempDir dir;
  const std::string previous = "<previous>content</previous>";
  for (const UnwritableCase &testCase : kUnwritable) {
    SCOPED_TRACE(testCase.strName);
    WriteFile(dir.File("target.xml"), previous);
    XmlObject xml(GetOrnXmlInterface());
    ASSERT_TRUE(Parse(*xml, testCase.strText));
    const std::u16string target = dir.WideFile("target.xml");
    LogCapture log;
    EXPECT_FALSE(xml->SaveAs(target.c_str()));
    EXPECT_EQ(log.Entries(),
              (std::vector<LogEntry>{
                  Enter(u"BOOL COrnXml::SaveAs(LPCTSTR strFileName = " + target + u")"),
                  Error(u"COrnXml::SaveAs xmlSaveFormatFile FAILED"),
                  Exit(u"BOOL COrnXml::SaveAs(...)")}));
    EXPECT_EQ(ReadFile(dir.File("target.xml")), previous);
    EXPECT_EQ(FilesIn(dir.Path()), 1u) << "a temporary file was left";
  }
}

// The same character outside a name is written as a reference and reads back.
TEST(SaveReadBack, CharacterOutsideTheEncodingInTextIsWrittenAsReference) {
  TempDir dir;
  XmlObject xml(GetOrnXmlInterface());
  ASSERT_TRUE(Parse(*xml, u"<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n"
                          u"<egg a=\"\u017F\">\u017F</egg>"));
  ASSERT_TRUE(xml->SaveAs(dir.WideFile("out.xml").c_str()));
  EXPECT_NE(ReadFile(dir.File("out.xml")).find("&#383;"), std::string::npos);
  EXPECT_TRUE(xml->OpenFile(dir.WideFile("out.xml").c_str()));
}

// libxml2 drops a default that fails its attribute type; the declaration is
// written as #IMPLIED instead of without any default.
TEST(SaveReadBack, DroppedAttributeDefaultIsWrittenImplied) {
  TempDir dir;
  XmlObject xml(GetOrnXmlInterface());
  QuietLibxmlErrors quiet;
  ASSERT_TRUE(Parse(*xml,
                    u"<!DOCTYPE foo [\n<!ELEMENT foo EMPTY>\n"
                    u"<!ATTLIST foo a NMTOKEN \"34+\">\n]>\n<foo a=\"34\"/>"));
  ASSERT_TRUE(xml->SaveAs(dir.WideFile("out.xml").c_str()));
  EXPECT_NE(ReadFile(dir.File("out.xml")).find("<!ATTLIST foo a NMTOKEN #IMPLIED>"),
            std::string::npos)
      << ReadFile(dir.File("out.xml"));
  EXPECT_TRUE(xml->OpenFile(dir.WideFile("out.xml").c_str()));
}

}  // namespace
