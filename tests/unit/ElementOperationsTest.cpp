// Element operations: reading and replacing text, adding, renaming and
// deleting elements.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "HugeWideText.h"
#include "Sanitizer.h"
#include "ListNames.h"
#include "LogCapture.h"
#include "TreeFixture.h"
#include "EngineProbe.h"

namespace {

class AddElement : public EngineTest {};
// Each of these fixtures instantiates its TEST_P cases once for every engine type.
ORNXML_ON_EVERY_ENGINE(AddElement);
class DeleteElementOnEachEngine : public EngineTest {};
ORNXML_ON_EVERY_ENGINE(DeleteElementOnEachEngine);
class ElementNamesOnEachEngine : public EngineTest {};
ORNXML_ON_EVERY_ENGINE(ElementNamesOnEachEngine);
class GetElementText : public EngineTest {};
ORNXML_ON_EVERY_ENGINE(GetElementText);
class RenameElement : public EngineTest {};
ORNXML_ON_EVERY_ENGINE(RenameElement);
class SetElementTextOnEachEngine : public EngineTest {};
ORNXML_ON_EVERY_ENGINE(SetElementTextOnEachEngine);

std::u16string TextAt(iCOrnXml &xml, LPCTSTR strPath) {
  // The marker seeds the out-parameter, so a failed read returns "(not read)" rather than an empty
  // string; the BOOL result is ignored.
  COrnString strText(u"(not read)");
  xml.GetElementText(strPath, strText);
  return std::u16string(static_cast<LPCTSTR>(strText));
}

struct TextCase {
  // set is what SetElementText is given; readBack is what GetElementText must return, both from
  // the object that wrote it and from a fresh object that reads the saved file.
  const char16_t *set;
  const char16_t *readBack;
};

// References that libxml2 resolves are read; every other "&" stands for itself.
const TextCase kTextCases[] = {
    {u"Tom & Jerry", u"Tom & Jerry"},
    {u"x &amp; y", u"x & y"},
    {u"&", u"&"},
    {u"&foo;", u"&foo;"},
    {u"a &lt;b&gt; &quot;&apos;", u"a <b> \"'"},
    {u"&#65;&#x3A9;&#x1F600;", u"AΩ😀"},
    {u"&co; Inc", u"ACME Inc"},
    {u"fish & chips &amp; &unknown; &co;", u"fish & chips & &unknown; ACME"},
    {u"&#X41; &#; &; &#xZZ; & amp;", u"&#X41; &#; &; &#xZZ; & amp;"},
    {u"<b>no markup</b> ]]> \"q\" 'a'", u"<b>no markup</b> ]]> \"q\" 'a'"},
    {u"Καλημέρα Привет 漢字 𝄞", u"Καλημέρα Привет 漢字 𝄞"},
    {u"tab\there\nline\r\nend", u"tab\there\nline\r\nend"},
    {u"", u""},
};

TEST_P(SetElementTextOnEachEngine, KeepsEveryTextInMemoryAndInTheSavedFile) {
  TempDir dir;
  const std::u16string file = CopyFixture(dir, "entities.xml");
  for (const TextCase &c : kTextCases) {
    SCOPED_TRACE(Narrow(c.set));
    EngineProbe xml(GetParam());
    // Every case opens the same copied file in a new object; with auto-save TRUE the change is
    // written there, and the second object confirms what the file holds.
    ASSERT_TRUE(xml->OpenFile(file.c_str()));
    EXPECT_TRUE(xml->SetElementText(u"doc/name", c.set, TRUE));
    EXPECT_EQ(TextAt(*xml, u"doc/name"), c.readBack);
    EngineProbe fresh(GetParam());
    ASSERT_TRUE(fresh->OpenFile(file.c_str()));
    EXPECT_EQ(TextAt(*fresh, u"doc/name"), c.readBack);
  }
}

TEST(SetElementText, DeclaredEntityStaysAReferenceInTheFile) {
  TempDir dir;
  const std::u16string file = CopyFixture(dir, "entities.xml");
  COrnXml xml;
  ASSERT_TRUE(xml.OpenFile(file.c_str()));
  EXPECT_TRUE(xml.SetElementText(u"doc/name", u"&co; & &bar;", TRUE));
  const std::string saved = ReadFile(dir.File("entities.xml"));
  // In the saved file the declared entity stays a reference, while a bare "&" and the undeclared
  // "&bar;" are written escaped as "&amp;".
  EXPECT_NE(saved.find(">&co; &amp; &amp;bar;</name>"), std::string::npos) << saved;
}

TEST(SetElementText, RefusesCharactersThatXmlForbidsAndChangesNothing) {
  const char16_t *const kRefused[] = {u"a\x01z", u"\x1F", u"x\xFFFE", u"\xFFFF",
                                      u"&#1;",   u"&#0;", u"&#xD800;", u"&#x110000;",
                                      u"ok &#xFFFE; not"};
  DocumentProbe xml;
  ASSERT_TRUE(xml.OpenFixture("entities.xml"));
  const std::string before = xml.Dump();
  for (const char16_t *text : kRefused) {
    // Each refused text is tried through both the plain and the indexed form, and comparing the
    // dump with the snapshot shows the tree is unchanged after both attempts.
    EXPECT_FALSE(xml.SetElementText(u"doc/name", text)) << Narrow(text);
    EXPECT_FALSE(xml.SetElementText(u"doc/name", text, 1u)) << Narrow(text);
    EXPECT_EQ(xml.Dump(), before) << Narrow(text);
  }
}

// A text whose UTF-8 form passes 2^31-1 bytes cannot reach libxml2: the
// change is refused and the element keeps its text. Its conversion once ended
// in undefined behaviour, so this runs in a child.
[[noreturn]] void SetHugeTextInChild() {
  const HugeWideText huge;
  COrnXml xml;
  std::u16string document = u"<r a=\"1\">kept</r>";
  COrnString strText, strValue;
  // The chain stops at the first false step: parsing must succeed, both the text and the attribute
  // changes must fail, and the old text "kept" and value "1" must read back unchanged.
  const bool bSound = huge.Text() != nullptr &&
                      xml.ParseMemory(document.data(), static_cast<int>(document.size())) &&
                      !xml.SetElementText(u"r", huge.Text()) &&
                      !xml.SetAttributeValue(u"r", u"a", huge.Text()) &&
                      xml.GetElementText(u"r", strText) && strText == COrnString(u"kept") &&
                      xml.ReadAttribut(u"r", u"a", strValue) && strValue == COrnString(u"1");
  // The exit code is the only result the parent sees: 0 for sound, 1 otherwise.
  std::exit(bSound ? 0 : 1);
}

TEST(SetElementTextDeathTest, RefusesATextTooLongToConvert) {
  if (TooSlowForGigabytes()) GTEST_SKIP() << "a walk over gigabytes takes many minutes here";
  // EXPECT_EXIT runs the function in a child process, expects exit code 0, and accepts any output
  // because the pattern is empty.
  EXPECT_EXIT(SetHugeTextInChild(), ::testing::ExitedWithCode(0), "");
}

TEST_P(SetElementTextOnEachEngine, ReplacesChildElementsAndEmptyTextEmptiesTheElement) {
  EngineProbe xml(GetParam());
  ASSERT_TRUE(xml->OpenFile(Wide(FixturePath("addressing_indented.xml")).c_str()));
  EXPECT_TRUE(xml->SetElementText(u"Config/Group", u"flat"));
  EXPECT_EQ(TextAt(*xml, u"Config/Group"), u"flat");
  // Setting text on Group removes its child elements, not just adds text beside them.
  EXPECT_TRUE(ChildNames(*xml, u"Config/Group").empty());
  // With index 2 only the second Item is emptied, so the plain path still reads "one" from the
  // first.
  EXPECT_TRUE(xml->SetElementText(u"/Config/Item", u"", 2u));
  COrnString strText(u"x");
  EXPECT_TRUE(xml->GetElementText(u"Config/Item", strText, 2u));
  EXPECT_EQ(strText, COrnString(u""));
  EXPECT_EQ(TextAt(*xml, u"Config/Item"), u"one");
}

TEST_P(GetElementText, JoinsTheTextOfAllDescendants) {
  EngineProbe xml(GetParam());
  ASSERT_TRUE(xml->OpenFile(Wide(FixturePath("addressing_compact.xml")).c_str()));
  // A path without a slash addresses the root, and its text is the text of every descendant joined
  // in document order.
  EXPECT_EQ(TextAt(*xml, u"anything"), u"onetwothreefour");
  EXPECT_EQ(TextAt(*xml, u"Config/Group"), u"threefour");
  LogCapture log;
  COrnString strText;
  EXPECT_TRUE(xml->GetElementText(u"Config/Group/Item", strText, 2u));
  EXPECT_EQ(strText, COrnString(u"four"));
  // The indexed form writes only its own enter and exit lines, with no FindNode or GetRoot trace.
  EXPECT_EQ(log.Entries(),
            (std::vector<LogEntry>{
                Enter(u"BOOL COrnXml::GetElementText(LPCTSTR strNodePath = "
                      u"Config/Group/Item,COrnString& strText, DWORD dwIndexElement = 2)"),
                Exit(u"BOOL COrnXml::GetElementText(...)")}));
}

TEST_P(AddElement, AppendsEmptyElementsLastAndTheIndexedFormsReachTheNewer) {
  EngineProbe xml(GetParam());
  ASSERT_TRUE(xml->OpenFile(Wide(FixturePath("addressing_indented.xml")).c_str()));
  EXPECT_TRUE(xml->AddElement(u"Config", u"New"));
  EXPECT_TRUE(xml->AddElement(u"/Config", u"New", 1u));
  EXPECT_EQ(ChildNames(*xml, u"Config"),
            (std::vector<std::u16string>{u"Item", u"Item", u"Group", u"New", u"New"}));
  EXPECT_TRUE(xml->SetElementText(u"Config/New[XPATH_INDEX]", u"second", 2u));
  // The plain path reaches the first New, which stays empty, while the path with the [XPATH_INDEX]
  // placeholder and index 2 wrote the second.
  EXPECT_EQ(TextAt(*xml, u"Config/New"), u"");
  COrnString strText;
  EXPECT_TRUE(xml->GetElementText(u"Config/New", strText, 2u));
  EXPECT_EQ(strText, COrnString(u"second"));
}

TEST_P(DeleteElementOnEachEngine, IndexedFormRemovesTheSecondOfTwoSiblings) {
  EngineProbe xml(GetParam());
  ASSERT_TRUE(xml->OpenFile(Wide(FixturePath("addressing_indented.xml")).c_str()));
  EXPECT_TRUE(xml->DeleteElement(u"Config/Item", 2u));
  EXPECT_EQ(ChildNames(*xml, u"Config"), (std::vector<std::u16string>{u"Item", u"Group"}));
  EXPECT_EQ(TextAt(*xml, u"Config/Item"), u"one");
  // Index 0 is refused; indexes that work here start at 1.
  EXPECT_FALSE(xml->DeleteElement(u"Config/Item", 0u));
  // The plain path matches names without regard to case, so "config/group" removes Group.
  EXPECT_TRUE(xml->DeleteElement(u"config/group"));
  EXPECT_EQ(ChildNames(*xml, u"Config"), (std::vector<std::u16string>{u"Item"}));
}

TEST(DeleteElement, RootRemovesTheWholeTree) {
  COrnXml xml;
  ASSERT_TRUE(xml.OpenFile(Wide(FixturePath("addressing_indented.xml")).c_str()));
  EXPECT_TRUE(xml.DeleteElement(u"Config"));
  LogCapture log;
  EXPECT_FALSE(xml.AddElement(u"Config", u"x"));
  // After the root is deleted, AddElement fails inside GetRoot, because xmlDocGetRootElement finds
  // no root element.
  EXPECT_EQ(log.Entries(),
            (std::vector<LogEntry>{
                Enter(u"BOOL COrnXml::AddElement(LPCTSTR strNodePath = Config,LPCTSTR "
                      u"strElementName = x,BOOL bAutoSave/* = FALSE*/)"),
                Enter(u"BOOL COrnXml::FindNode(COrnString strNodeName = Config, xmlNodePtr& "
                      u"NodePtr)"),
                Enter(u"BOOL COrnXml::GetRoot(xmlNodePtr& Root)"),
                Error(u"COrnXml::GetRoot xmlDocGetRootElement FAILED"),
                Exit(u"BOOL COrnXml::GetRoot(...)"),
                Exit(u"BOOL COrnXml::FindNode(...)"),
                Exit(u"BOOL COrnXml::AddElement(...)")}));
}

TEST_P(RenameElement, ChangesOnlyTheNameAndAPrefixedElementKeepsItsPrefix) {
  EngineProbe xml(GetParam());
  ASSERT_TRUE(xml.Parse(u"<r xmlns:p=\"urn:p\"><p:a k=\"v\"><b/></p:a><c/></r>"));
  EXPECT_TRUE(xml->RenameElement(u"r/a", u"z"));
  // Renaming to "q:d" fails because q is not declared in the document.
  EXPECT_FALSE(xml->RenameElement(u"r/c", u"q:d"));  // q is not declared
  EXPECT_NE(xml.Saved().find("<p:z k=\"v\"><b/></p:z><c/>"), std::string::npos) << xml.Saved();
  const std::string before = xml.Saved();
  // Renaming p:z keeps the prefix p, so the new name would carry two prefixes; the refusal leaves
  // the saved form unchanged.
  EXPECT_FALSE(xml->RenameElement(u"r/z", u"q:y"));  // would be p:q:y
  EXPECT_EQ(xml.Saved(), before);
  EXPECT_TRUE(xml->RenameElement(u"any text without a slash", u"root"));  // the root element
  EXPECT_NE(xml.Saved().find("<root xmlns:p=\"urn:p\"><p:z"), std::string::npos) << xml.Saved();
}

// A declared prefix binds the element to its namespace, so that it reads the
// same (by its local name) before saving and after reading the file again.
TEST_P(ElementNamesOnEachEngine, ADeclaredPrefixBindsTheNamespace) {
  EngineProbe xml(GetParam());
  ASSERT_TRUE(xml.Parse(u"<r xmlns:p=\"urn:p\"><a/></r>"));
  EXPECT_TRUE(xml->AddElement(u"r", u"p:added"));
  EXPECT_TRUE(xml->RenameElement(u"r/a", u"p:renamed"));
  ElementList children;
  ASSERT_TRUE(xml->ReadElementList(u"r", children));
  ASSERT_EQ(children.Size(), 2u);
  // The list reports local names without the prefix, in document order: the renamed element first,
  // then the appended one.
  EXPECT_EQ(std::u16string(children[0].strName), u"renamed");
  EXPECT_EQ(std::u16string(children[1].strName), u"added");
  // The list is released through the same object that filled it.
  xml->ReleaseList(children);
  EXPECT_NE(xml.Saved().find("<p:renamed/><p:added/>"), std::string::npos) << xml.Saved();
}

// Names must be XML names, optionally with one prefix: anything else would
// make the saved file unreadable.
TEST_P(ElementNamesOnEachEngine, MalformedNamesAreRefusedAndChangeNothing) {
  const char16_t *const kRefused[] = {u"",    u"1a",  u"a b",  u"a:b:c", u":a",
                                      u"a:",  u"<x>", u"a&b",  u"-a",    u"a\x01",
                                      u".a",  u"a/b", u"a\"b", u"\xD800"};
  EngineProbe xml(GetParam());
  ASSERT_TRUE(xml.OpenFixture("addressing_indented.xml"));
  const std::string before = xml.Saved();
  for (const char16_t *name : kRefused) {
    // Each name is tried through the plain and indexed forms of both AddElement and RenameElement,
    // and after all four calls the saved form must equal the snapshot.
    EXPECT_FALSE(xml->AddElement(u"Config", name)) << Narrow(name);
    EXPECT_FALSE(xml->AddElement(u"Config", name, 1u)) << Narrow(name);
    EXPECT_FALSE(xml->RenameElement(u"Config/Item", name)) << Narrow(name);
    EXPECT_FALSE(xml->RenameElement(u"Config/Item", name, 1u)) << Narrow(name);
    EXPECT_EQ(xml.Saved(), before) << Narrow(name);
  }
  // Accepted names include non-ASCII letters, digits, "-" and "." after the first character, and a
  // character outside the Basic Multilingual Plane.
  const char16_t *const kAccepted[] = {u"_x", u"a-b.c9", u"Ελληνικά", u"項目", u"𐌰x"};
  for (const char16_t *name : kAccepted) EXPECT_TRUE(xml->AddElement(u"Config", name)) << Narrow(name);
}

// A prefix must be declared where the element stands, on it or above it;
// otherwise the saved file could not be read again.
TEST(ElementNames, AnUndeclaredPrefixIsRefusedWhereTheElementStands) {
  DocumentProbe xml;
  ASSERT_TRUE(xml.Parse(u"<r><c xmlns:q=\"urn:q\"/></r>"));
  const std::string before = xml.Dump();
  // q is declared only on c, so it is not in scope at r; p is declared nowhere.
  EXPECT_FALSE(xml.AddElement(u"r", u"q:e"));  // q is declared below r only
  EXPECT_FALSE(xml.AddElement(u"r", u"p:e", 1u));
  EXPECT_FALSE(xml.RenameElement(u"r", u"q:r"));
  EXPECT_FALSE(xml.RenameElement(u"r/c", u"p:c", 1u));
  EXPECT_EQ(xml.Dump(), before);

  // Under c, and on c itself, q is in scope, so both changes succeed.
  EXPECT_TRUE(xml.AddElement(u"r/c", u"q:e"));
  EXPECT_TRUE(xml.RenameElement(u"r/c", u"q:c"));
  const TempDir dir;
  ASSERT_TRUE(xml.SaveAs(dir.WideFile("saved.xml").c_str()));
  DocumentProbe reopened;
  ASSERT_TRUE(reopened.OpenFile(dir.WideFile("saved.xml").c_str()));
  xmlNodePtr pNode = nullptr;
  ASSERT_TRUE(reopened.FindNode(u"r/c/e", pNode));
  ASSERT_NE(pNode->ns, nullptr);
  // After saving and reopening, both the new e and the renamed c are bound to the namespace that q
  // declares.
  EXPECT_STREQ(reinterpret_cast<const char *>(pNode->ns->href), "urn:q");
  ASSERT_NE(pNode->parent->ns, nullptr);
  EXPECT_STREQ(reinterpret_cast<const char *>(pNode->parent->ns->href), "urn:q");
}

}  // namespace
