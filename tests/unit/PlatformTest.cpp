// The platform stand-ins: UTF-8/UTF-16 conversion and the file calls.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <string>

#include "HugeWideText.h"
#include "Sanitizer.h"
#include "OrnFileSystem.h"
#include "OrnTextConversion.h"
#include "TempDir.h"

namespace {

// Converts with the system call's contract and with the one-pass conversions,
// which must agree and write nothing past the room the count gives.
std::u16string ToWide(const std::string &bytes) {
  const int size = MultiByteToWideChar(CP_UTF8, 0, bytes.data(), static_cast<int>(bytes.size()),
                                       nullptr, 0);
  std::u16string wide(static_cast<size_t>(size), u'\0');
  EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, bytes.data(), static_cast<int>(bytes.size()),
                                wide.data(), size),
            size);
  std::u16string onePass(bytes.size() + 1, u'#');
  const size_t cch = Utf8ToWideInto(bytes.data(), bytes.size(), onePass.data());
  EXPECT_EQ(onePass[bytes.size()], u'#') << bytes;
  EXPECT_EQ(onePass.substr(0, cch), wide) << bytes;
  EXPECT_EQ(Utf8ToWide(bytes.data(), bytes.size()), wide) << bytes;
  std::u16string scratch(2, u'#');
  const size_t cchScratch = Utf8ToWideScratch(bytes.data(), bytes.size(), scratch);
  EXPECT_EQ(scratch.substr(0, cchScratch), wide) << bytes;
  EXPECT_EQ(scratch[cchScratch], u'\0') << bytes;
  // A scratch kept from longer texts converts in place, short ASCII at once.
  std::u16string roomy(bytes.size() + 8, u'#');
  const size_t cchRoomy = Utf8ToWideScratch(bytes.data(), bytes.size(), roomy);
  EXPECT_EQ(roomy.substr(0, cchRoomy), wide) << bytes;
  EXPECT_EQ(roomy[cchRoomy], u'\0') << bytes;
  EXPECT_EQ(roomy.size(), bytes.size() + 8) << bytes;
  return wide;
}

// The same the other way, the one-pass room being three bytes a unit.
std::string ToUtf8(const std::u16string &wide) {
  const int size = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()),
                                       nullptr, 0, nullptr, nullptr);
  std::string bytes(static_cast<size_t>(size), '\0');
  EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()),
                                bytes.data(), size, nullptr, nullptr),
            size);
  std::string onePass(3 * wide.size() + 1, '#');
  const size_t cb = WideToUtf8Into(wide.data(), wide.size(), onePass.data());
  EXPECT_EQ(onePass[3 * wide.size()], '#');
  EXPECT_EQ(onePass.substr(0, cb), bytes);
  EXPECT_EQ(WideToUtf8(wide.data(), wide.size()), bytes);
  return bytes;
}

TEST(TextConversion, ValidTextRoundTrips) {
  struct Case {
    std::string utf8;
    std::u16string utf16;
  } cases[] = {
      {"abc", u"abc"},
      {"\xC3\xA9", u"\u00E9"},
      {"\xE2\x82\xAC", u"\u20AC"},
      {"\xEF\xBF\xBD", u"\uFFFD"},
      {"\xF0\x9F\x98\x80", u"\U0001F600"},
      {"\xF4\x8F\xBF\xBF", u"\U0010FFFF"},
      {"Gr\xC3\xBC\xC3\x9F \xD0\x9F \xE6\xBC\xA2", u"Grüß П 漢"},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(ToWide(c.utf8), c.utf16) << c.utf8;
    EXPECT_EQ(ToUtf8(c.utf16), c.utf8) << c.utf8;
  }
}

// ASCII runs are converted sixteen bytes or a word at a time: a character of
// another kind at every position of a run, and runs of every length around
// the sizes of a word and of two blocks. U+0141 has an ASCII low byte, so only
// its high byte tells it from ASCII in wide text.
TEST(TextConversion, NonAsciiAtEveryPositionOfAnAsciiRun) {
  const struct {
    const char *utf8;
    char16_t utf16;
  } others[] = {{"\xC3\xA9", u'\u00E9'}, {"\xC5\x81", u'\u0141'}};
  for (const auto &other : others) {
    for (size_t length = 0; length <= 40; ++length) {
      for (size_t at = 0; at <= length; ++at) {
        const std::string utf8 = std::string(at, 'a') + other.utf8 + std::string(length - at, 'a');
        const std::u16string utf16 =
            std::u16string(at, u'a') + other.utf16 + std::u16string(length - at, u'a');
        EXPECT_EQ(ToWide(utf8), utf16) << length << " " << at;
        EXPECT_EQ(ToUtf8(utf16), utf8) << length << " " << at;
      }
    }
  }
}

TEST(TextConversion, RefusesADestinationThatEndsInsideAnAsciiRun) {
  for (const size_t room : {7u, 8u, 15u, 16u, 31u, 32u}) {
    const std::string utf8(room + 1, 'x');
    const std::u16string utf16(room + 1, u'x');
    std::u16string wide(room, u'\0');
    std::string narrow(room, '\0');
    const int cch = static_cast<int>(room);
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, utf8.data(), cch + 1, wide.data(), cch), 0) << room;
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, utf16.data(), cch + 1, narrow.data(), cch, nullptr,
                                  nullptr),
              0)
        << room;
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, utf8.data(), cch, wide.data(), cch), cch) << room;
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, utf16.data(), cch, narrow.data(), cch, nullptr,
                                  nullptr),
              cch)
        << room;
    EXPECT_EQ(wide, std::u16string(room, u'x'));
    EXPECT_EQ(narrow, std::string(room, 'x'));
  }
}

TEST(TextConversion, InvalidUtf8BecomesReplacementCharacters) {
  struct Case {
    std::string bytes;
    std::u16string expected;
  } cases[] = {
      {"a\x80z", u"a\uFFFDz"},                 // stray continuation byte
      {"\xC3", u"\uFFFD"},                     // truncated at the end
      {"\xC0\xAF", u"\uFFFD\uFFFD"},           // overlong form
      {"\xE0\x80\xAF", u"\uFFFD\uFFFD\uFFFD"}, // overlong three-byte form
      {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"}, // encoded surrogate
      {"\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},  // above U+10FFFF
      {"\xE2\x82z", u"\uFFFDz"},               // maximal subpart, then ASCII
      {"\xFF\xFE", u"\uFFFD\uFFFD"},
      // ill-formed sequences inside a run of non-ASCII characters
      {"\xC3\xA9\xE2\x82\xC3\xA9", u"\u00E9\uFFFD\u00E9"},
      {"\xE6\x97\xA5\xC3", u"\u65E5\uFFFD"},
      {"\xC3\xA9\xED\xA0\x80\xC3\xA9", u"\u00E9\uFFFD\uFFFD\uFFFD\u00E9"},
      {"\xC3\xA9\x80\xE0\x9F\xBF", u"\u00E9\uFFFD\uFFFD\uFFFD\uFFFD"},
  };
  for (const Case &c : cases) EXPECT_EQ(ToWide(c.bytes), c.expected);
}

// The edges of the two- and three-byte forms, alone, in a run, and after
// ASCII blocks of every length up to two blocks, so that the non-ASCII
// character falls at each position of a block.
TEST(TextConversion, EdgesOfTheMultiByteFormsDecode) {
  struct Case {
    std::string bytes;
    std::u16string expected;
  } cases[] = {
      {"\xC2\x80", u"\u0080"},
      {"\xDF\xBF", u"\u07FF"},
      {"\xE0\xA0\x80", u"\u0800"},
      {"\xED\x9F\xBF", u"\uD7FF"},
      {"\xEE\x80\x80", u"\uE000"},
      {"\xEF\xBF\xBF", u"\uFFFF"},
      {"\xF0\x9F\x98\x80", u"\U0001F600"},
      {"\xC2\x80\xDF\xBF\xE0\xA0\x80\xEF\xBF\xBF\xF0\x9F\x98\x80",
       u"\u0080\u07FF\u0800\uFFFF\U0001F600"},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(ToWide(c.bytes), c.expected);
    for (size_t cAscii = 1; cAscii <= 40; ++cAscii) {
      const std::string ascii(cAscii, 'a');
      const std::u16string wideAscii(cAscii, u'a');
      EXPECT_EQ(ToWide(ascii + c.bytes + ascii), wideAscii + c.expected + wideAscii);
    }
  }
}

// The check of UTF-8 that arrives in pieces must judge a text as the decoder
// does, wherever the pieces are cut: every well-formed and ill-formed form
// below, after ASCII of every length up to four blocks, in two pieces cut at
// every position, and a byte at a time.
TEST(TextConversion, Utf8CheckJudgesPiecesAsTheDecoderJudgesTheWhole) {
  const std::string forms[] = {
      "\xC2\x80", "\xDF\xBF", "\xE0\xA0\x80", "\xED\x9F\xBF", "\xEE\x80\x80",
      "\xEF\xBF\xBF", "\xF0\x90\x80\x80", "\xF4\x8F\xBF\xBF", "\xC3\xA9\xE6\x97\xA5",
      "a\x80z", "\xC3", "\xC0\xAF", "\xC1\xBF", "\xE0\x80\xAF", "\xE0\x9F\xBF",
      "\xED\xA0\x80", "\xF0\x8F\xBF\xBF", "\xF4\x90\x80\x80", "\xF5\x80\x80\x80",
      "\xE2\x82z", "\xFF", "\xE6\x97\xA5\xC3", "\xF0\x9F\x98"};
  for (const std::string &form : forms)
    for (size_t cAscii = 0; cAscii <= 66; ++cAscii) {
      const std::string text = std::string(cAscii, 'a') + form + "b";
      for (const std::string &whole : {text, text.substr(0, text.size() - 1)}) {
        const bool bExpected = EveryCodePoint(whole.data(), whole.size(), [](char32_t) { return true; });
        for (size_t cut = 0; cut <= whole.size(); ++cut) {
          Utf8Check check;
          const bool bFirst = check.Add(whole.data(), cut);
          const bool bSecond = bFirst && check.Add(whole.data() + cut, whole.size() - cut);
          EXPECT_EQ(bSecond && check.Complete(), bExpected) << whole << " cut at " << cut;
        }
        Utf8Check bytewise;
        bool bAll = true;
        for (char c : whole) bAll = bAll && bytewise.Add(&c, 1);
        EXPECT_EQ(bAll && bytewise.Complete(), bExpected) << whole << " byte by byte";
      }
    }
}

TEST(TextConversion, LoneSurrogatesBecomeReplacementCharacters) {
  EXPECT_EQ(ToUtf8(std::u16string(u"a") + char16_t(0xD800) + u"b"), "a\xEF\xBF\xBD" "b");
  EXPECT_EQ(ToUtf8(std::u16string(1, char16_t(0xDC00))), "\xEF\xBF\xBD");
  EXPECT_EQ(ToUtf8(std::u16string(1, char16_t(0xD83D))), "\xEF\xBF\xBD");  // high at the end
}

// A long text (over 65,536 units) is measured before it is converted: a
// surrogate pair, a lone surrogate or non-ASCII characters at every place
// around that length convert as they do alone.
TEST(TextConversion, LongTextsAreMeasuredAlike) {
  const std::u16string pair = u"\U0001F600";
  const std::u16string loneHigh(1, char16_t(0xD83D));
  for (const std::u16string &middle : {pair, loneHigh, std::u16string(u"\u00E9\u65E5")}) {
    for (size_t cBefore = 65530; cBefore <= 65537; ++cBefore) {
      const std::u16string wide = std::u16string(cBefore, u'a') + middle + u"b";
      std::string expected(cBefore, 'a');
      expected += ToUtf8(middle) + "b";
      EXPECT_EQ(ToUtf8(wide), expected) << cBefore;
    }
  }
}

TEST(TextConversion, TerminatedInputCountsTheTerminator) {
  EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "\xC3\xA9", -1, nullptr, 0), 2);
  EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, u"\u00E9", -1, nullptr, 0, nullptr, nullptr), 3);
  TCHAR wide[4] = {1, 1, 1, 1};
  EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "ab", -1, wide, 4), 3);
  EXPECT_EQ(std::u16string(wide), u"ab");
}

// A text whose UTF-8 form does not fit the conversion's int counts is refused
// as a whole: empty, never cut. Once the refusal was followed by removing a
// terminator from the empty result, undefined behaviour, so this runs in a child.
[[noreturn]] void ConvertHugeTextInChild() {
  const HugeWideText huge;
  const bool bMapped = huge.Text() != nullptr;
  const bool bRefused =
      bMapped && WideCharToMultiByte(CP_UTF8, 0, huge.Text(), -1, nullptr, 0, nullptr, nullptr) == 0;
  const std::string converted = bMapped ? WideToUtf8(huge.Text()) : std::string("unmapped");
  std::exit(bRefused && converted.empty() ? 0 : 1);
}

TEST(TextConversionDeathTest, TextTooLongForIntCountsIsRefused) {
  if (TooSlowForGigabytes()) GTEST_SKIP() << "a walk over gigabytes takes many minutes here";
  EXPECT_EXIT(ConvertHugeTextInChild(), ::testing::ExitedWithCode(0), "");
}

TEST(TextConversion, RefusesSmallBuffersAndBadArguments) {
  TCHAR wide[2];
  EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "abc", 3, wide, 2), 0);
  EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "\xF0\x9F\x98\x80", 4, wide, 1), 0);  // pair needs 2
  char narrow[2];
  EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, u"\u20AC", 1, narrow, 2, nullptr, nullptr), 0);
  // A long ASCII run stops at the end of the destination, not a word later.
  TCHAR wideRoom[12];
  std::fill(std::begin(wideRoom), std::end(wideRoom), u'#');
  EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "abcdefghijklmnopqrst", 20, wideRoom, 10), 0);
  EXPECT_EQ(std::u16string(wideRoom + 10, 2), u"##");
  char narrowRoom[12];
  std::fill(std::begin(narrowRoom), std::end(narrowRoom), '#');
  EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, u"abcdefghijklmnopqrst", 20, narrowRoom, 10, nullptr,
                                nullptr),
            0);
  EXPECT_EQ(std::string(narrowRoom + 10, 2), "##");
  EXPECT_EQ(MultiByteToWideChar(1252, 0, "a", 1, wide, 2), 0);
  EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, nullptr, 1, wide, 2), 0);
  EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "a", 0, wide, 2), 0);
}

class FileCalls : public ::testing::Test {
 protected:
  TempDir m_Dir;
  std::string m_strPath = m_Dir.File("Ärger.xml");
  std::u16string m_strWide = m_Dir.WideFile("Ärger.xml");
  mode_t Mode() const {
    struct stat info;
    stat(m_strPath.c_str(), &info);
    return info.st_mode & 0777;
  }
};

TEST_F(FileCalls, ExistsAndDeleteUseTheUtf8Name) {
  EXPECT_FALSE(PathFileExistsW(m_strWide.c_str()));
  WriteFile(m_strPath, "x");
  EXPECT_TRUE(PathFileExistsW(m_strWide.c_str()));
  EXPECT_TRUE(DeleteFileW(m_strWide.c_str()));
  EXPECT_FALSE(FileExists(m_strPath));
  EXPECT_FALSE(DeleteFileW(m_strWide.c_str()));
  EXPECT_FALSE(PathFileExistsW(nullptr));
}

TEST_F(FileCalls, ReadOnlyRemovesEveryWriteBitAndNormalGivesTheOwnerWriteBack) {
  WriteFile(m_strPath, "x");
  chmod(m_strPath.c_str(), 0666);
  EXPECT_TRUE(SetFileAttributesW(m_strWide.c_str(), FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN));
  EXPECT_EQ(Mode(), 0444u);
  EXPECT_TRUE(SetFileAttributesW(m_strWide.c_str(), FILE_ATTRIBUTE_NORMAL));
  EXPECT_EQ(Mode(), 0644u);
  EXPECT_TRUE(SetFileAttributesW(m_strWide.c_str(), FILE_ATTRIBUTE_ARCHIVE));
  EXPECT_EQ(Mode(), 0644u);
  EXPECT_FALSE(SetFileAttributesW(m_Dir.WideFile("missing").c_str(), FILE_ATTRIBUTE_NORMAL));
}

}  // namespace
