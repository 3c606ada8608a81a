// Node addressing: the slash-path lookup in its four forms, the XPath lookup
// and the root element, over one indented document and its compact twin.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "LogCapture.h"
#include "QuietLibxmlErrors.h"
#include "TreeFixture.h"
#include "EngineProbe.h"

namespace {

// Runs its tests once on each engine that GetParam names, and each test builds its own
// EngineProbe.
class AddressingNamesOnEachEngine : public EngineTest {};
ORNXML_ON_EVERY_ENGINE(AddressingNamesOnEachEngine);

// Both files hold the same elements, and each AddressingTest runs once per file.
const char *const kDocuments[] = {"addressing_indented.xml", "addressing_compact.xml"};

// One case of the slash path. An unset index calls the two-argument FindNode; a set one calls the
// form that counts the last token.
struct SlashCase {
  const char16_t *path;
  std::optional<DWORD> index;  // set: the path-and-index form
  const char *expected;        // a label, or nullptr for FALSE
};

// A path without a slash gives the root whatever its name or index, as the Settings, empty and
// index 7 rows show. With a slash, the first token must name the root ignoring case, a leading
// slash is dropped and an empty last token misses. The index counts the last token from 1 among
// the two Items under Config, so 0 and 3 miss.
const SlashCase kSlashCases[] = {
    {u"Config", std::nullopt, "Config"},
    {u"Settings", std::nullopt, "Config"},
    {u"", std::nullopt, "Config"},
    {u"Config/Item", std::nullopt, "Item:one"},
    {u"CONFIG/item", std::nullopt, "Item:one"},
    {u"Config/Group", std::nullopt, "Group"},
    {u"Config/Group/Item", std::nullopt, "Item:three"},
    {u"/Config/Item", std::nullopt, "Item:one"},
    {u"Settings/Item", std::nullopt, nullptr},
    {u"Config/Missing/Item", std::nullopt, nullptr},
    {u"Config/", std::nullopt, nullptr},
    {u"Config/Group/Item/Deeper", std::nullopt, nullptr},
    {u"Config/Item", 1, "Item:one"},
    {u"Config/Item", 2, "Item:two"},
    {u"Config/Group/Item", 2, "Item:four"},
    {u"Config/Item", 3, nullptr},
    {u"Config/Item", 0, nullptr},
    {u"Config", 7, "Config"},
};

struct XPathCase {
  const char16_t *path;
  DWORD index;
  const char *expected;
};

// Unlike the slash path, names here compare exactly, so config/item misses, and an attribute step
// misses too. The index picks the nth match, or replaces XPATH_INDEX inside brackets. The document
// holds four Items, two under Config and two under Group, so descendant::Item[4] is Item:four and
// Group[2] misses.
const XPathCase kXPathCases[] = {
    {u"Config/Item", 1, "Item:one"},
    {u"Config/Item", 2, "Item:two"},
    {u"/Config/Group/Item", 2, "Item:four"},
    {u"Config/Item[XPATH_INDEX]", 2, "Item:two"},
    {u"Config/Item[XPATH_INDEX]", 1, "Item:one"},
    {u"Config/Group[XPATH_INDEX]/Item", 1, "Item:three"},
    {u"Config/Group[XPATH_INDEX]/Item", 2, nullptr},
    {u"Config", 1, "Config"},
    {u"Settings", 1, nullptr},
    {u"config/item", 1, nullptr},
    {u"Config/Item", 0, nullptr},
    {u"Config/Group/attribute::id", 1, nullptr},
    {u"Config/node()[XPATH_INDEX]", 1, "Item:one"},  // text nodes first when indented
    {u"/descendant::Item[XPATH_INDEX]", 4, "Item:four"},
    {u"//Item", 1, "Item:one"},
    {u"Config/Item", 0x80000001u, nullptr},  // written as a negative number
    {u"Config/Item[", 1, nullptr},           // not an expression
    // Without brackets the placeholder stays a name at index 1.
    {u"Config/Item[position()=XPATH_INDEX]", 2, "Item:two"},
    {u"Config/Item[position()=XPATH_INDEX]", 1, nullptr},
};

// Opens the fixture named by the parameter; a failed open stops the test before its table runs.
class AddressingTest : public ::testing::TestWithParam<const char *> {
 protected:
  void SetUp() override { ASSERT_TRUE(xml.OpenFixture(GetParam())); }
  DocumentProbe xml;
};

// Whitespace between elements changes nothing: both documents give the same results.
TEST_P(AddressingTest, SlashPathFormsSelectTheElementsOfTheTable) {
  for (const SlashCase &c : kSlashCases) {
    // pNode starts null for each case, so a miss shows as "(none)" only if the lookup leaves it
    // null or writes null.
    xmlNodePtr pNode = nullptr;
    const BOOL bFound =
        c.index ? xml.FindNode(c.path, pNode, *c.index) : xml.FindNode(c.path, pNode);
    // The trace names the path and index in any failure, since one test covers the whole table.
    SCOPED_TRACE(Narrow(c.path) + (c.index ? " index " + std::to_string(*c.index) : ""));
    EXPECT_EQ(bFound, c.expected != nullptr ? TRUE : FALSE);
    EXPECT_EQ(Label(pNode), c.expected != nullptr ? c.expected : "(none)");
  }
}

TEST_P(AddressingTest, XPathLookupSelectsTheElementsOfTheTable) {
  for (const XPathCase &c : kXPathCases) {
    xmlNodePtr pNode = nullptr;
    // GetNode takes the index before the output, unlike FindNode.
    const BOOL bFound = xml.GetNode(c.path, c.index, pNode);
    SCOPED_TRACE(Narrow(c.path) + " index " + std::to_string(c.index));
    EXPECT_EQ(bFound, c.expected != nullptr ? TRUE : FALSE);
    EXPECT_EQ(Label(pNode), c.expected != nullptr ? c.expected : "(none)");
  }
}

TEST_P(AddressingTest, CountedFormCountsEveryChildElementOfTheParent) {
  xmlNodePtr pRoot = nullptr;
  ASSERT_TRUE(xml.GetRoot(pRoot));
  // The index counts only children named item, ignoring case: there are two Items, so 3 and 0
  // miss.
  const std::vector<std::pair<DWORD, const char *>> cases = {
      {1, "Item:one"}, {2, "Item:two"}, {3, nullptr}, {0, nullptr}};
  for (const auto &[index, expected] : cases) {
    xmlNodePtr pNode = nullptr;
    EXPECT_EQ(xml.FindNode(u"item", pRoot, pNode, index), expected != nullptr ? TRUE : FALSE);
    EXPECT_EQ(Label(pNode), expected != nullptr ? expected : "(none)") << index;
  }
  xmlNodePtr pGroup = nullptr;
  // Group stands after the two Items yet is at index 1, so children of other names are not
  // counted.
  ASSERT_TRUE(xml.FindNode(u"Group", pRoot, pGroup, 1));
  EXPECT_EQ(Label(pGroup), "Group");
}

TEST_P(AddressingTest, SiblingFormLooksAtTheStartNodeAndWhatFollowsOnly) {
  xmlNodePtr pRoot = nullptr;
  ASSERT_TRUE(xml.GetRoot(pRoot));
  xmlNodePtr pGroup = nullptr;
  // The search starts at the root's first child, which in the indented file is whitespace text,
  // and walks the following siblings, matching GROUP to Group ignoring case.
  ASSERT_TRUE(xml.FindNode(u"GROUP", pRoot->children, pGroup));
  xmlNodePtr pNode = nullptr;
  EXPECT_FALSE(xml.FindNode(u"Item", pGroup, pNode));   // Items stand before Group
  EXPECT_FALSE(xml.FindNode(u"Config", pRoot->children, pNode));  // never the parent
  // A null start finds nothing, and the three misses end with pNode still null.
  EXPECT_FALSE(xml.FindNode(u"Item", nullptr, pNode));
  EXPECT_EQ(pNode, nullptr);
}

TEST_P(AddressingTest, RootNameIsRead) {
  // Starts as "before" so the check shows that GetRoot overwrote it with the root's name.
  COrnString strName(u"before");
  EXPECT_TRUE(xml.GetRoot(strName));
  EXPECT_EQ(strName, COrnString(u"Config"));
}

INSTANTIATE_TEST_SUITE_P(IndentedAndCompact, AddressingTest, ::testing::ValuesIn(kDocuments));

TEST(AddressingTrace, PathFormLookupNestsRootAndSiblingSearches) {
  DocumentProbe xml;
  ASSERT_TRUE(xml.OpenFixture("addressing_indented.xml"));
  // Capture begins after the file is open, so only the lookup's entries are compared.
  LogCapture log;
  xmlNodePtr pNode = nullptr;
  EXPECT_TRUE(xml.FindNode(u"Config/Item", pNode));
  // The outer FindNode gets the root, then runs one sibling search per token, Config against the
  // root and then Item, each nested inside the outer call's entries.
  EXPECT_EQ(log.Entries(),
            (std::vector<LogEntry>{
                Enter(u"BOOL COrnXml::FindNode(COrnString strNodeName = Config/Item, xmlNodePtr& "
                      u"NodePtr)"),
                Enter(u"BOOL COrnXml::GetRoot(xmlNodePtr& Root)"),
                Exit(u"BOOL COrnXml::GetRoot(...)"),
                Enter(u"BOOL COrnXml::FindNode(COrnString strNodeName = Config, xmlNodePtr "
                      u"NodeStart, xmlNodePtr& NodePtr)"),
                Exit(u"BOOL COrnXml::FindNode(...)"),
                Enter(u"BOOL COrnXml::FindNode(COrnString strNodeName = Item, xmlNodePtr "
                      u"NodeStart, xmlNodePtr& NodePtr)"),
                Exit(u"BOOL COrnXml::FindNode(...)"),
                Exit(u"BOOL COrnXml::FindNode(...)"),
            }));
}

// Token 1 is looked for before the missing second token ends the walk.
TEST(AddressingTrace, PathWithoutASecondTokenStillLooksForTheRoot) {
  DocumentProbe xml;
  ASSERT_TRUE(xml.OpenFixture("addressing_indented.xml"));
  xmlNodePtr pNode = nullptr;
  for (const char16_t *path : {u"Config/", u"/Config"}) {
    // A fresh capture for each path compares that path's entries alone.
    LogCapture log;
    EXPECT_FALSE(xml.FindNode(path, pNode));
    EXPECT_EQ(log.Entries(),
              (std::vector<LogEntry>{
                  Enter(u"BOOL COrnXml::FindNode(COrnString strNodeName = " +
                        std::u16string(path) + u", xmlNodePtr& NodePtr)"),
                  Enter(u"BOOL COrnXml::GetRoot(xmlNodePtr& Root)"),
                  Exit(u"BOOL COrnXml::GetRoot(...)"),
                  Enter(u"BOOL COrnXml::FindNode(COrnString strNodeName = Config, xmlNodePtr "
                        u"NodeStart, xmlNodePtr& NodePtr)"),
                  Exit(u"BOOL COrnXml::FindNode(...)"),
                  Exit(u"BOOL COrnXml::FindNode(...)"),
              }));
  }
  // Neither miss leaves a node behind.
  EXPECT_EQ(pNode, nullptr);
}

TEST(AddressingTrace, PathAndIndexFormCountsTheLastTokenAndStopsAtAMiss) {
  DocumentProbe xml;
  ASSERT_TRUE(xml.OpenFixture("addressing_indented.xml"));
  LogCapture log;
  xmlNodePtr pNode = nullptr;
  // Only the last token is counted: the trace shows Config and Group searched without an index and
  // Item with dwIndex 2.
  EXPECT_TRUE(xml.FindNode(u"Config/Group/Item", pNode, 2));
  // Missing ends the walk, so no search for Item follows, and the miss leaves pNode at Item:four
  // from the call before, as the next line checks.
  EXPECT_FALSE(xml.FindNode(u"Config/Missing/Item", pNode, 1));
  EXPECT_EQ(Label(pNode), "Item:four");
  const LogEntry kExit = Exit(u"BOOL COrnXml::FindNode(...)");
  EXPECT_EQ(log.Entries(),
            (std::vector<LogEntry>{
                Enter(u"BOOL COrnXml::FindNode(COrnString strNodeName = Config/Group/Item, "
                      u"xmlNodePtr& NodePtr, DWORD dwIndexElement = 2)"),
                Enter(u"BOOL COrnXml::GetRoot(xmlNodePtr& Root)"),
                Exit(u"BOOL COrnXml::GetRoot(...)"),
                Enter(u"BOOL COrnXml::FindNode(COrnString strNodeName = Config, xmlNodePtr "
                      u"NodeStart, xmlNodePtr& NodePtr)"),
                kExit,
                Enter(u"BOOL COrnXml::FindNode(COrnString strNodeName = Group, xmlNodePtr "
                      u"NodeStart, xmlNodePtr& NodePtr)"),
                kExit,
                Enter(u"BOOL COrnXml::FindNode(COrnString strNodeName = Item, xmlNodePtr "
                      u"NodeStart, xmlNodePtr& NodePtr, DWORD dwIndex = 2)"),
                kExit,
                kExit,
                Enter(u"BOOL COrnXml::FindNode(COrnString strNodeName = Config/Missing/Item, "
                      u"xmlNodePtr& NodePtr, DWORD dwIndexElement = 1)"),
                Enter(u"BOOL COrnXml::GetRoot(xmlNodePtr& Root)"),
                Exit(u"BOOL COrnXml::GetRoot(...)"),
                Enter(u"BOOL COrnXml::FindNode(COrnString strNodeName = Config, xmlNodePtr "
                      u"NodeStart, xmlNodePtr& NodePtr)"),
                kExit,
                Enter(u"BOOL COrnXml::FindNode(COrnString strNodeName = Missing, xmlNodePtr "
                      u"NodeStart, xmlNodePtr& NodePtr)"),
                kExit,
                kExit,
            }));
}

TEST(AddressingTrace, XPathLookupWritesNothing) {
  DocumentProbe xml;
  ASSERT_TRUE(xml.OpenFixture("addressing_indented.xml"));
  LogCapture log;
  xmlNodePtr pNode = nullptr;
  // GetNode writes no trace entries, neither on success nor on an expression that does not parse.
  EXPECT_TRUE(xml.GetNode(u"Config/Item", 2, pNode));
  EXPECT_FALSE(xml.GetNode(u"Config/Item[", 1, pNode));
  EXPECT_TRUE(log.Entries().empty());
}

TEST(AddressingWithoutDocument, EveryMethodFailsLeavesItsOutputAndWritesItsOwnError) {
  DocumentProbe xml;
  LogCapture log;
  // A sentinel that is only compared, never dereferenced, to show that no method writes its output
  // without a document.
  xmlNodePtr const kUntouched = reinterpret_cast<xmlNodePtr>(0x1);
  xmlNodePtr pNode = kUntouched;
  COrnString strName(u"kept");
  EXPECT_FALSE(xml.GetRoot(strName));
  EXPECT_FALSE(xml.GetRoot(pNode));
  EXPECT_FALSE(xml.FindNode(u"Config/Item", pNode));
  EXPECT_FALSE(xml.FindNode(u"Config/Item", pNode, 1));
  EXPECT_FALSE(xml.FindNode(u"Config", nullptr, pNode));
  EXPECT_FALSE(xml.FindNode(u"Config", nullptr, pNode, 1));
  EXPECT_FALSE(xml.GetNode(u"Config", 1, pNode));
  EXPECT_EQ(pNode, kUntouched);
  EXPECT_EQ(strName, COrnString(u"kept"));
  const LogEntry kRootError = Error(u"COrnXml::GetRoot m_bOpen = FALSE No XML Document open");
  const LogEntry kFindError = Error(u"COrnXml::FindNode m_bOpen = FALSE No XML Document open");
  const LogEntry kFindExit = Exit(u"BOOL COrnXml::FindNode(...)");
  // Each method writes its own error between its entry lines, except that the counted sibling form
  // writes only its entry and exit, and GetNode writes just its error.
  EXPECT_EQ(log.Entries(),
            (std::vector<LogEntry>{
                Enter(u"BOOL COrnXml::GetRoot(COrnString& strRootName)"),
                kRootError,
                Exit(u"BOOL COrnXml::GetRoot(...)"),
                Enter(u"BOOL COrnXml::GetRoot(xmlNodePtr& Root)"),
                kRootError,
                Exit(u"BOOL COrnXml::GetRoot(...)"),
                Enter(u"BOOL COrnXml::FindNode(COrnString strNodeName = Config/Item, xmlNodePtr& "
                      u"NodePtr)"),
                kFindError,
                kFindExit,
                Enter(u"BOOL COrnXml::FindNode(COrnString strNodeName = Config/Item, xmlNodePtr& "
                      u"NodePtr, DWORD dwIndexElement = 1)"),
                kFindError,
                kFindExit,
                Enter(u"BOOL COrnXml::FindNode(COrnString strNodeName = Config, xmlNodePtr "
                      u"NodeStart, xmlNodePtr& NodePtr)"),
                kFindError,
                kFindExit,
                Enter(u"BOOL COrnXml::FindNode(COrnString strNodeName = Config, xmlNodePtr "
                      u"NodeStart, xmlNodePtr& NodePtr, DWORD dwIndex = 1)"),
                kFindExit,
                Error(u"COrnXml::GetNode m_bOpen = FALSE No XML Document open"),
            }));
}

// Names compare ignoring case in the ASCII fast path and under full Unicode
// case folding otherwise, also where folding changes a name's length.
TEST(AddressingNames, NonAsciiNamesCompareUnderUnicodeCaseFolding) {
  DocumentProbe xml;
  ASSERT_TRUE(xml.Parse(u"<Wurzel><Straße>s</Straße><Σίγμα>g</Σίγμα><abc>a</abc></Wurzel>"));
  // STRASSE has seven letters and Straße six, yet they match because ß folds to ss; ΣΊΓΜΑ matches
  // Σίγμα under Greek folding. No part of a name matches it, so STRASS, ab and abcé miss.
  const std::vector<std::pair<const char16_t *, const char *>> cases = {
      {u"WURZEL/STRASSE", "Straße:s"}, {u"wurzel/straße", "Straße:s"},
      {u"Wurzel/ΣΊΓΜΑ", "Σίγμα:g"},    {u"Wurzel/ABC", "abc:a"},
      {u"Wurzel/STRASS", nullptr},     {u"Wurzel/abcé", nullptr},
      {u"Wurzel/ab", nullptr},
  };
  for (const auto &[path, expected] : cases) {
    xmlNodePtr pNode = nullptr;
    EXPECT_EQ(xml.FindNode(path, pNode), expected != nullptr ? TRUE : FALSE) << Narrow(path);
    EXPECT_EQ(Label(pNode), expected != nullptr ? expected : "(none)") << Narrow(path);
  }
}

TEST(AddressingNames, ElementInADefaultNamespaceIsFoundByLocalNameOnlyBySlashPath) {
  DocumentProbe xml;
  ASSERT_TRUE(xml.Parse(u"<r xmlns=\"urn:x\"><p:a xmlns:p=\"urn:p\">t</p:a></r>"));
  xmlNodePtr pNode = nullptr;
  // The slash path compares the local name, so r/a finds p:a although r lies in a default
  // namespace.
  EXPECT_TRUE(xml.FindNode(u"r/a", pNode));
  EXPECT_EQ(Label(pNode), "a:t");
  // An unprefixed XPath name selects only elements in no namespace, so r, which lies in urn:x,
  // misses.
  EXPECT_FALSE(xml.GetNode(u"r", 1, pNode));
}

TEST(AddressingRoot, DocumentWithoutRootFailsWithItsError) {
  DocumentProbe xml;
  ASSERT_TRUE(xml.Parse(u"<r/>"));
  // Unlinking and freeing the root leaves the document open with no root element.
  xmlNodePtr pRoot = xmlDocGetRootElement(xml.Document());
  xmlUnlinkNode(pRoot);
  xmlFreeNode(pRoot);
  LogCapture log;
  xmlNodePtr pNode = reinterpret_cast<xmlNodePtr>(0x1);
  EXPECT_FALSE(xml.GetRoot(pNode));
  EXPECT_EQ(pNode, nullptr);  // written once a document is open
  COrnString strName(u"kept");
  EXPECT_FALSE(xml.GetRoot(strName));
  EXPECT_EQ(strName, COrnString(u"kept"));
  // Both forms write the same error between their own entry lines.
  const LogEntry kError = Error(u"COrnXml::GetRoot xmlDocGetRootElement FAILED");
  EXPECT_EQ(log.Entries(), (std::vector<LogEntry>{Enter(u"BOOL COrnXml::GetRoot(xmlNodePtr& Root)"),
                                                  kError, Exit(u"BOOL COrnXml::GetRoot(...)"),
                                                  Enter(u"BOOL COrnXml::GetRoot(COrnString& "
                                                        u"strRootName)"),
                                                  kError, Exit(u"BOOL COrnXml::GetRoot(...)")}));
}

// The name each step of a slash path compares with ignoring case: the local
// name where the prefix is declared (or is "xml"), the whole name otherwise;
// a name is never found by a part of it, nor a part by the name.
TEST_P(AddressingNamesOnEachEngine, SlashPathStepsCompareWholeNamesAsBound) {
  // The document uses the undeclared prefix q, which libxml2 still reads despite its namespace
  // error.
  const QuietLibxmlErrors quiet;
  EngineProbe xml(GetParam());
  ASSERT_TRUE(xml.Parse(
      u"<Root xmlns:p=\"urn:p\"><Item10>ten</Item10><Item1>one</Item1><p:Item>bound</p:Item>"
      u"<q:Item>unbound</q:Item><xml:Lang>x</xml:Lang><Straße>s</Straße><Σίγμα>g</Σίγμα>"
      u"<ITEM2>caps</ITEM2></Root>"));
  // Root/Item finds the bound p:Item by its local name, not Item10 or Item1 before it. Root/p:Item
  // misses because a bound name is compared without its prefix. The unbound q:Item is matched
  // whole, so Q:ITEM finds it, and xml:Lang answers only to lang. Empty steps and a trailing slash
  // are skipped, as Root//Item1 and /Root/Item10/ show.
  const std::vector<std::pair<const char16_t *, const char16_t *>> cases = {
      {u"Root/Item1", u"one"},          {u"root/ITEM10", u"ten"},
      {u"Root/Item", u"bound"},         {u"Root/p:Item", nullptr},
      {u"Root/Q:ITEM", u"unbound"},     {u"Root/lang", u"x"},
      {u"Root/xml:Lang", nullptr},     {u"Root/STRASSE", u"s"},
      {u"Root/strasse", u"s"},          {u"Root/ΣΊΓΜΑ", u"g"},
      {u"Root/item2", u"caps"},         {u"Root/Ite", nullptr},
      {u"Root/Item100", nullptr},      {u"Root//Item1", u"one"},
      {u"/Root/Item10/", u"ten"},       {u"Root/STRAS", nullptr},
  };
  for (const auto &[path, expected] : cases) {
    COrnString strText;
    EXPECT_EQ(xml->GetElementText(path, strText), expected != nullptr ? TRUE : FALSE)
        << Narrow(path);
    if (expected != nullptr) {
      EXPECT_EQ(strText, COrnString(expected)) << Narrow(path);
    }
  }
}

// Reading an attribute falls back to the first whose name, as bound, equals
// the name given ignoring case.
TEST_P(AddressingNamesOnEachEngine, AttributeReadsCompareNamesAsBound) {
  const QuietLibxmlErrors quiet;
  EngineProbe xml(GetParam());
  ASSERT_TRUE(xml.Parse(u"<r xmlns:p=\"urn:p\" a=\"1\" p:b=\"2\" q:c=\"3\" Größe=\"4\"/>"));
  // B finds p:b by its local name. q:C finds the undeclared q:c only by its whole name, so c
  // misses. GRÖSSE finds Größe because ß folds to ss, and an empty name misses.
  const std::vector<std::pair<const char16_t *, const char16_t *>> cases = {
      {u"A", u"1"}, {u"B", u"2"}, {u"q:C", u"3"}, {u"c", nullptr}, {u"GRÖSSE", u"4"}, {u"", nullptr},
  };
  for (const auto &[name, expected] : cases) {
    COrnString strValue;
    EXPECT_EQ(xml->ReadAttribut(u"r", name, strValue), expected != nullptr ? TRUE : FALSE)
        << Narrow(name);
    if (expected != nullptr) {
      EXPECT_EQ(strValue, COrnString(expected)) << Narrow(name);
    }
  }
}

struct ScriptNames {
  const char16_t *root;
  const char16_t *child;
};

// Greek, Cyrillic, CJK and mixed with ASCII, in either step. (libxml2's XPath
// names follow the letters of XML 1.0's fourth edition, which end at U+FFFF.)
const ScriptNames kScriptNames[] = {
    {u"Ρίζα", u"Στοιχείο"}, {u"Корень", u"Элемент"}, {u"根", u"要素"},
    {u"ルート", u"項目"},     {u"Config", u"Элемент"},  {u"Ρίζα", u"Item"},
};

// Every indexed operation reaches its element whatever letter the names of the
// path begin with; a literal holding "/" before such a letter is left as it is.
TEST_P(AddressingNamesOnEachEngine, IndexedOperationsReachElementsWithNonAsciiNames) {
  // Each pair builds a fresh document whose root holds two children. The first child carries k set
  // to "/" followed by the root name, a literal that the path handling must leave untouched.
  for (const ScriptNames &names : kScriptNames) {
    const std::u16string root = names.root;
    const std::u16string child = names.child;
    SCOPED_TRACE(Narrow(names.root) + "/" + Narrow(names.child));
    EngineProbe xml(GetParam());
    ASSERT_TRUE(xml.Parse(u"<" + root + u"><" + child + u" k=\"/" + root + u"\">one</" + child +
                          u"><" + child + u" k=\"2\">two</" + child + u"></" + root + u">"));
    const std::u16string path = root + u"/" + child;
    COrnString strText;
    EXPECT_TRUE(xml->GetElementText(path.c_str(), strText, 2u));
    EXPECT_EQ(strText, COrnString(u"two"));
    // A leading slash and the XPATH_INDEX placeholder with index 1 reach the first child.
    EXPECT_TRUE(xml->GetElementText((u"/" + path + u"[XPATH_INDEX]").c_str(), strText, 1u));
    EXPECT_EQ(strText, COrnString(u"one"));
    // The predicate's literal holds "/" and the root name; the lookup must match it as written to
    // reach the first child.
    EXPECT_TRUE(xml->GetElementText((path + u"[@k='/" + root + u"']").c_str(), strText, 1u));
    EXPECT_EQ(strText, COrnString(u"one"));
    EXPECT_TRUE(xml->SetElementText(path.c_str(), u"zwei", 2u));
    EXPECT_TRUE(xml->GetElementText(path.c_str(), strText, 2u));
    EXPECT_EQ(strText, COrnString(u"zwei"));
    COrnString strValue;
    EXPECT_TRUE(xml->ReadAttribut(path.c_str(), u"k", strValue, 2u));
    EXPECT_EQ(strValue, COrnString(u"2"));
    ElementList list;
    EXPECT_TRUE(xml->ReadElementList(root.c_str(), list, 1u));
    // The root's list holds both children.
    EXPECT_EQ(list.Size(), 2u);
    xml->ReleaseList(list);
    // After adding, a third child exists, so deleting index 3 succeeds and a read at index 3 then
    // misses.
    EXPECT_TRUE(xml->AddElement(root.c_str(), child.c_str(), 1u));
    EXPECT_TRUE(xml->DeleteElement(path.c_str(), 3u));
    EXPECT_FALSE(xml->GetElementText(path.c_str(), strText, 3u));
  }
}

}  // namespace
