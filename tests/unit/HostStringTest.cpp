// The host string: construction, formatting, search, replacement, case-blind
// comparison and tokens.
#include <gtest/gtest.h>

#include <new>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "OrnString.h"

namespace {

std::u16string Text(const COrnString &s) { return std::u16string(static_cast<LPCTSTR>(s)); }

TEST(HostString, NullGivesEmptyTextNeverNullPointer) {
  COrnString fromNull(static_cast<LPCTSTR>(nullptr));
  EXPECT_EQ(Text(fromNull), u"");
  COrnString assigned(u"x");
  assigned = static_cast<LPCTSTR>(nullptr);
  EXPECT_NE(static_cast<LPCTSTR>(assigned), nullptr);
  EXPECT_EQ(assigned.GetLength(), 0u);
}

TEST(HostString, CopiesAreIndependent) {
  COrnString a(u"abc");
  COrnString b(a);
  b = u"changed";
  EXPECT_EQ(Text(a), u"abc");
  EXPECT_EQ(Text(a + u"/d"), u"abc/d");
  EXPECT_EQ(Text(a), u"abc");
}

TEST(HostString, FormatExpandsTextsNumbersAndPercent) {
  COrnString s;
  s.Format(u"%s[%d]", u"/Config/Item", 2);
  EXPECT_EQ(Text(s), u"/Config/Item[2]");
  s.Format(u"%d", static_cast<int>(4294967295u));
  EXPECT_EQ(Text(s), u"-1");
  s.Format(u"100%% of %s", static_cast<LPCTSTR>(nullptr));
  EXPECT_EQ(Text(s), u"100% of (null)");
  s.Format(u"<%s>\n</%s>", u"Ω", u"Ω");
  EXPECT_EQ(Text(s), u"<Ω>\n</Ω>");
  s.Format(u"%q %s and %s, 50%", static_cast<LPCTSTR>(s), u"a text long enough for the heap");
  EXPECT_EQ(Text(s), u"%q <Ω>\n</Ω> and a text long enough for the heap, 50%");
}

TEST(HostString, GetAtAndFind) {
  COrnString s(u"Config/Item[XPATH_INDEX]");
  EXPECT_EQ(s.GetAt(0), u'C');
  EXPECT_EQ(COrnString().GetAt(0), 0);
  DWORD position = 99;
  EXPECT_NE(s.Find(u"/", &position, 0), 0);
  EXPECT_EQ(position, 6u);
  EXPECT_NE(s.Find(u"XPATH_INDEX", nullptr, 0), 0);
  EXPECT_EQ(s.Find(u"/", nullptr, 7), 0);
  EXPECT_EQ(s.Find(u"missing", nullptr, 0), 0);
}

TEST(HostString, ReplaceReplacesEveryOccurrence) {
  COrnString s(u"a[XPATH_INDEX]/b[XPATH_INDEX]");
  EXPECT_EQ(s.Replace(u"XPATH_INDEX", u"12"), 2);
  EXPECT_EQ(Text(s), u"a[12]/b[12]");
  COrnString grow(u"aa");
  grow.Replace(u"a", u"aa");  // a replacement holding the old text does not loop
  EXPECT_EQ(Text(grow), u"aaaa");
  COrnString remove(u"x[XPATH_INDEX]");
  remove.Replace(u"[XPATH_INDEX]", u"");
  EXPECT_EQ(Text(remove), u"x");
}

TEST(HostString, CompareNoCaseFoldsAllOfUnicode) {
  struct Case {
    const char16_t *a;
    const char16_t *b;
    bool equal;
  } cases[] = {
      {u"Config", u"CONFIG", true},  {u"config", u"confix", false}, {u"", u"", true},
      {u"ÄRGER", u"ärger", true},     {u"ПРИВЕТ", u"привет", true}, {u"Σίσυφος", u"ΣΊΣΥΦΟΣ", true},
      {u"Item", u"Items", false},     {u"ä", u"a", false},
  };
  for (const Case &c : cases)
    EXPECT_EQ(COrnString(c.a).CompareNoCase(c.b) == 0, c.equal)
        << "'" << COrnString(c.a).ToUtf8() << "' vs '" << COrnString(c.b).ToUtf8() << "'";
}

TEST(HostString, GetTokenSkipsEmptyPieces) {
  COrnString path(u"/Config//Item/");
  COrnString token;
  ASSERT_NE(path.GetToken(u"/", token, 1), 0);
  EXPECT_EQ(Text(token), u"Config");
  ASSERT_NE(path.GetToken(u"/", token, 2), 0);
  EXPECT_EQ(Text(token), u"Item");
  EXPECT_EQ(path.GetToken(u"/", token, 3), 0);
  EXPECT_EQ(Text(token), u"Item");  // untouched when there is no such token
  EXPECT_EQ(COrnString(u"").GetToken(u"/", token, 1), 0);
  ASSERT_NE(COrnString(u"Root").GetToken(u"/", token, 1), 0);
  EXPECT_EQ(Text(token), u"Root");
  const std::vector<COrnString> tokens = path.GetTokens(u"/");
  ASSERT_EQ(tokens.size(), 2u);
  EXPECT_EQ(Text(tokens[0]), u"Config");
  EXPECT_EQ(Text(tokens[1]), u"Item");
  EXPECT_TRUE(COrnString(u"//").GetTokens(u"/").empty());
}

TEST(HostString, GetTokenTakesASeparatorOfSeveralCharacters) {
  const std::vector<COrnString> tokens = COrnString(u"::a:b::::c::").GetTokens(u"::");
  ASSERT_EQ(tokens.size(), 2u);
  EXPECT_EQ(Text(tokens[0]), u"a:b");
  EXPECT_EQ(Text(tokens[1]), u"c");
  COrnString token;
  ASSERT_NE(COrnString(u"x--y").GetToken(u"--", token, 2), 0);
  EXPECT_EQ(Text(token), u"y");
}

TEST(HostString, Utf8RoundTrip) {
  const char *text = "Grüß Gott, Привет, 漢字, \xF0\x9F\x98\x80";
  COrnString s = COrnString::FromUtf8(text);
  EXPECT_EQ(s.GetLength(), 25u);
  EXPECT_EQ(s.ToUtf8(), text);
}

// Texts up to fifteen units live inside the string, longer ones on the heap:
// copies, moves and assignments between strings of either kind, and from a
// string's own text, keep every unit (the sanitizers and memcheck see room
// freed twice, read after it was freed, or never freed).
TEST(HostString, TextsMoveBetweenInlineAndHeapRoomIntact) {
  const std::vector<std::u16string> texts = {
      u"", u"short", u"fifteen units!!", u"sixteen units!!!", std::u16string(100, u'x') + u"ÿ"};
  for (const std::u16string &from : texts)
    for (const std::u16string &to : texts) {
      COrnString source(from.c_str()), target(to.c_str());
      target = source;
      EXPECT_EQ(Text(target), from);
      COrnString moved(to.c_str());
      moved = std::move(target);
      EXPECT_EQ(Text(moved), from);
      COrnString constructed(std::move(moved));
      EXPECT_EQ(Text(constructed), from);
      const COrnString &same = constructed;
      constructed = same;
      constructed = static_cast<LPCTSTR>(constructed);
      EXPECT_EQ(Text(constructed), from);
      COrnString grown = COrnString(to.c_str()) + from.c_str();
      EXPECT_EQ(Text(grown), to + from);
      EXPECT_EQ(grown.GetLength(), to.size() + from.size());
      if (!from.empty()) {
        source.Assign(static_cast<LPCTSTR>(source) + 1, from.size() - 1);
        EXPECT_EQ(Text(source), from.substr(1));
      }
    }
}

TEST(HostString, AssignUtf8ConvertsIntoTheStringsOwnRoom) {
  const std::string longAscii(300, 'a');
  std::string longJapanese;
  std::u16string longJapaneseWide;
  for (int i = 0; i < 40; ++i) {
    longJapanese += "設定";
    longJapaneseWide += u"設定";
  }
  const std::vector<std::pair<std::string, std::u16string>> cases = {
      {"", u""},
      {"abc", u"abc"},
      {"fifteen units!!", u"fifteen units!!"},
      {"sixteen units!!!", u"sixteen units!!!"},
      {"é" + longAscii, u"é" + std::u16string(longAscii.begin(), longAscii.end())},
      {longJapanese, longJapaneseWide},
      {"a\xFF" "b", u"a\uFFFDb"},
      {"\xF0\x9F\x98\x80", u"\U0001F600"},
  };
  COrnString s(u"a text held before, long enough for the heap");
  for (const auto &[utf8, expected] : cases) {
    s.AssignUtf8(utf8.data(), utf8.size());
    EXPECT_EQ(Text(s), expected) << utf8;
    EXPECT_EQ(s.GetLength(), expected.size()) << utf8;
    EXPECT_EQ(COrnString::FromUtf8(utf8.c_str()), s) << utf8;
  }
  s.AssignUtf8(nullptr, 5);
  EXPECT_TRUE(s.IsEmpty());
}

// Room on the heap comes in a few sizes, and a thread reuses the room its
// strings freed: strings of every length around those sizes, freed and made
// again in turn, grown a unit at a time and shrunk, each hold their own text
// (the sanitizers and memcheck see room shared, or kept past its thread).
TEST(HostString, HeapRoomIsReusedAndNeverShared) {
  const std::vector<size_t> lengths = {15, 16, 17, 31, 32, 33, 63, 64, 65, 127, 128, 129, 500};
  auto textOf = [](size_t length, char16_t fill) { return std::u16string(length, fill); };
  auto exercise = [&] {
    std::vector<COrnString> strings;
    for (size_t length : lengths) strings.emplace_back(textOf(length, u'a'));
    for (int round = 0; round < 3; ++round) {
      const char16_t fill = static_cast<char16_t>(u'b' + round);
      for (size_t i = 0; i < strings.size(); i += 2) strings[i] = COrnString();
      for (size_t i = 0; i < strings.size(); i += 2) strings[i] = COrnString(textOf(lengths[i], fill));
      for (size_t i = 0; i < strings.size(); ++i)
        EXPECT_EQ(Text(strings[i]), textOf(lengths[i], i % 2 == 0 ? fill : u'a')) << lengths[i];
    }
    COrnString grown;
    std::u16string expected;
    for (size_t length = 1; length <= 300; ++length) {
      grown = grown + u"g";
      expected += u'g';
      ASSERT_EQ(Text(grown), expected);
    }
    COrnString shrunk;
    std::string japanese;
    for (int i = 0; i < 30; ++i) japanese += "設定";
    shrunk.AssignUtf8(japanese.data(), japanese.size());
    EXPECT_EQ(shrunk.GetLength(), 60u);
    EXPECT_EQ(shrunk.ToUtf8(), japanese);
  };
  exercise();
  std::thread other(exercise);  // ends with room kept, which it frees
  other.join();
  exercise();
}

// A string counts its units in 32 bits: a longer text fails as memory
// exhaustion does, before anything is read, and leaves the string as it was.
TEST(HostString, ATextOfTwoToTheThirtyTwoUnitsIsRefused) {
  COrnString s(u"kept");
  EXPECT_THROW(s.Assign(u"x", size_t{1} << 32), std::bad_alloc);
  EXPECT_EQ(Text(s), u"kept");
}

}  // namespace
