// What every element, attribute and list operation shares: its entry, error
// and exit lines without a document, its refusal of NULL arguments, and
// automatic saving after a change that counts as done.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "LogCapture.h"
#include "TreeFixture.h"

namespace {

using Call = std::function<BOOL(iCOrnXml &)>;

// One overload called on a COrnXml that never opened a document. operation builds the expected
// error and exit lines, enter must equal the logged entry line character for character, and call
// makes the call with placeholder arguments.
struct NoDocumentCase {
  const char16_t *operation;  // the name in the error and exit lines
  const char16_t *enter;      // the entry line with P, T, N, V, O, W and 7 filled in
  Call call;
};

// Shared out-arguments for the reading overloads. The cases only need something to bind the
// reference to, and their contents are never checked.
COrnString g_Out;
AttributeList g_Attributes;

const NoDocumentCase kNoDocumentCases[] = {
    {u"GetElementText",
     u"BOOL COrnXml::GetElementText(LPCTSTR strNodePath = P,COrnString& strText)",
     [](iCOrnXml &x) { return x.GetElementText(u"P", g_Out); }},
    {u"GetElementText",
     u"BOOL COrnXml::GetElementText(LPCTSTR strNodePath = P,COrnString& strText, DWORD "
     u"dwIndexElement = 7)",
     [](iCOrnXml &x) { return x.GetElementText(u"P", g_Out, 7u); }},
    {u"SetElementText",
     u"BOOL COrnXml::SetElementText(LPCTSTR strNodePath = P,LPCTSTR strText = T,BOOL bAutoSave/* "
     u"= FALSE*/)",
     [](iCOrnXml &x) { return x.SetElementText(u"P", u"T", TRUE); }},
    {u"SetElementText",
     u"BOOL COrnXml::SetElementText(LPCTSTR strNodePath = P,LPCTSTR strText = T,DWORD "
     u"dwIndexElement = 7,BOOL bAutoSave/* = FALSE*/)",
     [](iCOrnXml &x) { return x.SetElementText(u"P", u"T", 7, TRUE); }},
    {u"AddElement",
     u"BOOL COrnXml::AddElement(LPCTSTR strNodePath = P,LPCTSTR strElementName = N,BOOL "
     u"bAutoSave/* = FALSE*/)",
     [](iCOrnXml &x) { return x.AddElement(u"P", u"N"); }},
    {u"AddElement",
     u"BOOL COrnXml::AddElement(LPCTSTR strNodePath = P,LPCTSTR strElementName = N,DWORD "
     u"dwIndexElement = 7,BOOL bAutoSave/* = FALSE*/)",
     [](iCOrnXml &x) { return x.AddElement(u"P", u"N", 7u); }},
    {u"RenameElement",
     u"BOOL COrnXml::RenameElement(LPCTSTR strNodePath=P,LPCTSTR strNewElementName=W,BOOL "
     u"bAutoSave/* = FALSE*/)",
     [](iCOrnXml &x) { return x.RenameElement(u"P", u"W"); }},
    {u"RenameElement",
     u"BOOL COrnXml::RenameElement(LPCTSTR strNodePath = P,LPCTSTR strNewElementName = W,DWORD "
     u"dwIndexElement = 7,BOOL bAutoSave/* = FALSE*/)",
     [](iCOrnXml &x) { return x.RenameElement(u"P", u"W", 7u); }},
    {u"DeleteElement",
     u"BOOL COrnXml::DeleteElement(LPCTSTR strNodePath = P,BOOL bAutoSave/* = FALSE*/)",
     [](iCOrnXml &x) { return x.DeleteElement(u"P"); }},
    {u"DeleteElement",
     u"BOOL COrnXml::DeleteElement(LPCTSTR strNodePath = P,DWORD dwIndexElement = 7,BOOL "
     u"bAutoSave/* = FALSE*/)",
     [](iCOrnXml &x) { return x.DeleteElement(u"P", 7u); }},
    {u"ReadAttributeList",
     u"BOOL COrnXml::ReadAttributeList(COrnString strNodePath = P, AttributeList& List)",
     [](iCOrnXml &x) { return x.ReadAttributeList(u"P", g_Attributes); }},
    {u"ReadAttributeList",
     u"BOOL COrnXml::ReadAttributeList(COrnString strNodePath = P, AttributeList& List, DWORD "
     u"dwIndexElement = 7)",
     [](iCOrnXml &x) { return x.ReadAttributeList(u"P", g_Attributes, 7u); }},
    {u"ReadAttribut",
     u"BOOL COrnXml::ReadAttribut(COrnString strNodePath = P, COrnString strAttributName = N, "
     u"COrnString& strValue)",
     [](iCOrnXml &x) { return x.ReadAttribut(u"P", u"N", g_Out); }},
    {u"ReadAttribut",
     u"BOOL COrnXml::ReadAttribut(COrnString strNodePath = P, COrnString strAttributName = N, "
     u"COrnString& strValue, DWORD dwIndexElement = 7)",
     [](iCOrnXml &x) { return x.ReadAttribut(u"P", u"N", g_Out, 7u); }},
    {u"SetAttributeValue",
     u"BOOL COrnXml::SetAttributeValue(LPCTSTR strNodePath = P, LPCTSTR strAttibuteName = N, "
     u"LPCTSTR strValue = V,BOOL bAutoSave/* = FALSE*/)",
     [](iCOrnXml &x) { return x.SetAttributeValue(u"P", u"N", u"V", TRUE); }},
    {u"SetAttributeValue",
     u"BOOL COrnXml::SetAttributeValue(LPCTSTR strNodePath = P, LPCTSTR strAttibuteName = N, "
     u"LPCTSTR strValue = V,DWORD dwIndexElement = 7,BOOL bAutoSave/* = FALSE*/)",
     [](iCOrnXml &x) { return x.SetAttributeValue(u"P", u"N", u"V", 7, TRUE); }},
    {u"AddAttribute",
     u"BOOL COrnXml::AddAttribute(LPCTSTR strNodePath = P, LPCTSTR strAttibuteName = N, LPCTSTR "
     u"strValue = V,BOOL bAutoSave/* = FALSE*/)",
     [](iCOrnXml &x) { return x.AddAttribute(u"P", u"N", u"V"); }},
    {u"AddAttribute",
     u"BOOL COrnXml::AddAttribute(LPCTSTR strNodePath = P, LPCTSTR strAttibuteName = N, LPCTSTR "
     u"strValue = V,DWORD dwIndexElement = 7,BOOL bAutoSave/* = FALSE*/)",
     [](iCOrnXml &x) { return x.AddAttribute(u"P", u"N", u"V", 7u); }},
    {u"RenameAttribute",
     u"BOOL COrnXml::RenameAttribute(LPCTSTR strNodePath = P,LPCTSTR strOldAttributeName = "
     u"O,LPCTSTR strNewAttributeName = W,BOOL bAutoSave/* = FALSE*/)",
     [](iCOrnXml &x) { return x.RenameAttribute(u"P", u"O", u"W"); }},
    {u"RenameAttribute",
     u"BOOL COrnXml::RenameAttribute(LPCTSTR strNodePath = P,LPCTSTR strOldAttributeName = "
     u"O,LPCTSTR strNewAttributeName = W,DWORD dwIndexElement = 7,BOOL bAutoSave/* = FALSE*/)",
     [](iCOrnXml &x) { return x.RenameAttribute(u"P", u"O", u"W", 7u); }},
    {u"DeleteAttribute",
     u"BOOL COrnXml::DeleteAttribute(LPCTSTR strNodePath = P, LPCTSTR strAttributeName = N,BOOL "
     u"bAutoSave/* = FALSE*/)",
     [](iCOrnXml &x) { return x.DeleteAttribute(u"P", u"N"); }},
    {u"DeleteAttribute",
     u"BOOL COrnXml::DeleteAttribute(LPCTSTR strNodePath = P, LPCTSTR strAttributeName = "
     u"N,DWORD dwIndexElement = 7,BOOL bAutoSave/* = FALSE*/)",
     [](iCOrnXml &x) { return x.DeleteAttribute(u"P", u"N", 7, TRUE); }},
};

// Each case gets a fresh LogCapture and expects exactly three entries: the entry, an error naming
// the operation with m_bOpen FALSE, and an exit whose arguments are cut to "(...)". Any lookup,
// release or Save logged before the open check would add an entry and fail the case.
TEST(OperationWithoutDocument, WritesItsEntryItsOwnErrorAndItsExitAndFails) {
  COrnXml xml;
  // The same unopened object serves every case, so a failed call must leave it unopened for the
  // next one.
  for (const NoDocumentCase &c : kNoDocumentCases) {
    LogCapture log;
    const std::u16string operation = c.operation;
    // The entry line labels the failure, so the failing overload can be told from its twin of the
    // same name.
    EXPECT_FALSE(c.call(xml)) << Narrow(c.enter);
    EXPECT_EQ(log.Entries(),
              (std::vector<LogEntry>{
                  Enter(c.enter),
                  Error(u"COrnXml::" + operation + u" m_bOpen = FALSE No XML Document open"),
                  Exit(u"BOOL COrnXml::" + operation + u"(...)")}));
  }
}

// ReadElementList differs from the other operations: its ReleaseList pair is logged before the
// error. The list is emptied even though the call fails for want of a document.
TEST(OperationWithoutDocument, ReadElementListReleasesTheListBeforeItFails) {
  COrnXml xml;
  const LogEntry kRelease[] = {Enter(u"void COrnXml::ReleaseList(ElementList &List)"),
                               Exit(u"void COrnXml::ReleaseList(...)")};
  const LogEntry kError = Error(u"COrnXml::ReadElementList m_bOpen = FALSE No XML Document open");
  const LogEntry kExit = Exit(u"BOOL COrnXml::ReadElementList(...)");
  ElementList list;
  list.Add(new _element);  // freed by the release
  LogCapture log;
  EXPECT_FALSE(xml.ReadElementList(u"P", list));
  // The second call releases a list that is already empty and still logs the full ReleaseList
  // pair, as the expected log shows.
  EXPECT_FALSE(xml.ReadElementList(u"P", list, 7u));
  // Size 0 after both calls shows that the first release removed the element added above.
  EXPECT_EQ(list.Size(), 0u);
  EXPECT_EQ(log.Entries(),
            (std::vector<LogEntry>{
                Enter(u"BOOL COrnXml::ReadElementList(COrnString strNodePath = P, ElementList& "
                      u"List)"),
                kRelease[0], kRelease[1], kError, kExit,
                Enter(u"BOOL COrnXml::ReadElementList(COrnString strNodePath = P, ElementList& "
                      u"List, DWORD dwIndexElement = 7)"),
                kRelease[0], kRelease[1], kError, kExit}));
}

// Each changing operation with each of its text arguments NULL in turn: the
// result is FALSE and the document stays as it was. A NULL path in
// particular does not address the root element.
TEST(OperationArguments, NullTextGivesFalseAndChangesNothing) {
  // Only one text argument is nullptr in each call. The other paths and names are ones this file
  // addresses successfully in the same fixture file, so a FALSE comes from the NULL argument. No
  // call asks for bAutoSave.
  const Call kCalls[] = {
      [](iCOrnXml &x) { return x.SetElementText(nullptr, u"t"); },
      [](iCOrnXml &x) { return x.SetElementText(u"Config", nullptr); },
      [](iCOrnXml &x) { return x.SetElementText(nullptr, u"t", 1u); },
      [](iCOrnXml &x) { return x.SetElementText(u"Config", nullptr, 1u); },
      [](iCOrnXml &x) { return x.AddElement(nullptr, u"n"); },
      [](iCOrnXml &x) { return x.AddElement(u"Config", nullptr); },
      [](iCOrnXml &x) { return x.AddElement(nullptr, u"n", 1u); },
      [](iCOrnXml &x) { return x.RenameElement(nullptr, u"n"); },
      [](iCOrnXml &x) { return x.RenameElement(u"Config", nullptr); },
      [](iCOrnXml &x) { return x.RenameElement(u"Config", nullptr, 1u); },
      [](iCOrnXml &x) { return x.DeleteElement(nullptr); },
      [](iCOrnXml &x) { return x.DeleteElement(nullptr, 1u); },
      [](iCOrnXml &x) { return x.SetAttributeValue(nullptr, u"id", u"v"); },
      [](iCOrnXml &x) { return x.SetAttributeValue(u"Config", nullptr, u"v"); },
      [](iCOrnXml &x) { return x.SetAttributeValue(u"Config", u"id", nullptr); },
      [](iCOrnXml &x) { return x.SetAttributeValue(u"Config", u"id", nullptr, 1u); },
      [](iCOrnXml &x) { return x.AddAttribute(nullptr, u"id", u"v"); },
      [](iCOrnXml &x) { return x.AddAttribute(u"Config", nullptr, u"v", 1u); },
      [](iCOrnXml &x) { return x.AddAttribute(u"Config", u"id", nullptr); },
      [](iCOrnXml &x) { return x.RenameAttribute(nullptr, u"id", u"x"); },
      [](iCOrnXml &x) { return x.RenameAttribute(u"Config/Group", nullptr, u"x"); },
      [](iCOrnXml &x) { return x.RenameAttribute(u"Config/Group", u"id", nullptr); },
      [](iCOrnXml &x) { return x.RenameAttribute(u"Config/Group", u"id", nullptr, 1u); },
      [](iCOrnXml &x) { return x.DeleteAttribute(nullptr, u"id"); },
      [](iCOrnXml &x) { return x.DeleteAttribute(u"Config/Group", nullptr); },
      [](iCOrnXml &x) { return x.DeleteAttribute(u"Config/Group", nullptr, 1u); },
  };
  // The dump is taken once as a snapshot. Every call is compared against it, so a partial change
  // made by any call is caught.
  DocumentProbe xml;
  ASSERT_TRUE(xml.OpenFixture("addressing_indented.xml"));
  const std::string before = xml.Dump();
  // Calls run one after another on one document. Checking after each call, rather than once at the
  // end, ties a change to the index printed in the message.
  for (size_t i = 0; i < std::size(kCalls); ++i) {
    EXPECT_FALSE(kCalls[i](xml)) << "call " << i;
    EXPECT_EQ(xml.Dump(), before) << "call " << i;
  }
  // "kept" is preset so that a GetElementText which cleared or overwrote its output before
  // refusing the NULL path would be seen.
  COrnString strText(u"kept");
  EXPECT_FALSE(xml.GetElementText(nullptr, strText));
  EXPECT_FALSE(xml.GetElementText(nullptr, strText, 1u));
  EXPECT_EQ(strText, COrnString(u"kept"));
}

// Copies the fixture into a temporary directory so that saves write to a scratch file. It opens
// the copy and keeps its bytes to compare against later.
class AutoSaveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // CopyFixture returns the wide path used for opening. dir.File gives the narrow path to the
    // same copy for reading its bytes back.
    file = CopyFixture(dir, "addressing_indented.xml");
    ASSERT_TRUE(xml.OpenFile(file.c_str()));
    // Read after opening and before any operation, so it holds the file exactly as copied.
    original = ReadFile(dir.File("addressing_indented.xml"));
  }
  std::string OnDisk() const { return ReadFile(dir.File("addressing_indented.xml")); }

  // dir is declared before xml, so it is destroyed after xml. The temporary directory outlives the
  // open document.
  TempDir dir;
  std::u16string file;
  std::string original;
  COrnXml xml;
};

// The expected log holds only the operation's entry, one Save pair and the exit. The indexed
// lookup writes no lines of its own, and Save runs once, after the change and before the exit.
TEST_F(AutoSaveTest, IndexedOperationSavesOnceAfterTheChange) {
  LogCapture log;
  EXPECT_TRUE(xml.SetAttributeValue(u"Config/Group", u"id", u"new", 1, TRUE));
  EXPECT_EQ(log.Entries(),
            (std::vector<LogEntry>{
                Enter(u"BOOL COrnXml::SetAttributeValue(LPCTSTR strNodePath = Config/Group, "
                      u"LPCTSTR strAttibuteName = id, LPCTSTR strValue = new,DWORD dwIndexElement "
                      u"= 1,BOOL bAutoSave/* = FALSE*/)"),
                Enter(u"BOOL COrnXml::Save(void)"),
                Exit(u"BOOL COrnXml::Save(void)"),
                Exit(u"BOOL COrnXml::SetAttributeValue(...)"),
            }));
  // Finding id="new" in the file's bytes shows that Save wrote the changed document to the copy,
  // not only that it was called.
  EXPECT_NE(OnDisk().find("id=\"new\""), std::string::npos);
}

// The plain form logs its lookup. GetRoot runs first, then one nested FindNode per path segment
// ("Config", then "Item"). The third kFindExit closes the outer FindNode, and only then does Save
// run.
TEST_F(AutoSaveTest, PlainOperationSavesAfterItsLookup) {
  LogCapture log;
  EXPECT_TRUE(xml.SetElementText(u"Config/Item", u"42", TRUE));
  const LogEntry kFindExit = Exit(u"BOOL COrnXml::FindNode(...)");
  EXPECT_EQ(log.Entries(),
            (std::vector<LogEntry>{
                Enter(u"BOOL COrnXml::SetElementText(LPCTSTR strNodePath = Config/Item,LPCTSTR "
                      u"strText = 42,BOOL bAutoSave/* = FALSE*/)"),
                Enter(u"BOOL COrnXml::FindNode(COrnString strNodeName = Config/Item, xmlNodePtr& "
                      u"NodePtr)"),
                Enter(u"BOOL COrnXml::GetRoot(xmlNodePtr& Root)"),
                Exit(u"BOOL COrnXml::GetRoot(...)"),
                Enter(u"BOOL COrnXml::FindNode(COrnString strNodeName = Config, xmlNodePtr "
                      u"NodeStart, xmlNodePtr& NodePtr)"),
                kFindExit,
                Enter(u"BOOL COrnXml::FindNode(COrnString strNodeName = Item, xmlNodePtr "
                      u"NodeStart, xmlNodePtr& NodePtr)"),
                kFindExit,
                kFindExit,
                Enter(u"BOOL COrnXml::Save(void)"),
                Exit(u"BOOL COrnXml::Save(void)"),
                Exit(u"BOOL COrnXml::SetElementText(...)"),
            }));
  // A second object reads the saved copy from disk. Getting "42" back proves the file holds the
  // change, not just the first object's memory.
  COrnXml fresh;
  ASSERT_TRUE(fresh.OpenFile(file.c_str()));
  COrnString strText;
  EXPECT_TRUE(fresh.GetElementText(u"Config/Item", strText));
  EXPECT_EQ(strText, COrnString(u"42"));
}

// A change that does not count as done, a refused argument or a missing
// element saves nothing, with or without bAutoSave; so does bAutoSave FALSE.
TEST_F(AutoSaveTest, NothingIsSavedUnlessTheChangeCountsAsDoneAndSavingIsAsked) {
  // Every call returns FALSE: an old name "ID" where the element has "id", a missing attribute at
  // index 1, a name containing a space, a missing parent, index 0, and text holding U+0001. All of
  // them ask for bAutoSave.
  const Call kCalls[] = {
      [](iCOrnXml &x) { return x.RenameAttribute(u"Config/Group", u"ID", u"x", TRUE); },
      [](iCOrnXml &x) { return x.RenameAttribute(u"Config/Group", u"missing", u"x", 1, TRUE); },
      [](iCOrnXml &x) { return x.SetAttributeValue(u"Config/Group", u"bad name", u"v", TRUE); },
      [](iCOrnXml &x) { return x.AddElement(u"Config/Missing", u"n", TRUE); },
      [](iCOrnXml &x) { return x.AddElement(u"Config", u"n", 0, TRUE); },
      [](iCOrnXml &x) { return x.SetElementText(u"Config/Item", u"\x01", TRUE); },
  };
  for (const Call &call : kCalls) {
    // A fresh capture per call ties any Save entry to the call that wrote it.
    LogCapture log;
    EXPECT_FALSE(call(xml));
    for (const LogEntry &entry : log.Entries())
      EXPECT_NE(entry.strText, u"BOOL COrnXml::Save(void)");
  }
  // Two successful changes with bAutoSave left at its default. The file must still equal original
  // afterwards, so neither the refused calls nor these wrote anything.
  EXPECT_TRUE(xml.SetElementText(u"Config/Item", u"changed"));
  EXPECT_TRUE(xml.DeleteElement(u"Config/Group", 1u));
  EXPECT_EQ(OnDisk(), original);
}

// A derived class's Save is the one that runs, and its failure does not
// change the operation's result.
TEST(AutoSaveOverride, SaveRunsThroughTheVirtualTableAndItsResultIsIgnored) {
  // Save is overridden to count its calls and always fail. Declaring it inside the test keeps the
  // count to this test alone.
  struct FailingSave : COrnXml {
    int iSaves = 0;
    BOOL Save() override {
      ++iSaves;
      return FALSE;
    }
  } xml;
  // The fixture file is opened in place rather than copied. The overriding Save writes nothing, so
  // the saves counted below leave the file unchanged.
  ASSERT_TRUE(xml.OpenFile(Wide(FixturePath("addressing_indented.xml")).c_str()));
  // Both changes return TRUE although every Save returns FALSE, so the operation's result ignores
  // Save's result.
  EXPECT_TRUE(xml.DeleteElement(u"Config/Item", TRUE));
  EXPECT_TRUE(xml.AddAttribute(u"Config", u"a", u"1", 1, TRUE));
  // The rename of the absent "zz" fails and saves nothing. Only the two calls above reach Save,
  // giving the count of 2.
  EXPECT_FALSE(xml.RenameAttribute(u"Config", u"zz", u"b", TRUE));
  EXPECT_EQ(xml.iSaves, 2);
}

}  // namespace
