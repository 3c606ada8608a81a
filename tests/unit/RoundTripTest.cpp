// Every changing operation with bAutoSave TRUE, then a fresh object reading
// the file: names and texts in Greek, Cyrillic and CJK, a character outside
// the Basic Multilingual Plane, and the characters markup is made of.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ListNames.h"
#include "TreeFixture.h"
#include "EngineProbe.h"

namespace {

// The fixture adds nothing to EngineTest; each instance gets its engine type from GetParam(),
// which the tests below pass to EngineProbe.
class RoundTripOnEachEngine : public EngineTest {};
ORNXML_ON_EVERY_ENGINE(RoundTripOnEachEngine);

// The text is written with a literal "&amp;" at its end; the expected read-back, kTextRead,
// differs only there, ending in a single "&", while the lone "&", "<", ">", quotes and "]]>" must
// come back as written.
const char16_t kText[] = u"Ελληνικά Кириллица 漢字 𝄞 & < > \" ' ]]> &amp;";
const char16_t kTextRead[] = u"Ελληνικά Кириллица 漢字 𝄞 & < > \" ' ]]> &";
// Unlike kText, an attribute value is expected back exactly as written, "&amp;", tab and newline
// included.
const char16_t kValue[] = u"τιμή значение 値 😀 & < > \" ' ]]> &amp; \t\n";

// A FALSE result becomes the marker "(FALSE)", so a failed read fails every comparison except the
// case that expects the read to fail.
std::u16string Read(std::function<BOOL(COrnString &)> read) {
  COrnString strValue;
  return read(strValue) ? std::u16string(static_cast<LPCTSTR>(strValue)) : u"(FALSE)";
}

// The child names as one text, each followed by a blank.
std::u16string JoinedChildNames(iCOrnXml &xml, LPCTSTR strPath, DWORD dwIndex = 0) {
  // ChildNames returns a list, so each name gets a trailing blank and the expected strings such as
  // "Item Item Στοιχείο " end in one.
  std::u16string names;
  for (const std::u16string &name : ChildNames(xml, strPath, dwIndex)) names += name + u" ";
  return names;
}

// change runs on the first object; readBack runs both on that object and on a fresh one opened
// from the file, and both results must equal expected.
struct RoundTrip {
  const char *name;
  std::function<BOOL(iCOrnXml &)> change;
  std::function<std::u16string(iCOrnXml &)> readBack;
  std::u16string expected;
};

// The function-local static is built once, on the first call, and every later call returns the
// same list.
const std::vector<RoundTrip> &Cases() {
  static const std::vector<RoundTrip> cases = {
      {"SetElementText",
       [](iCOrnXml &x) { return x.SetElementText(u"Config/Item", kText, TRUE); },
       [](iCOrnXml &x) { return Read([&](COrnString &s) { return x.GetElementText(u"Config/Item", s); }); },
       kTextRead},
      {"SetElementText indexed",
       [](iCOrnXml &x) { return x.SetElementText(u"Config/Group/Item", kText, 2u, TRUE); },
       [](iCOrnXml &x) {
         // Index 2 with the same path; the "RenameElement indexed" case expects "Item Имя Group",
         // so index 2 picks the second of the two Item children.
         return Read([&](COrnString &s) { return x.GetElementText(u"Config/Group/Item", s, 2u); });
       },
       kTextRead},
      {"AddElement",
       [](iCOrnXml &x) { return x.AddElement(u"Config/Group", u"Στοιχείο", TRUE); },
       [](iCOrnXml &x) { return JoinedChildNames(x, u"Config/Group"); }, u"Item Item Στοιχείο "},
      {"AddElement indexed",
       [](iCOrnXml &x) { return x.AddElement(u"Config/Item", u"Элемент", 2u, TRUE); },
       [](iCOrnXml &x) { return JoinedChildNames(x, u"Config/Item", 2u); }, u"Элемент "},
      {"RenameElement",
       [](iCOrnXml &x) { return x.RenameElement(u"Config/Group", u"項目𐌰", TRUE); },
       [](iCOrnXml &x) { return JoinedChildNames(x, u"Config"); }, u"Item Item 項目𐌰 "},
      {"RenameElement indexed",
       [](iCOrnXml &x) { return x.RenameElement(u"Config/Item", u"Имя", 2u, TRUE); },
       [](iCOrnXml &x) { return JoinedChildNames(x, u"Config"); }, u"Item Имя Group "},
      {"DeleteElement",
       [](iCOrnXml &x) { return x.DeleteElement(u"Config/Group/Item", TRUE); },
       [](iCOrnXml &x) {
         // After the child is deleted, the group's text keeps the indentation blanks that stood
         // around it, followed by the remaining "four".
         return Read([&](COrnString &s) { return x.GetElementText(u"Config/Group", s); });
       },
       u"\n    \n    four\n  "},
      {"SetAttributeValue",
       [](iCOrnXml &x) { return x.SetAttributeValue(u"Config/Group", u"名前", kValue, TRUE); },
       [](iCOrnXml &x) {
         // ReadAttribut is the interface's own spelling of the read call.
         return Read([&](COrnString &s) { return x.ReadAttribut(u"Config/Group", u"名前", s); });
       },
       kValue},
      {"AddAttribute indexed",
       [](iCOrnXml &x) { return x.AddAttribute(u"Config/Item", u"ключ", kValue, 2u, TRUE); },
       [](iCOrnXml &x) {
         return Read([&](COrnString &s) { return x.ReadAttribut(u"Config/Item", u"ключ", s, 2u); });
       },
       kValue},
      {"RenameAttribute",
       [](iCOrnXml &x) { return x.RenameAttribute(u"Config/Group", u"id", u"идентификатор", TRUE); },
       [](iCOrnXml &x) {
         // The attribute was renamed in lower case but is read in upper case and "g" is still
         // expected, so the lookup must ignore case for Cyrillic letters too.
         return Read([&](COrnString &s) {
           return x.ReadAttribut(u"Config/Group", u"ИДЕНТИФИКАТОР", s);
         });
       },
       u"g"},
      {"DeleteAttribute indexed",
       [](iCOrnXml &x) { return x.DeleteAttribute(u"Config/Group", u"id", 1u, TRUE); },
       [](iCOrnXml &x) {
         // The read without an index must then fail, which Read turns into "(FALSE)".
         return Read([&](COrnString &s) { return x.ReadAttribut(u"Config/Group", u"id", s); });
       },
       u"(FALSE)"},
  };
  return cases;
}

TEST_P(RoundTripOnEachEngine, AFreshObjectReadsEveryChangeBackUnchanged) {
  for (const RoundTrip &c : Cases()) {
    // SCOPED_TRACE adds the case name to every failure inside this loop pass.
    SCOPED_TRACE(c.name);
    // Each case gets its own directory and a fresh copy of the fixture, so no case sees another's
    // change.
    TempDir dir;
    const std::u16string file = CopyFixture(dir, "addressing_indented.xml");
    {
      EngineProbe xml(GetParam());
      ASSERT_TRUE(xml->OpenFile(file.c_str()));
      EXPECT_TRUE(c.change(*xml));
      // Reading back on the same object first tells a wrong change apart from a change that did
      // not reach the file.
      EXPECT_EQ(c.readBack(*xml), c.expected);
    }
    // The inner block has already destroyed the first object, so this second one can only see what
    // was written to the file.
    EngineProbe fresh(GetParam());
    ASSERT_TRUE(fresh->OpenFile(file.c_str()));
    EXPECT_EQ(c.readBack(*fresh), c.expected);
  }
}

// What stands around the root element comes back as it was read: the
// standalone declaration, comments, processing instructions, the blanks
// between elements.
TEST_P(RoundTripOnEachEngine, TheDeclarationAndTheProlog) {
  const std::string kDocument =
      "<?xml version=\"1.0\" standalone=\"yes\"?>\n<!-- c -->\n<r>\n <a x=\"1\"/>\n</r>\n<?pi x?>\n";
  // The second text adds the UTF-8 byte order mark; the saved form is expected to be kDocument
  // both times, so the mark is not written back.
  for (const std::string &text : {kDocument, "\xEF\xBB\xBF" + kDocument}) {
    const TempDir dir;
    WriteFile(dir.File("in.xml"), text);
    EngineProbe xml(GetParam());
    ASSERT_TRUE(xml->OpenFile(dir.WideFile("in.xml").c_str()));
    EXPECT_EQ(xml.Saved(), kDocument);
    // Parsing the same text from memory must also keep the declaration and prolog, not only
    // OpenFile.
    ASSERT_TRUE(xml.Parse(Wide(kDocument)));
    EXPECT_EQ(xml.Saved(), kDocument);
  }
}

}  // namespace
