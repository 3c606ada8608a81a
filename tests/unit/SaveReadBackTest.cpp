// A save never puts a file that cannot be read in place of the target:
// documents that libxml2 would write unreadably are either written in a
// readable form or refused, leaving the previous file as it was.
#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <libxml/valid.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "EngineProbe.h"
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

// True when libxml2 itself keeps the declared default of the attribute, as
// newer releases do even where it fails its type.
bool Libxml2KeepsDefault(const std::string &text, const char *strElement, const char *strAttribute) {
  QuietLibxmlErrors quiet;
  const std::unique_ptr<xmlDoc, decltype(&xmlFreeDoc)> document(
      xmlReadMemory(text.data(), static_cast<int>(text.size()), nullptr, nullptr, 0), xmlFreeDoc);
  if (!document || document->intSubset == nullptr) return false;
  const xmlAttributePtr pDeclaration = xmlGetDtdAttrDesc(
      document->intSubset, BAD_CAST strElement, BAD_CAST strAttribute);
  return pDeclaration != nullptr && pDeclaration->defaultValue != nullptr;
}

// A libxml2 that drops a default that fails its attribute type has the
// declaration written as #IMPLIED instead of without any default; one that
// keeps it has it written as declared. Either way the file reads back, on
// both engines, with the attribute the element wrote.
class SaveReadBackOnEachEngine : public EngineTest {};
ORNXML_ON_EVERY_ENGINE(SaveReadBackOnEachEngine);

TEST_P(SaveReadBackOnEachEngine, DroppedAttributeDefaultIsWrittenImplied) {
  QuietLibxmlErrors quiet;
  const std::string text =
      "<!DOCTYPE foo [\n<!ELEMENT foo EMPTY>\n<!ATTLIST foo a NMTOKEN \"34+\">\n]>\n<foo a=\"34\"/>";
  EngineProbe probe(GetParam());
  ASSERT_TRUE(probe.Parse(std::u16string(text.begin(), text.end())));
  const std::string saved = probe.Saved();
  const char *strWritten = Libxml2KeepsDefault(text, "foo", "a")
                               ? "<!ATTLIST foo a NMTOKEN \"34+\">"
                               : "<!ATTLIST foo a NMTOKEN #IMPLIED>";
  EXPECT_NE(saved.find(strWritten), std::string::npos) << saved;
  TempDir dir;
  WriteFile(dir.File("out.xml"), saved);
  EngineProbe reopened(GetParam());
  ASSERT_TRUE(reopened->OpenFile(dir.WideFile("out.xml").c_str()));
  COrnString strValue;
  EXPECT_TRUE(reopened->ReadAttribut(u"foo", u"a", strValue));
  EXPECT_EQ(strValue, COrnString(u"34"));
}

}  // namespace

#ifdef ORNXML_HAVE_PUGIXML_ENGINE
namespace {

// Runs of plain characters of every length from 1 to 40 between escapes, in
// text and in an attribute value: the writer copies short and long pieces
// in different ways.
std::u16string RunsOfEveryLength() {
  std::u16string runs;
  for (size_t cRun = 1; cRun <= 40; ++cRun) runs += std::u16string(cRun, static_cast<char16_t>(u'a' + cRun % 26)) + u"&lt;";
  return u"<r a=\"" + runs + u"\">" + runs + u"</r>";
}

// Type 0 writes a UTF-8 document itself; the bytes are those type 2 writes:
// its escapes in text and attributes, namespace declarations first, empty
// elements and split CDATA sections, prolog nodes on lines of their own.
TEST(SaveReadBack, TypeZeroWritesTheBytesTypeTwoWrites) {
  QuietLibxmlErrors quiet;
  const std::u16string kDeclaration = u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
  const std::vector<std::u16string> documents = {
      u"<r a=\"&lt;&amp;&gt;&quot;'&#9;&#10;&#13;\">&lt;&amp;&gt;\"'&#13;\tz</r>",
      u"<r b=\"1\" xmlns:p=\"urn:p\" p:c=\"2\" xmlns=\"urn:d\"><p:e/><e></e><f> </f></r>",
      u"<!--c--><?pi data?><r><![CDATA[a]]]]><![CDATA[>b]]><![CDATA[]]><?p?><!---->\u00e9\u20ac</r>"
      u"<!--after-->",
      u"<!DOCTYPE r [<!ELEMENT r (#PCDATA)><!ATTLIST r a CDATA \"d\">]><r>x</r>",
      u"<r xmlns:xmlns=\"urn:x\" a=\"1\"/>",  // libxml2 drops the forbidden declaration
      u"<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Strict//EN\" \"x.dtd\">"
      u"<html xmlns=\"http://www.w3.org/1999/xhtml\"><br/><p></p></html>",  // XHTML's forms
      RunsOfEveryLength(),
  };
  for (const std::u16string &document : documents) {
    SCOPED_TRACE(std::string(document.begin(), document.end()));
    EngineProbe libxml2(XML_TYPE_LIBXML), pugixml(XML_TYPE_MSXML);
    ASSERT_TRUE(libxml2.Parse(kDeclaration + document));
    ASSERT_TRUE(pugixml.Parse(kDeclaration + document));
    const std::string written = libxml2.Saved();
    EXPECT_NE(written, "");
    EXPECT_EQ(pugixml.Saved(), written);
  }
}

// What pugixml reads and XML forbids is never written: the save is refused.
TEST(SaveReadBack, TypeZeroNeverWritesWhatXmlForbids) {
  const std::vector<std::u16string> documents = {
      u"<r a=\"1\" a=\"2\"/>",
      u"<r><!-- a -- b --></r>",
      u"<r>\u0001</r>",
      u"<r \u00d7=\"1\"/>",
  };
  for (const std::u16string &document : documents) {
    SCOPED_TRACE(std::string(document.begin(), document.end()));
    EngineProbe pugixml(XML_TYPE_MSXML);
    if (!pugixml.Parse(u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>" + document)) continue;
    EXPECT_EQ(pugixml.Saved(), "");
  }
}

}  // namespace
#endif
