// The host string: construction, formatting, search, replacement, case-blind
// comparison and tokens.
#include <gtest/gtest.h>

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

}  // namespace
