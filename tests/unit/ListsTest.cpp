// Element and attribute lists: what ReadElementList and ReadAttributeList
// put into them, and ReleaseList.
#include <gtest/gtest.h>

#include <memory>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include "LogCapture.h"
#include "QuietLibxmlErrors.h"
#include "TreeFixture.h"
#include "EngineProbe.h"
#include "Libxml2Behaviour.h"

namespace {

class ReadAttributeList : public EngineTest {};
ORNXML_ON_EVERY_ENGINE(ReadAttributeList);
class ReadElementListOnEachEngine : public EngineTest {};
ORNXML_ON_EVERY_ENGINE(ReadElementListOnEachEngine);
class ReleaseList : public EngineTest {};
ORNXML_ON_EVERY_ENGINE(ReleaseList);

// The attribute names of each listed element, in list order.
void ExpectAttributeNames(ElementList &list,
                          const std::vector<std::vector<std::u16string>> &expected) {
  ASSERT_EQ(list.Size(), expected.size());
  for (unsigned int i = 0; i < list.Size(); ++i) {
    std::vector<std::u16string> names;
    for (unsigned int j = 0; j < list[i].Attributes.Size(); ++j)
      names.emplace_back(static_cast<LPCTSTR>(list[i].Attributes[j].strName));
    EXPECT_EQ(names, expected[i]) << "element " << i;
  }
}

std::vector<std::u16string> Names(const ElementList &list) {
  std::vector<std::u16string> names;
  for (unsigned int i = 0; i < list.Size(); ++i)
    names.emplace_back(static_cast<LPCTSTR>(list[i].strName));
  return names;
}

// The names of the attribute records, in order; the records are deleted, as
// a caller of ReadAttributeList does.
std::vector<std::u16string> TakeAttributeNames(AttributeList &attributes) {
  std::vector<std::u16string> names;
  for (unsigned int i = 0; i < attributes.Size(); ++i) {
    names.emplace_back(static_cast<LPCTSTR>(attributes[i].strName));
    delete attributes.GetAt(i);
  }
  return names;
}

// Every child element is listed, the first child node included, whatever
// stands between the elements.
TEST_P(ReadElementListOnEachEngine, ListsEveryChildElement) {
  const std::vector<std::pair<const char16_t *, std::vector<std::u16string>>> cases = {
      {u"<a><b/><c/></a>", {u"b", u"c"}},
      {u"<a>\n  <b/>\n  <c/>\n</a>", {u"b", u"c"}},
      {u"<a>t<b/></a>", {u"b"}},
      {u"<a><!-- c --><b/><?pi x?><![CDATA[d]]></a>", {u"b"}},
      {u"<a><b><deeper/></b></a>", {u"b"}},
      {u"<a/>", {}},
      {u"<a>only text</a>", {}},
  };
  for (const auto &[document, expected] : cases) {
    EngineProbe xml(GetParam());
    ASSERT_TRUE(xml.Parse(document));
    ElementList list;
    EXPECT_TRUE(xml->ReadElementList(u"a", list)) << Narrow(document);
    EXPECT_EQ(Names(list), expected) << Narrow(document);
    xml->ReleaseList(list);
  }
}

// A prefix that is declared names a namespace, and the lists report the
// local name; an undeclared one is part of the name, as libxml2 keeps it.
TEST_P(ReadElementListOnEachEngine, NamesWithAnUndeclaredPrefixAreReportedWhole) {
  const QuietLibxmlErrors quiet;
  EngineProbe xml(GetParam());
  ASSERT_TRUE(xml.Parse(u"<r xmlns:p=\"urn:p\"><p:a q:x=\"1\" p:y=\"2\"/><q:b/></r>"));
  ElementList children;
  ASSERT_TRUE(xml->ReadElementList(u"r", children));
  EXPECT_EQ(Names(children), (std::vector<std::u16string>{u"a", u"q:b"}));
  xml->ReleaseList(children);
  AttributeList attributes;
  ASSERT_TRUE(xml->ReadAttributeList(u"r/a", attributes));
  EXPECT_EQ(TakeAttributeNames(attributes), (std::vector<std::u16string>{u"q:x", u"y"}));
  COrnString strText;
  EXPECT_TRUE(xml->GetElementText(u"r/q:b", strText));
  EXPECT_FALSE(xml->GetElementText(u"r/b", strText));
}

// "xmlns" and "xmlns:" with a prefix declare namespaces (older libxml2 takes
// even "a:b" for a prefix, as the pugixml engine does); a name libxml2 cannot
// split is an attribute.
TEST_P(ReadAttributeList, NamesThatDeclareNoNamespaceAreAttributes) {
  const QuietLibxmlErrors quiet;
  EngineProbe xml(GetParam());
  ASSERT_TRUE(xml.Parse(u"<r xmlns=\"urn:d\" xmlns:p=\"urn:p\" xmlns::=\"x\" xmlns:a:b=\"y\"/>"));
  AttributeList attributes;
  ASSERT_TRUE(xml->ReadAttributeList(u"r", attributes));
  std::vector<std::u16string> expected{u"xmlns::"};
  if (GetParam() == XML_TYPE_LIBXML && !DeclaresPrefixHoldingAColon()) expected.push_back(u"xmlns:a:b");
  EXPECT_EQ(TakeAttributeNames(attributes), expected);
}

TEST_P(ReadElementListOnEachEngine, IndentedAndCompactDocumentsGiveTheSameList) {
  for (const char *fixture : {"addressing_indented.xml", "addressing_compact.xml"}) {
    EngineProbe xml(GetParam());
    ASSERT_TRUE(xml.OpenFixture(fixture));
    ElementList list;
    EXPECT_TRUE(xml->ReadElementList(u"Config", list));
    EXPECT_EQ(Names(list), (std::vector<std::u16string>{u"Item", u"Item", u"Group"})) << fixture;
    ASSERT_EQ(list.Size(), 3u);
    ASSERT_EQ(list[2].Attributes.Size(), 1u);
    EXPECT_EQ(list[2].Attributes[0].strName, COrnString(u"id"));
    EXPECT_EQ(list[2].Attributes[0].strValue, COrnString(u"g"));
    EXPECT_TRUE(xml->ReadElementList(u"Config/Group[XPATH_INDEX]", list, 1u));
    EXPECT_EQ(Names(list), (std::vector<std::u16string>{u"Item", u"Item"})) << fixture;
    xml->ReleaseList(list);
  }
}

TEST_P(ReadElementListOnEachEngine, RecordsHoldTheAttributesInDocumentOrder) {
  EngineProbe xml(GetParam());
  ASSERT_TRUE(xml.Parse(u"<a><b x=\"1\" y=\"2\"/><ζ ключ=\"値 &amp; 𝄞\"/></a>"));
  ElementList list;
  ASSERT_TRUE(xml->ReadElementList(u"a", list));
  ASSERT_EQ(list.Size(), 2u);
  const AttributeList &b = list[0].Attributes;
  ASSERT_EQ(b.Size(), 2u);
  EXPECT_EQ(b[0].strName, COrnString(u"x"));
  EXPECT_EQ(b[0].strValue, COrnString(u"1"));
  EXPECT_EQ(b[1].strName, COrnString(u"y"));
  EXPECT_EQ(b[1].strValue, COrnString(u"2"));
  EXPECT_EQ(list[1].strName, COrnString(u"ζ"));
  ASSERT_EQ(list[1].Attributes.Size(), 1u);
  EXPECT_EQ(list[1].Attributes[0].strName, COrnString(u"ключ"));
  EXPECT_EQ(list[1].Attributes[0].strValue, COrnString(u"値 & 𝄞"));
  xml->ReleaseList(list);
}

// Siblings repeat attribute names, the same local name in several
// namespaces, and more distinct names than a list remembers: every record
// still carries its own attribute's local name and value.
TEST_P(ReadElementListOnEachEngine, RepeatedAttributeNamesAreEachRecordsOwn) {
  EngineProbe xml(GetParam());
  ASSERT_TRUE(xml.Parse(
      u"<a xmlns:p=\"urn:p\" xmlns:q=\"urn:q\"><b x=\"1\" p:x=\"2\" q:x=\"3\"/>"
      u"<c q:x=\"4\" x=\"5\" p:x=\"6\"/><d n1=\"\" n2=\"\" n3=\"\" n4=\"\" n5=\"\" n6=\"\" "
      u"n7=\"\" n8=\"\" n9=\"\" n10=\"\"/><e n10=\"\" p:x=\"7\" n1=\"\" x=\"8\"/></a>"));
  ElementList list;
  ASSERT_TRUE(xml->ReadElementList(u"a", list));
  const std::vector<std::vector<std::u16string>> expected = {
      {u"x", u"x", u"x"},
      {u"x", u"x", u"x"},
      {u"n1", u"n2", u"n3", u"n4", u"n5", u"n6", u"n7", u"n8", u"n9", u"n10"},
      {u"n10", u"x", u"n1", u"x"}};
  ExpectAttributeNames(list, expected);
  EXPECT_EQ(list[1].Attributes[2].strValue, COrnString(u"6"));
  EXPECT_EQ(list[3].Attributes[3].strValue, COrnString(u"8"));
  xml->ReleaseList(list);
}

// Attribute names that differ only in letter case, or whose prefix is bound
// on one element and not on the next, are each listed as the tree has them.
TEST_P(ReadElementListOnEachEngine, NamesDifferingInCaseOrBindingStayApart) {
  const QuietLibxmlErrors quiet;
  EngineProbe xml(GetParam());
  ASSERT_TRUE(xml.Parse(u"<a><b k=\"1\" K=\"2\" p:k=\"3\"/><c xmlns:p=\"urn:p\" p:k=\"4\" "
                        u"K=\"5\" k=\"6\"/><d p:k=\"7\" k=\"8\"/></a>"));
  ElementList list;
  ASSERT_TRUE(xml->ReadElementList(u"a", list));
  const std::vector<std::vector<std::u16string>> expected = {
      {u"k", u"K", u"p:k"}, {u"k", u"K", u"k"}, {u"p:k", u"k"}};
  ExpectAttributeNames(list, expected);
  xml->ReleaseList(list);
}

// The sanitizer build finds the records of the first read leaking if the
// second read does not free them.
TEST_P(ReadElementListOnEachEngine, ReadingAgainFreesTheOldRecordsAndAMissEmptiesTheList) {
  EngineProbe xml(GetParam());
  ASSERT_TRUE(xml.Parse(u"<a><b k=\"v\"/><c/></a>"));
  ElementList list;
  ASSERT_TRUE(xml->ReadElementList(u"a", list));
  LogCapture log;
  EXPECT_FALSE(xml->ReadElementList(u"a/missing", list));
  EXPECT_EQ(list.Size(), 0u);
  EXPECT_EQ(log.Entries().at(1), Enter(u"void COrnXml::ReleaseList(ElementList &List)"));
  EXPECT_FALSE(xml->ReadElementList(u"/a/b", list, 0u));
  EXPECT_EQ(list.Size(), 0u);
}

TEST(ReadElementList, ReleaseListRunsThroughTheVirtualTable) {
  struct CountingRelease : DocumentProbe {
    int iReleases = 0;
    void ReleaseList(ElementList &List) override {
      ++iReleases;
      COrnXml::ReleaseList(List);
    }
  } xml;
  ASSERT_TRUE(xml.Parse(u"<a><b/></a>"));
  ElementList list;
  EXPECT_TRUE(xml.ReadElementList(u"a", list));
  EXPECT_TRUE(xml.ReadElementList(u"a", list, 1u));
  EXPECT_EQ(xml.iReleases, 2);
  xml.ReleaseList(list);
}

TEST_P(ReleaseList, FreesCallerRecordsSkipsNullsAndNeedsNoDocument) {
  EngineProbe xml(GetParam());
  ElementList list;
  auto *pRecord = new _element;
  pRecord->Attributes.Add(new _attr);
  pRecord->Attributes.Add(nullptr);
  list.Add(pRecord);
  list.Add(nullptr);
  LogCapture log;
  xml->ReleaseList(list);
  EXPECT_EQ(list.Size(), 0u);
  xml->ReleaseList(list);
  const LogEntry kEnter = Enter(u"void COrnXml::ReleaseList(ElementList &List)");
  const LogEntry kExit = Exit(u"void COrnXml::ReleaseList(...)");
  EXPECT_EQ(log.Entries(), (std::vector<LogEntry>{kEnter, kExit, kEnter, kExit}));
}

// The records of one list share their storage: a record taken out of the list
// lives on after the list is released, beside records a caller added, on
// whichever thread it is freed (the sanitizers and memcheck see a record
// freed twice or read after it was freed).
TEST_P(ReleaseList, RecordsTakenOutOfAListOutliveItsRelease) {
  EngineProbe xml(GetParam());
  ASSERT_TRUE(xml.Parse(u"<a><b x=\"1\"/><second y=\"2\" z=\"a value longer than short\"/><d/></a>"));
  ElementList list;
  ASSERT_TRUE(xml->ReadElementList(u"a", list));
  ASSERT_EQ(list.Size(), 3u);
  ElementList kept;
  kept.Add(list.GetAt(1));
  ElementList rest;
  rest.Add(list.GetAt(0));
  rest.Add(new _element);
  rest.GetAt(1)->Attributes.Add(new _attr);
  rest.Add(list.GetAt(2));
  list.RemoveAll();
  xml->ReleaseList(rest);
  xml->ReleaseList(rest);
  EXPECT_EQ(rest.Size(), 0u);
  const _element &record = kept[0];
  EXPECT_EQ(record.strName, COrnString(u"second"));
  ASSERT_EQ(record.Attributes.Size(), 2u);
  EXPECT_EQ(record.Attributes[0].strName, COrnString(u"y"));
  EXPECT_EQ(record.Attributes[1].strValue, COrnString(u"a value longer than short"));
  std::thread other([&xml, &kept] { xml->ReleaseList(kept); });
  other.join();
  EXPECT_EQ(kept.Size(), 0u);
}

// A caller deletes the records of an attribute list one by one, in any order.
TEST_P(ReadAttributeList, RecordsAreTheCallersToDeleteInAnyOrder) {
  EngineProbe xml(GetParam());
  ASSERT_TRUE(xml.Parse(u"<a p=\"1\" q=\"2\" r=\"a value longer than short\"/>"));
  AttributeList list;
  ASSERT_TRUE(xml->ReadAttributeList(u"a", list));
  ASSERT_EQ(list.Size(), 3u);
  delete list.GetAt(1);
  std::unique_ptr<_attr> last(list.GetAt(2));
  delete list.GetAt(0);
  list.RemoveAll();
  EXPECT_EQ(last->strValue, COrnString(u"a value longer than short"));
}

TEST_P(ReadAttributeList, ListsTheAttributesAndDropsOldPointersWithoutFreeingThem) {
  EngineProbe xml(GetParam());
  ASSERT_TRUE(xml.OpenFixture("addressing_indented.xml"));
  _attr callerRecord;  // freed by no one but its owner
  AttributeList list;
  list.Add(&callerRecord);
  LogCapture log;
  EXPECT_TRUE(xml->ReadAttributeList(u"Config/Group", list));
  ASSERT_EQ(list.Size(), 1u);
  EXPECT_EQ(list[0].strName, COrnString(u"id"));
  EXPECT_EQ(list[0].strValue, COrnString(u"g"));
  delete list.GetAt(0);
  EXPECT_TRUE(xml->ReadAttributeList(u"Config/Item", list, 2u));
  EXPECT_EQ(list.Size(), 0u);
  EXPECT_EQ(log.Entries().back(), Exit(u"BOOL COrnXml::ReadAttributeList(...)"));
  EXPECT_EQ(log.Entries().at(log.Entries().size() - 2),
            Enter(u"BOOL COrnXml::ReadAttributeList(COrnString strNodePath = Config/Item, "
                  u"AttributeList& List, DWORD dwIndexElement = 2)"));
  list.Add(&callerRecord);
  EXPECT_FALSE(xml->ReadAttributeList(u"Config/Nothing", list));
  EXPECT_EQ(list.Size(), 0u);
}

TEST(ListClasses, CopiesShareTheRecords) {
  _attr record;
  AttributeList first;
  first.Add(&record);
  AttributeList copy(first);
  AttributeList assigned;
  assigned = first;
  EXPECT_EQ(copy.GetAt(0), &record);
  EXPECT_EQ(assigned.GetAt(0), &record);
  ElementList elements;
  _element element;
  elements.Add(&element);
  ElementList elementsCopy;
  elementsCopy = elements;
  EXPECT_EQ(elementsCopy.GetAt(0), &element);
  elements.RemoveAll();
  EXPECT_EQ(elementsCopy.Size(), 1u);
}

}  // namespace

// Attribute records come from a cache of freed records per thread: records
// freed on another thread, more than a cache holds, and records reused after
// a free must all hold what was written into them (the sanitizers and
// memcheck see any storage handed out twice or never freed).
TEST(AttributeRecords, MoveBetweenThreadsAndAreReusedIntact) {
  constexpr size_t kRecords = 1000;
  std::vector<_attr *> records;
  for (size_t i = 0; i < kRecords; ++i) {
    _attr *pRecord = i % 2 == 0 ? new _attr : new (std::nothrow) _attr;
    ASSERT_NE(pRecord, nullptr);
    pRecord->strName = COrnString::FromUtf8(("name" + std::to_string(i)).c_str());
    pRecord->strValue = COrnString::FromUtf8(("a value long enough to need storage " + std::to_string(i)).c_str());
    records.push_back(pRecord);
  }
  std::thread other([&records] {
    for (size_t i = 0; i < records.size(); i += 2) delete records[i];
  });
  other.join();
  for (size_t i = 1; i < kRecords; i += 2) {
    EXPECT_EQ(records[i]->strName.ToUtf8(), "name" + std::to_string(i));
    delete records[i];
  }
  std::vector<std::unique_ptr<_attr>> reused;
  for (size_t i = 0; i < kRecords; ++i) {
    reused.emplace_back(new _attr);
    EXPECT_TRUE(reused.back()->strName.IsEmpty());
    reused.back()->strValue = COrnString::FromUtf8(std::to_string(i).c_str());
  }
  for (size_t i = 0; i < kRecords; ++i) EXPECT_EQ(reused[i]->strValue.ToUtf8(), std::to_string(i));
}
