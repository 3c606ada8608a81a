// Attribute operations: reading values by name ignoring case, and setting,
// adding, renaming and deleting attributes by exact name.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "LogCapture.h"
#include "TreeFixture.h"

namespace {

using Attributes = std::vector<std::pair<std::u16string, std::u16string>>;

Attributes AttributesAt(iCOrnXml &xml, LPCTSTR strPath) {
  AttributeList list;
  Attributes result;
  if (!xml.ReadAttributeList(strPath, list)) return result;
  for (unsigned int i = 0; i < list.Size(); ++i) {
    result.emplace_back(static_cast<LPCTSTR>(list[i].strName),
                        static_cast<LPCTSTR>(list[i].strValue));
    delete list.GetAt(i);
  }
  return result;
}

class AttributeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(xml.Parse(u"<r ID=\"big\"><e a=\"1\" c=\"3\" xmlns:p=\"urn:p\" p:n=\"pv\" "
                          u"empty=\"\"/></r>"));
  }
  TreeProbe xml;
};

TEST_F(AttributeTest, ReadAttributMatchesNamesIgnoringCaseAndWithoutPrefix) {
  const std::vector<std::pair<const char16_t *, const char16_t *>> cases = {
      {u"id", u"big"}, {u"A", u"1"}, {u"n", u"pv"}, {u"empty", u""}, {u"p:n", nullptr},
      {u"missing", nullptr}};
  for (const auto &[name, expected] : cases) {
    COrnString strValue(u"kept");
    const LPCTSTR path = std::u16string(name) == u"id" ? u"r" : u"r/e";
    EXPECT_EQ(xml.ReadAttribut(path, name, strValue), expected != nullptr ? TRUE : FALSE)
        << Narrow(name);
    EXPECT_EQ(strValue, COrnString(expected != nullptr ? expected : u"kept")) << Narrow(name);
  }
  COrnString strValue;
  EXPECT_TRUE(xml.ReadAttribut(u"r/e", u"C", strValue, 1u));
  EXPECT_EQ(strValue, COrnString(u"3"));
  EXPECT_FALSE(xml.ReadAttribut(u"r/E", u"c", strValue, 1u));  // XPath names are exact
}

TEST_F(AttributeTest, ChangingOperationsMatchNamesExactly) {
  EXPECT_TRUE(xml.SetAttributeValue(u"r", u"id", u"small"));
  EXPECT_EQ(AttributesAt(xml, u"r"), (Attributes{{u"ID", u"big"}, {u"id", u"small"}}));
  EXPECT_TRUE(xml.DeleteAttribute(u"r", u"Id"));  // nothing of that name: still TRUE
  EXPECT_FALSE(xml.RenameAttribute(u"r", u"iD", u"x"));
  EXPECT_TRUE(xml.RenameAttribute(u"r", u"ID", u"Id", 1u));
  EXPECT_EQ(AttributesAt(xml, u"r"), (Attributes{{u"id", u"small"}, {u"Id", u"big"}}));
}

TEST_F(AttributeTest, AddAttributeOnAnExistingNameReplacesItsValueInPlace) {
  EXPECT_TRUE(xml.AddAttribute(u"r/e", u"a", u"one"));
  EXPECT_TRUE(xml.AddAttribute(u"r/e", u"z", u"new", 1u));
  EXPECT_EQ(AttributesAt(xml, u"r/e"), (Attributes{{u"a", u"one"},
                                                   {u"c", u"3"},
                                                   {u"n", u"pv"},
                                                   {u"empty", u""},
                                                   {u"z", u"new"}}));
}

TEST_F(AttributeTest, RenamedAttributeMovesToTheEndOrTakesAnExistingPlace) {
  EXPECT_TRUE(xml.RenameAttribute(u"r/e", u"a", u"b"));
  EXPECT_EQ(AttributesAt(xml, u"r/e"),
            (Attributes{{u"c", u"3"}, {u"n", u"pv"}, {u"empty", u""}, {u"b", u"1"}}));
  EXPECT_TRUE(xml.RenameAttribute(u"r/e", u"b", u"c"));
  EXPECT_EQ(AttributesAt(xml, u"r/e"), (Attributes{{u"c", u"1"}, {u"n", u"pv"}, {u"empty", u""}}));
}

TEST_F(AttributeTest, RenameToTheSameNameKeepsTheAttributeAsItWas) {
  const std::string before = xml.Dump();
  EXPECT_TRUE(xml.RenameAttribute(u"r/e", u"a", u"a"));
  EXPECT_TRUE(xml.RenameAttribute(u"r/e", u"c", u"c", 1u));
  EXPECT_EQ(xml.Dump(), before);
  EXPECT_FALSE(xml.RenameAttribute(u"r/e", u"zz", u"zz"));
}

TEST_F(AttributeTest, PathWithoutSlashActsOnTheRoot) {
  EXPECT_TRUE(xml.SetAttributeValue(u"", u"k", u"v"));
  EXPECT_TRUE(xml.DeleteAttribute(u"whatever", u"ID"));
  EXPECT_EQ(AttributesAt(xml, u"r"), (Attributes{{u"k", u"v"}}));
}

TEST_F(AttributeTest, MalformedNamesAndForbiddenCharactersAreRefused) {
  const std::string before = xml.Dump();
  const char16_t *const kBadNames[] = {u"", u"1a", u"a b", u"a:b:c", u"a=", u"<x", u"a\"b",
                                       u"xmlns", u"xmlns:p"};  // namespace declarations
  for (const char16_t *name : kBadNames) {
    EXPECT_FALSE(xml.SetAttributeValue(u"r/e", name, u"v")) << Narrow(name);
    EXPECT_FALSE(xml.AddAttribute(u"r/e", name, u"v", 1u)) << Narrow(name);
    EXPECT_FALSE(xml.RenameAttribute(u"r/e", u"a", name)) << Narrow(name);
  }
  const char16_t *const kBadValues[] = {u"\x01", u"a\x1Fz", u"\xFFFE", u"x\xFFFF"};
  for (const char16_t *value : kBadValues) {
    EXPECT_FALSE(xml.SetAttributeValue(u"r/e", u"a", value, 1u));
    EXPECT_FALSE(xml.AddAttribute(u"r/e", u"a", value));
  }
  EXPECT_EQ(xml.Dump(), before);
}

// The whole value is read: all the attribute's child nodes, as libxml2 joins
// them, and an attribute without child nodes reads as the empty value.
TEST(AttributeValue, IsReadWholeAndEmptyWithoutChildNodes) {
  TreeProbe xml;
  ASSERT_TRUE(xml.OpenFixture("entities.xml"));
  COrnString strValue;
  EXPECT_TRUE(xml.ReadAttribut(u"doc/name", u"title", strValue));
  EXPECT_EQ(strValue, COrnString(u"x ACME y"));
  ElementList list;
  EXPECT_TRUE(xml.ReadElementList(u"doc", list));
  ASSERT_EQ(list.Size(), 1u);
  ASSERT_EQ(list[0].Attributes.Size(), 1u);
  EXPECT_EQ(list[0].Attributes[0].strValue, COrnString(u"x ACME y"));
  xml.ReleaseList(list);

  xmlNewProp(xmlDocGetRootElement(xml.Document()), BAD_CAST "bare", nullptr);
  strValue = u"kept";
  EXPECT_TRUE(xml.ReadAttribut(u"doc", u"bare", strValue));
  EXPECT_EQ(strValue, COrnString(u""));
}

TEST(AttributeTrace, ReadAttributByPathNestsTheLookup) {
  TreeProbe xml;
  ASSERT_TRUE(xml.Parse(u"<r a=\"1\"/>"));
  LogCapture log;
  COrnString strValue;
  EXPECT_TRUE(xml.ReadAttribut(u"r", u"a", strValue));
  EXPECT_EQ(log.Entries(),
            (std::vector<LogEntry>{
                Enter(u"BOOL COrnXml::ReadAttribut(COrnString strNodePath = r, COrnString "
                      u"strAttributName = a, COrnString& strValue)"),
                Enter(u"BOOL COrnXml::FindNode(COrnString strNodeName = r, xmlNodePtr& NodePtr)"),
                Enter(u"BOOL COrnXml::GetRoot(xmlNodePtr& Root)"),
                Exit(u"BOOL COrnXml::GetRoot(...)"),
                Exit(u"BOOL COrnXml::FindNode(...)"),
                Exit(u"BOOL COrnXml::ReadAttribut(...)")}));
}

}  // namespace
