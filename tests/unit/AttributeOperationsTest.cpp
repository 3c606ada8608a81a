// Attribute operations: reading values by local name ignoring case, and
// setting, adding, renaming and deleting attributes by exact name.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "LogCapture.h"
#include "QuietLibxmlErrors.h"
#include "TreeFixture.h"
#include "EngineProbe.h"

namespace {

class AttributeNamesOnEachEngine : public EngineTest {};
ORNXML_ON_EVERY_ENGINE(AttributeNamesOnEachEngine);
class ClassicAttributeNamesOnEachEngine : public EngineTest {};
ORNXML_ON_EVERY_ENGINE(ClassicAttributeNamesOnEachEngine);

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

// The element's attributes as the tree holds them, each under the name the
// document writes ("p:x"): which attribute a change made, whatever the
// attribute list reports.
Attributes QualifiedAttributesAt(DocumentProbe &xml, LPCTSTR strPath) {
  xmlNodePtr pElement = nullptr;
  Attributes result;
  if (!xml.FindNode(strPath, pElement)) return result;
  for (xmlAttrPtr pAttr = pElement->properties; pAttr != nullptr; pAttr = pAttr->next) {
    std::string name = reinterpret_cast<const char *>(pAttr->name);
    if (pAttr->ns != nullptr && pAttr->ns->prefix != nullptr)
      name = reinterpret_cast<const char *>(pAttr->ns->prefix) + (":" + name);
    xmlChar *pValue = xmlNodeListGetString(pAttr->doc, pAttr->children, 1);
    const char *value = pValue != nullptr ? reinterpret_cast<const char *>(pValue) : "";
    result.emplace_back(Wide(name), Wide(value));
    xmlFree(pValue);
  }
  return result;
}

class AttributeTest : public EngineTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(xml.Parse(u"<r ID=\"big\"><e a=\"1\" c=\"3\" xmlns:p=\"urn:p\" p:n=\"pv\" "
                          u"empty=\"\"/></r>"));
  }
  EngineProbe xml{GetParam()};
};
ORNXML_ON_EVERY_ENGINE(AttributeTest);

// A name reads the attribute written so, else the first whose local name
// differs only in case; a prefixed name is no local name.
TEST_P(AttributeTest, ReadAttributMatchesLocalNamesIgnoringCase) {
  const std::vector<std::pair<const char16_t *, const char16_t *>> cases = {
      {u"id", u"big"}, {u"A", u"1"},        {u"n", u"pv"},      {u"N", u"pv"},
      {u"p:n", u"pv"}, {u"P:n", nullptr},   {u"empty", u""},    {u"missing", nullptr}};
  for (const auto &[name, expected] : cases) {
    COrnString strValue(u"kept");
    const LPCTSTR path = std::u16string(name) == u"id" ? u"r" : u"r/e";
    EXPECT_EQ(xml->ReadAttribut(path, name, strValue), expected != nullptr ? TRUE : FALSE)
        << Narrow(name);
    EXPECT_EQ(strValue, COrnString(expected != nullptr ? expected : u"kept")) << Narrow(name);
  }
  COrnString strValue;
  EXPECT_TRUE(xml->ReadAttribut(u"r/e", u"C", strValue, 1u));
  EXPECT_EQ(strValue, COrnString(u"3"));
  EXPECT_FALSE(xml->ReadAttribut(u"r/E", u"c", strValue, 1u));  // XPath names are exact
}

TEST_P(AttributeTest, ChangingOperationsMatchNamesExactly) {
  EXPECT_TRUE(xml->SetAttributeValue(u"r", u"id", u"small"));
  EXPECT_EQ(AttributesAt(*xml, u"r"), (Attributes{{u"ID", u"big"}, {u"id", u"small"}}));
  EXPECT_TRUE(xml->DeleteAttribute(u"r", u"Id"));  // nothing of that name: still TRUE
  EXPECT_FALSE(xml->RenameAttribute(u"r", u"iD", u"x"));
  EXPECT_TRUE(xml->RenameAttribute(u"r", u"ID", u"Id", 1u));
  EXPECT_EQ(AttributesAt(*xml, u"r"), (Attributes{{u"id", u"small"}, {u"Id", u"big"}}));
}

TEST_P(AttributeTest, AddAttributeOnAnExistingNameReplacesItsValueInPlace) {
  EXPECT_TRUE(xml->AddAttribute(u"r/e", u"a", u"one"));
  EXPECT_TRUE(xml->AddAttribute(u"r/e", u"z", u"new", 1u));
  EXPECT_EQ(AttributesAt(*xml, u"r/e"), (Attributes{{u"a", u"one"},
                                                   {u"c", u"3"},
                                                   {u"n", u"pv"},
                                                   {u"empty", u""},
                                                   {u"z", u"new"}}));
}

TEST_P(AttributeTest, RenamedAttributeMovesToTheEndOrTakesAnExistingPlace) {
  EXPECT_TRUE(xml->RenameAttribute(u"r/e", u"a", u"b"));
  EXPECT_EQ(AttributesAt(*xml, u"r/e"),
            (Attributes{{u"c", u"3"}, {u"n", u"pv"}, {u"empty", u""}, {u"b", u"1"}}));
  EXPECT_TRUE(xml->RenameAttribute(u"r/e", u"b", u"c"));
  EXPECT_EQ(AttributesAt(*xml, u"r/e"), (Attributes{{u"c", u"1"}, {u"n", u"pv"}, {u"empty", u""}}));
}

TEST_P(AttributeTest, RenameToTheSameNameKeepsTheAttributeAsItWas) {
  const std::string before = xml.Saved();
  EXPECT_TRUE(xml->RenameAttribute(u"r/e", u"a", u"a"));
  EXPECT_TRUE(xml->RenameAttribute(u"r/e", u"c", u"c", 1u));
  EXPECT_EQ(xml.Saved(), before);
  EXPECT_FALSE(xml->RenameAttribute(u"r/e", u"zz", u"zz"));
}

TEST_P(AttributeTest, PathWithoutSlashActsOnTheRoot) {
  EXPECT_TRUE(xml->SetAttributeValue(u"", u"k", u"v"));
  EXPECT_TRUE(xml->DeleteAttribute(u"whatever", u"ID"));
  EXPECT_EQ(AttributesAt(*xml, u"r"), (Attributes{{u"k", u"v"}}));
}

TEST_P(AttributeTest, MalformedNamesAndForbiddenCharactersAreRefused) {
  const std::string before = xml.Saved();
  const char16_t *const kBadNames[] = {u"", u"1a", u"a b", u"a:b:c", u"a=", u"<x", u"a\"b",
                                       u"xmlns", u"xmlns:p"};  // namespace declarations
  for (const char16_t *name : kBadNames) {
    EXPECT_FALSE(xml->SetAttributeValue(u"r/e", name, u"v")) << Narrow(name);
    EXPECT_FALSE(xml->AddAttribute(u"r/e", name, u"v", 1u)) << Narrow(name);
    EXPECT_FALSE(xml->RenameAttribute(u"r/e", u"a", name)) << Narrow(name);
  }
  const char16_t *const kBadValues[] = {u"\x01", u"a\x1Fz", u"\xFFFE", u"x\xFFFF"};
  for (const char16_t *value : kBadValues) {
    EXPECT_FALSE(xml->SetAttributeValue(u"r/e", u"a", value, 1u));
    EXPECT_FALSE(xml->AddAttribute(u"r/e", u"a", value));
  }
  EXPECT_EQ(xml.Saved(), before);
}

// The whole value is read: all the attribute's child nodes, as libxml2 joins
// them, and an attribute without child nodes reads as the empty value.
TEST(AttributeValue, IsReadWholeAndEmptyWithoutChildNodes) {
  DocumentProbe xml;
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
  DocumentProbe xml;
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

// One attribute in a namespace that two prefixes declare, one in the XML
// namespace.
constexpr const char16_t *kPrefixedDocument =
    u"<a xmlns:p=\"urn:p\" xmlns:same=\"urn:p\" p:x=\"1\" xml:lang=\"en\"/>";

struct NameRuleCase {
  const char *label;
  std::function<BOOL(iCOrnXml &)> change;
  BOOL expected;
  Attributes after;
};

const NameRuleCase kNameRuleCases[] = {
    {"set without prefix adds an attribute without namespace",
     [](iCOrnXml &xml) { return xml.SetAttributeValue(u"a", u"x", u"2"); }, TRUE,
     {{u"p:x", u"1"}, {u"xml:lang", u"en"}, {u"x", u"2"}}},
    {"set with the prefix", [](iCOrnXml &xml) { return xml.SetAttributeValue(u"a", u"p:x", u"2"); },
     TRUE, {{u"p:x", u"2"}, {u"xml:lang", u"en"}}},
    {"set with another prefix of the same namespace, which it then shows",
     [](iCOrnXml &xml) { return xml.AddAttribute(u"a", u"same:x", u"3", 1u); }, TRUE,
     {{u"same:x", u"3"}, {u"xml:lang", u"en"}}},
    {"set xml:lang", [](iCOrnXml &xml) { return xml.SetAttributeValue(u"a", u"xml:lang", u"de"); },
     TRUE, {{u"p:x", u"1"}, {u"xml:lang", u"de"}}},
    {"add xml:space", [](iCOrnXml &xml) { return xml.AddAttribute(u"a", u"xml:space", u"preserve"); },
     TRUE, {{u"p:x", u"1"}, {u"xml:lang", u"en"}, {u"xml:space", u"preserve"}}},
    {"delete with the prefix", [](iCOrnXml &xml) { return xml.DeleteAttribute(u"a", u"p:x"); },
     TRUE, {{u"xml:lang", u"en"}}},
    {"delete xml:lang", [](iCOrnXml &xml) { return xml.DeleteAttribute(u"a", u"xml:lang", 1u); },
     TRUE, {{u"p:x", u"1"}}},
    {"delete without prefix removes no namespaced attribute",
     [](iCOrnXml &xml) { return xml.DeleteAttribute(u"a", u"x"); }, TRUE,
     {{u"p:x", u"1"}, {u"xml:lang", u"en"}}},
    {"rename out of the namespace",
     [](iCOrnXml &xml) { return xml.RenameAttribute(u"a", u"p:x", u"y"); }, TRUE,
     {{u"xml:lang", u"en"}, {u"y", u"1"}}},
    {"rename within the namespace",
     [](iCOrnXml &xml) { return xml.RenameAttribute(u"a", u"p:x", u"p:y", 1u); }, TRUE,
     {{u"xml:lang", u"en"}, {u"p:y", u"1"}}},
    {"rename to the same name under another prefix",
     [](iCOrnXml &xml) { return xml.RenameAttribute(u"a", u"p:x", u"same:x"); }, TRUE,
     {{u"p:x", u"1"}, {u"xml:lang", u"en"}}},
    {"rename xml:lang", [](iCOrnXml &xml) { return xml.RenameAttribute(u"a", u"xml:lang", u"lang"); },
     TRUE, {{u"p:x", u"1"}, {u"lang", u"en"}}},
    {"rename without prefix finds no namespaced attribute",
     [](iCOrnXml &xml) { return xml.RenameAttribute(u"a", u"x", u"y"); }, FALSE,
     {{u"p:x", u"1"}, {u"xml:lang", u"en"}}},
};

// Reading, setting, deleting and renaming agree on which attribute a name
// designates: the tree afterwards holds what the change made, and each of its
// names reads back its own value.
TEST(AttributeNames, EveryOperationDesignatesTheSameAttribute) {
  for (const NameRuleCase &c : kNameRuleCases) {
    SCOPED_TRACE(c.label);
    DocumentProbe xml;
    ASSERT_TRUE(xml.Parse(kPrefixedDocument));
    EXPECT_EQ(c.change(xml), c.expected);
    EXPECT_EQ(QualifiedAttributesAt(xml, u"a"), c.after);
    for (const auto &[name, value] : c.after) {
      COrnString strValue;
      EXPECT_TRUE(xml.ReadAttribut(u"a", name.c_str(), strValue)) << Narrow(name);
      EXPECT_EQ(strValue, COrnString(value.c_str())) << Narrow(name);
    }
  }
}

TEST_P(AttributeNamesOnEachEngine, NamesThatDesignateNoAttributeReadNothing) {
  EngineProbe xml(GetParam());
  ASSERT_TRUE(xml.Parse(kPrefixedDocument));
  for (const char16_t *name : {u"q:x", u"xmlns:p", u"p:lang", u"xml:x", u"same"}) {
    COrnString strValue(u"kept");
    EXPECT_FALSE(xml->ReadAttribut(u"a", name, strValue)) << Narrow(name);
    EXPECT_EQ(strValue, COrnString(u"kept"));
  }
}

// A change may not create a name whose prefix is undeclared on the element:
// the saved file could not be read again. A declared prefix binds the
// namespace, which the saved file keeps.
TEST(AttributeNames, AnUndeclaredPrefixIsRefusedAndADeclaredOneBinds) {
  DocumentProbe xml;
  ASSERT_TRUE(xml.Parse(u"<r xmlns:p=\"urn:p\" k=\"v\"><c xmlns:q=\"urn:q\"/></r>"));
  const std::string before = xml.Dump();
  EXPECT_FALSE(xml.SetAttributeValue(u"r", u"q:a", u"v"));  // q is declared below r only
  EXPECT_FALSE(xml.AddAttribute(u"r", u"z:a", u"v", 1u));
  EXPECT_FALSE(xml.RenameAttribute(u"r", u"k", u"q:k"));
  EXPECT_EQ(xml.Dump(), before);

  EXPECT_TRUE(xml.SetAttributeValue(u"r/c", u"q:a", u"1"));
  EXPECT_TRUE(xml.RenameAttribute(u"r", u"k", u"p:k"));
  const TempDir dir;
  ASSERT_TRUE(xml.SaveAs(dir.WideFile("saved.xml").c_str()));
  DocumentProbe reopened;
  ASSERT_TRUE(reopened.OpenFile(dir.WideFile("saved.xml").c_str()));
  EXPECT_EQ(QualifiedAttributesAt(reopened, u"r"), (Attributes{{u"p:k", u"v"}}));
  EXPECT_EQ(QualifiedAttributesAt(reopened, u"r/c"), (Attributes{{u"q:a", u"1"}}));
  const xmlNodePtr pRoot = xmlDocGetRootElement(reopened.Document());
  ASSERT_NE(pRoot->properties->ns, nullptr);
  EXPECT_STREQ(reinterpret_cast<const char *>(pRoot->properties->ns->href), "urn:p");
}

// libxml2 reads a document with an undeclared prefix despite its namespace
// error and keeps such an attribute under its whole name: it is read and
// deleted by that name, but not set, which would write the prefix anew.
TEST_P(AttributeNamesOnEachEngine, AnAttributeReadWithAnUndeclaredPrefixGoesByItsWholeName) {
  const QuietLibxmlErrors quiet;
  EngineProbe xml(GetParam());
  ASSERT_TRUE(xml.Parse(u"<a q:x=\"1\"/>"));
  COrnString strValue;
  EXPECT_TRUE(xml->ReadAttribut(u"a", u"q:x", strValue));
  EXPECT_EQ(strValue, COrnString(u"1"));
  EXPECT_FALSE(xml->SetAttributeValue(u"a", u"q:x", u"2"));
  EXPECT_TRUE(xml->DeleteAttribute(u"a", u"q:x"));
  EXPECT_EQ(AttributesAt(*xml, u"a"), Attributes{});
}

// Existing callers name attributes by their local names: reads find a
// prefixed attribute by its local name, ignoring case, unless an attribute is
// written exactly so; the lists report local names.
constexpr const char16_t *kClassicDocument =
    u"<a xmlns:p=\"urn:p\" p:x=\"1\" y=\"2\" xml:lang=\"en\"/>";

TEST_P(ClassicAttributeNamesOnEachEngine, ReadsFindAttributesByTheirLocalNames) {
  EngineProbe xml(GetParam());
  ASSERT_TRUE(xml.Parse(kClassicDocument));
  const std::pair<const char16_t *, const char16_t *> cases[] = {
      {u"x", u"1"},         {u"X", u"1"},  {u"p:x", u"1"},       {u"lang", u"en"},
      {u"xml:lang", u"en"}, {u"LANG", u"en"}, {u"y", u"2"},      {u"unknown", nullptr},
      {u"p:y", nullptr}};
  for (const auto &[name, expected] : cases) {
    COrnString strValue(u"kept");
    EXPECT_EQ(xml->ReadAttribut(u"a", name, strValue), expected != nullptr ? TRUE : FALSE)
        << Narrow(name);
    EXPECT_EQ(strValue, COrnString(expected != nullptr ? expected : u"kept")) << Narrow(name);
    strValue = u"kept";
    EXPECT_EQ(xml->ReadAttribut(u"/a", name, strValue, 1u), expected != nullptr ? TRUE : FALSE)
        << Narrow(name);
    EXPECT_EQ(strValue, COrnString(expected != nullptr ? expected : u"kept")) << Narrow(name);
  }
}

TEST_P(ClassicAttributeNamesOnEachEngine, ListsReportLocalNames) {
  EngineProbe xml(GetParam());
  ASSERT_TRUE(xml.Parse(u"<r>" + std::u16string(kClassicDocument) + u"</r>"));
  const Attributes expected{{u"x", u"1"}, {u"y", u"2"}, {u"lang", u"en"}};
  EXPECT_EQ(AttributesAt(*xml, u"r/a"), expected);
  ElementList list;
  ASSERT_TRUE(xml->ReadElementList(u"r", list));
  ASSERT_EQ(list.Size(), 1u);
  Attributes listed;
  for (unsigned int i = 0; i < list[0].Attributes.Size(); ++i)
    listed.emplace_back(static_cast<LPCTSTR>(list[0].Attributes[i].strName),
                        static_cast<LPCTSTR>(list[0].Attributes[i].strValue));
  xml->ReleaseList(list);
  EXPECT_EQ(listed, expected);
}

struct SetThenReadCase {
  const char16_t *name;        // written, then read
  Attributes tree;             // the attributes afterwards, as the document writes them
  const char16_t *otherName;   // another name that reads what was written, or NULL
};

// A value written under any form of a name reads back by that form: a name
// without prefix reads the attribute without namespace before a prefixed one
// of its local name, and a prefixed write reads back by the local name.
TEST(ClassicAttributeNames, AValueWrittenByANameReadsBackByIt) {
  const SetThenReadCase cases[] = {
      {u"x", {{u"p:x", u"1"}, {u"y", u"2"}, {u"xml:lang", u"en"}, {u"x", u"new"}}, nullptr},
      {u"X", {{u"p:x", u"1"}, {u"y", u"2"}, {u"xml:lang", u"en"}, {u"X", u"new"}}, nullptr},
      {u"p:x", {{u"p:x", u"new"}, {u"y", u"2"}, {u"xml:lang", u"en"}}, u"x"},
      {u"lang", {{u"p:x", u"1"}, {u"y", u"2"}, {u"xml:lang", u"en"}, {u"lang", u"new"}}, nullptr},
      {u"xml:lang", {{u"p:x", u"1"}, {u"y", u"2"}, {u"xml:lang", u"new"}}, u"Lang"},
      {u"y", {{u"p:x", u"1"}, {u"y", u"new"}, {u"xml:lang", u"en"}}, u"Y"},
  };
  for (const SetThenReadCase &c : cases) {
    SCOPED_TRACE(Narrow(c.name));
    DocumentProbe xml;
    ASSERT_TRUE(xml.Parse(kClassicDocument));
    EXPECT_TRUE(xml.SetAttributeValue(u"a", c.name, u"new"));
    EXPECT_EQ(QualifiedAttributesAt(xml, u"a"), c.tree);
    for (const char16_t *name : {c.name, c.otherName}) {
      if (name == nullptr) continue;
      COrnString strValue;
      EXPECT_TRUE(xml.ReadAttribut(u"a", name, strValue)) << Narrow(name);
      EXPECT_EQ(strValue, COrnString(u"new")) << Narrow(name);
    }
  }
}

}  // namespace
