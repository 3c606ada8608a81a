// Where the pugixml engine (type 0) and the libxml2 engine (type 2) answer
// differently, each case with what both engines do: the table of
// differences in the README, pinned.
#include <gtest/gtest.h>

#include <string>

#include "EngineProbe.h"
#include "QuietLibxmlErrors.h"
#include "TreeFixture.h"

#ifdef ORNXML_HAVE_PUGIXML_ENGINE

namespace {

std::u16string TextAt(iCOrnXml &xml, LPCTSTR strPath) {
  COrnString strText(u"(not read)");
  xml.GetElementText(strPath, strText);
  return std::u16string(static_cast<LPCTSTR>(strText));
}

bool Contains(const std::string &text, const std::string &part) {
  return text.find(part) != std::string::npos;
}

// An object of each engine, side by side.
class EngineDifferences : public ::testing::Test {
 protected:
  // True when both engines read the document.
  bool BothParse(const std::u16string &document) {
    const bool bLibxml2 = libxml2.Parse(document) != FALSE;
    return pugixml.Parse(document) && bLibxml2;
  }

  EngineProbe libxml2{XML_TYPE_LIBXML};
  EngineProbe pugixml{XML_TYPE_MSXML};
};

// Both read what a declared entity stands for; type 2 keeps the reference in
// the file it writes, type 0 writes the replacement text.
TEST_F(EngineDifferences, DeclaredEntitiesAreWrittenExpandedByTypeZero) {
  const std::u16string document =
      u"<!DOCTYPE r [<!ENTITY co \"ACME\">]><r a=\"&co;!\">x &co; y</r>";
  ASSERT_TRUE(BothParse(document));
  for (EngineProbe *probe : {&libxml2, &pugixml}) {
    EXPECT_EQ(TextAt(**probe, u"r"), u"x ACME y");
    COrnString strValue;
    EXPECT_TRUE((*probe)->ReadAttribut(u"r", u"a", strValue));
    EXPECT_EQ(strValue, COrnString(u"ACME!"));
    EXPECT_TRUE((*probe)->SetElementText(u"r", u"&co; &amp; &bar;"));
    EXPECT_EQ(TextAt(**probe, u"r"), u"ACME & &bar;");
  }
  const std::string kept = libxml2.Saved(), expanded = pugixml.Saved();
  EXPECT_TRUE(Contains(kept, "<r a=\"&co;!\">&co; &amp; &amp;bar;</r>")) << kept;
  EXPECT_TRUE(Contains(expanded, "<!ENTITY co \"ACME\">")) << expanded;
  EXPECT_TRUE(Contains(expanded, "<r a=\"ACME!\">ACME &amp; &amp;bar;</r>")) << expanded;
}

// An entity reference in an attribute whose DTD type is not CDATA: libxml2
// keeps the reference and reads its replacement text as it stands; type 0
// holds the value as XML normalizes it (blanks at the ends dropped, runs of
// blanks made one), which is what the file it writes reads back as.
TEST_F(EngineDifferences, TypeZeroNormalizesEntitiesInAttributesOfDeclaredType) {
  const std::u16string document =
      u"<!DOCTYPE r [<!ENTITY s \" a  b \"><!ATTLIST r t NMTOKENS #IMPLIED c CDATA #IMPLIED>]>"
      u"<r t=\"&s;\" c=\"&s;\"/>";
  ASSERT_TRUE(BothParse(document));
  const auto Read = [](iCOrnXml &xml, LPCTSTR strName) {
    COrnString strValue(u"(not read)");
    xml.ReadAttribut(u"r", strName, strValue);
    return std::u16string(static_cast<LPCTSTR>(strValue));
  };
  EXPECT_EQ(Read(*libxml2, u"t"), u" a  b ");
  EXPECT_EQ(Read(*pugixml, u"t"), u"a b");
  for (EngineProbe *probe : {&libxml2, &pugixml}) EXPECT_EQ(Read(**probe, u"c"), u" a  b ");
  TempDir dir;
  WriteFile(dir.File("saved.xml"), pugixml.Saved());
  for (const XML_TYPE_LIBRARY eType : {XML_TYPE_LIBXML, XML_TYPE_MSXML}) {
    EngineProbe reopened(eType);
    ASSERT_TRUE(reopened->OpenFile(dir.WideFile("saved.xml").c_str()));
    EXPECT_EQ(Read(*reopened, u"t"), u"a b");
    EXPECT_EQ(Read(*reopened, u"c"), u" a  b ");
  }
}

// An entity whose replacement text holds elements: type 2 keeps them behind
// the reference, where lists and paths do not look; type 0 reads them as
// elements of the document.
TEST_F(EngineDifferences, ElementsInsideAnEntityAreElementsOnlyToTypeZero) {
  const std::u16string document =
      u"<!DOCTYPE r [<!ENTITY e \"<x>in</x>\">]><r>&e;</r>";
  ASSERT_TRUE(BothParse(document));
  EXPECT_EQ(TextAt(*libxml2, u"r"), u"in");
  EXPECT_EQ(TextAt(*pugixml, u"r"), u"in");
  COrnString strText;
  EXPECT_FALSE(libxml2->GetElementText(u"r/x", strText));
  EXPECT_TRUE(pugixml->GetElementText(u"r/x", strText));
  ElementList children;
  ASSERT_TRUE(libxml2->ReadElementList(u"r", children));
  EXPECT_EQ(children.Size(), 0u);
  libxml2->ReleaseList(children);
  ASSERT_TRUE(pugixml->ReadElementList(u"r", children));
  EXPECT_EQ(children.Size(), 1u);
  pugixml->ReleaseList(children);
}

// An attribute default of the DTD that the element does not write: type 2
// renames it (making it present), type 0 does not know it.
TEST_F(EngineDifferences, OnlyTypeTwoRenamesAnAttributeTheDtdDefaults) {
  const std::u16string document =
      u"<!DOCTYPE r [<!ATTLIST r kind CDATA \"plain\">]><r/>";
  ASSERT_TRUE(BothParse(document));
  EXPECT_TRUE(libxml2->RenameAttribute(u"r", u"kind", u"sort"));
  EXPECT_TRUE(Contains(libxml2.Saved(), "<r sort=\"plain\"/>"));
  EXPECT_FALSE(pugixml->RenameAttribute(u"r", u"kind", u"sort"));
  EXPECT_TRUE(Contains(pugixml.Saved(), "<r/>"));
}

// pugixml does not check that attribute names are unique: type 0 opens such
// a document, type 2 refuses it, and type 0 refuses to save it.
TEST_F(EngineDifferences, OnlyTypeZeroOpensDuplicateAttributesAndNeverSavesThem) {
  QuietLibxmlErrors quiet;
  const std::u16string document = u"<r a=\"1\" a=\"2\"/>";
  EXPECT_FALSE(libxml2.Parse(document));
  ASSERT_TRUE(pugixml.Parse(document));
  COrnString strValue;
  EXPECT_TRUE(pugixml->ReadAttribut(u"r", u"a", strValue));
  EXPECT_EQ(strValue, COrnString(u"1"));
  EXPECT_EQ(pugixml.Saved(), "");
}

// The indexed forms: libxml2's XPath knows no prefix of the document and
// matches names without a namespace only; pugixml's compares the names as
// written.
TEST_F(EngineDifferences, IndexedFormsMatchNamesAsWrittenOnTypeZero) {
  const std::u16string document =
      u"<r xmlns=\"urn:d\" xmlns:p=\"urn:p\"><e>plain</e><p:e>prefixed</p:e></r>";
  ASSERT_TRUE(BothParse(document));
  COrnString strText;
  EXPECT_FALSE(libxml2->GetElementText(u"/r/e", strText, 1u));
  EXPECT_FALSE(libxml2->GetElementText(u"/r/p:e", strText, 1u));
  EXPECT_TRUE(pugixml->GetElementText(u"/r/e", strText, 1u));
  EXPECT_EQ(strText, COrnString(u"plain"));
  EXPECT_TRUE(pugixml->GetElementText(u"/r/p:e", strText, 1u));
  EXPECT_EQ(strText, COrnString(u"prefixed"));
  // The slash paths agree: local names, case ignored.
  EXPECT_EQ(TextAt(*libxml2, u"R/E"), u"plain");
  EXPECT_EQ(TextAt(*pugixml, u"R/E"), u"plain");
}

// libxml2 reports why a document is not well-formed through its error
// handler; pugixml reads a UTF-8 document without a DTD on its own and
// reports nothing there. Both refuse the document with the same trace.
void CountReport(void *pCount, const char *, ...) { ++*static_cast<int *>(pCount); }

TEST_F(EngineDifferences, OnlyTypeTwoReportsParseErrorsThroughLibxml2) {
  const std::u16string document = u"<r><unclosed></r>";
  for (const XML_TYPE_LIBRARY eType : {XML_TYPE_LIBXML, XML_TYPE_MSXML}) {
    const QuietLibxmlErrors quiet;  // restores the handler afterwards
    int cReports = 0;
    xmlSetGenericErrorFunc(&cReports, CountReport);
    EngineProbe probe(eType);
    EXPECT_FALSE(probe.Parse(document));
    EXPECT_EQ(cReports == 0, eType == XML_TYPE_MSXML) << cReports;
  }
}

}  // namespace

#endif
