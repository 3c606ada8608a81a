#include "OrnTextConversion.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr char32_t kReplacement = 0xFFFD;

size_t WideLength(const TCHAR *pText) {
  size_t n = 0;
  while (pText[n] != 0) ++n;
  return n;
}

size_t NarrowLength(const char *pText) {
  size_t n = 0;
  while (pText[n] != 0) ++n;
  return n;
}

// Marks an ill-formed sequence where the caller wants to know of it.
constexpr char32_t kIllFormed = 0x110000;

// Decodes one code point from [p, end); advances p past the maximal subpart
// of an ill-formed sequence, which yields one kBad (U+FFFD unless asked).
template <char32_t kBad = kReplacement>
char32_t DecodeUtf8(const unsigned char *&p, const unsigned char *end) {
  const unsigned char lead = *p++;
  if (lead < 0x80) return lead;
  int trail;
  char32_t cp;
  unsigned char lo = 0x80, hi = 0xBF;  // allowed range of the first trail byte
  if (lead >= 0xC2 && lead <= 0xDF) {
    trail = 1;
    cp = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    trail = 2;
    cp = lead & 0x0F;
    if (lead == 0xE0) lo = 0xA0;
    if (lead == 0xED) hi = 0x9F;  // no surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    trail = 3;
    cp = lead & 0x07;
    if (lead == 0xF0) lo = 0x90;
    if (lead == 0xF4) hi = 0x8F;
  } else {
    return kBad;
  }
  for (int i = 0; i < trail; ++i) {
    if (p == end) return kBad;
    const unsigned char c = *p;
    if (i == 0 ? (c < lo || c > hi) : (c < 0x80 || c > 0xBF)) return kBad;
    cp = (cp << 6) | (c & 0x3F);
    ++p;
  }
  return cp;
}

// Decodes one code point from UTF-16; a lone surrogate yields kBad (U+FFFD
// unless asked).
template <char32_t kBad = kReplacement>
char32_t DecodeUtf16(const TCHAR *&p, const TCHAR *end) {
  const char32_t unit = *p++;
  if (unit < 0xD800 || unit > 0xDFFF) return unit;
  if (unit <= 0xDBFF && p != end && *p >= 0xDC00 && *p <= 0xDFFF) {
    const char32_t low = *p++;
    return 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
  }
  return kBad;
}

#if defined(__SSE2__)
// Each copies the sixteen bytes at p to pTo (unless NULL), widened or narrowed,
// and returns true when they hold only ASCII; otherwise it copies nothing.
bool CopyAsciiBlock(const unsigned char *p, TCHAR *pTo) {
  const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
  if (_mm_movemask_epi8(bytes) != 0) return false;
  if (pTo != nullptr) {
    const __m128i zero = _mm_setzero_si128();
    _mm_storeu_si128(reinterpret_cast<__m128i *>(pTo), _mm_unpacklo_epi8(bytes, zero));
    _mm_storeu_si128(reinterpret_cast<__m128i *>(pTo + 8), _mm_unpackhi_epi8(bytes, zero));
  }
  return true;
}

bool CopyAsciiBlock(const TCHAR *p, char *pTo) {
  const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
  const __m128i high = _mm_and_si128(units, _mm_set1_epi16(static_cast<short>(0xFF80)));
  if (_mm_movemask_epi8(_mm_cmpeq_epi16(high, _mm_setzero_si128())) != 0xFFFF) return false;
  if (pTo != nullptr)
    _mm_storel_epi64(reinterpret_cast<__m128i *>(pTo), _mm_packus_epi16(units, units));
  return true;
}
#endif

// The length of the ASCII run at p, tested sixteen bytes at a time where the
// processor allows, then a machine word at a time: both conversions spend most
// of their time in such runs. Unless pTo is NULL the run is copied there too,
// widened or narrowed, in the same pass.
template <typename From, typename To>
size_t AsciiRun(const From *p, const From *end, To *pTo) {
  const From *start = p;
#if defined(__SSE2__)
  constexpr ptrdiff_t kPerBlock = 16 / sizeof(From);
  for (; end - p >= kPerBlock && CopyAsciiBlock(p, pTo); p += kPerBlock)
    if (pTo != nullptr) pTo += kPerBlock;
#endif
  constexpr uint64_t kNonAscii = sizeof(From) == 1 ? 0x8080808080808080ull : 0xFF80FF80FF80FF80ull;
  constexpr ptrdiff_t kPerWord = sizeof(uint64_t) / sizeof(From);
  for (uint64_t word; end - p >= kPerWord; p += kPerWord) {
    memcpy(&word, p, sizeof word);
    if ((word & kNonAscii) != 0) break;
    if (pTo != nullptr) {
      for (ptrdiff_t i = 0; i < kPerWord; ++i) pTo[i] = static_cast<To>(p[i]);
      pTo += kPerWord;
    }
  }
  for (; p != end && *p < 0x80; ++p)
    if (pTo != nullptr) *pTo++ = static_cast<To>(*p);
  return static_cast<size_t>(p - start);
}

// Where the ASCII run starting at p may end: at end, or where the
// destination is full.
template <typename Unit>
const Unit *RunLimit(const Unit *p, const Unit *end, bool bQuery, size_t cFree) {
  return bQuery || static_cast<size_t>(end - p) <= cFree ? end : p + cFree;
}

// Writes the code point as one or two UTF-16 units; returns how many.
size_t WriteUtf16(char32_t cp, TCHAR *out) {
  if (cp < 0x10000) {
    out[0] = static_cast<TCHAR>(cp);
    return 1;
  }
  out[0] = static_cast<TCHAR>(0xD800 + ((cp - 0x10000) >> 10));
  out[1] = static_cast<TCHAR>(0xDC00 + ((cp - 0x10000) & 0x3FF));
  return 2;
}

int Utf8Size(char32_t cp) { return cp < 0x80 ? 1 : cp < 0x800 ? 2 : cp < 0x10000 ? 3 : 4; }

void EncodeUtf8(char32_t cp, char *out) {
  switch (Utf8Size(cp)) {
    case 1:
      out[0] = static_cast<char>(cp);
      break;
    case 2:
      out[0] = static_cast<char>(0xC0 | (cp >> 6));
      out[1] = static_cast<char>(0x80 | (cp & 0x3F));
      break;
    case 3:
      out[0] = static_cast<char>(0xE0 | (cp >> 12));
      out[1] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out[2] = static_cast<char>(0x80 | (cp & 0x3F));
      break;
    default:
      out[0] = static_cast<char>(0xF0 | (cp >> 18));
      out[1] = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
      out[2] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out[3] = static_cast<char>(0x80 | (cp & 0x3F));
      break;
  }
}

// Widens the non-ASCII character at p into out and advances p past it;
// returns the units written. The two- and three-byte forms, which hold nearly
// every non-ASCII letter, are checked and decoded here in one step; the
// four-byte form and every ill-formed sequence go through DecodeUtf8, so the
// result is the same.
inline size_t WidenNonAscii(const unsigned char *&p, const unsigned char *end, TCHAR *out) {
  const unsigned int lead = p[0];
  if (lead >= 0xC2 && lead <= 0xDF && end - p >= 2 && (p[1] & 0xC0) == 0x80) {
    out[0] = static_cast<TCHAR>(((lead & 0x1F) << 6) | (p[1] & 0x3F));
    p += 2;
    return 1;
  }
  if ((lead & 0xF0) == 0xE0 && end - p >= 3 && (p[1] & 0xC0) == 0x80 && (p[2] & 0xC0) == 0x80) {
    const unsigned int cp = ((lead & 0x0F) << 12) | ((p[1] & 0x3Fu) << 6) | (p[2] & 0x3Fu);
    if (cp >= 0x800 && (cp < 0xD800 || cp > 0xDFFF)) {  // no overlong form, no surrogate
      out[0] = static_cast<TCHAR>(cp);
      p += 3;
      return 1;
    }
  }
  return WriteUtf16(DecodeUtf8(p, end), out);
}

// Widens the ASCII run at p into out, advancing out, and returns where the
// run ends. Long runs go 32 bytes at a time; then sixteen bytes are tested
// and widened at a time: a block that
// holds a non-ASCII byte is stored whole all the same, and its ASCII part
// kept, which may write up to sixteen units past the run but never past the
// room for the bytes that remain. Shorter rests go eight, four, then one
// byte at a time.
inline const unsigned char *WidenAsciiRun(const unsigned char *p, const unsigned char *end,
                                          TCHAR *&out) {
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  for (; end - p >= 32; p += 32, out += 32) {
    const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
    const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + 16));
    if (_mm_movemask_epi8(_mm_or_si128(low, high)) != 0) break;
    _mm_storeu_si128(reinterpret_cast<__m128i *>(out), _mm_unpacklo_epi8(low, zero));
    _mm_storeu_si128(reinterpret_cast<__m128i *>(out + 8), _mm_unpackhi_epi8(low, zero));
    _mm_storeu_si128(reinterpret_cast<__m128i *>(out + 16), _mm_unpacklo_epi8(high, zero));
    _mm_storeu_si128(reinterpret_cast<__m128i *>(out + 24), _mm_unpackhi_epi8(high, zero));
  }
  while (end - p >= 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
    _mm_storeu_si128(reinterpret_cast<__m128i *>(out), _mm_unpacklo_epi8(bytes, zero));
    _mm_storeu_si128(reinterpret_cast<__m128i *>(out + 8), _mm_unpackhi_epi8(bytes, zero));
    const unsigned int nonAscii = static_cast<unsigned int>(_mm_movemask_epi8(bytes));
    if (nonAscii != 0) {
      const unsigned int ascii = static_cast<unsigned int>(__builtin_ctz(nonAscii));
      out += ascii;
      return p + ascii;
    }
    p += 16;
    out += 16;
  }
#endif
  // The rest, below sixteen bytes, holds most short texts whole.
  const size_t cbRest = static_cast<size_t>(end - p);
  if (WidenShortAscii(reinterpret_cast<const char *>(p), cbRest, out)) {
    out += cbRest;
    return end;
  }
  for (; p != end && *p < 0x80; ++p) *out++ = *p;
  return p;
}

// Narrows the non-ASCII unit at p (with its low surrogate) into out and
// advances p past it; returns the bytes written. A lone surrogate becomes
// U+FFFD, as DecodeUtf16 has it.
inline size_t NarrowNonAscii(const TCHAR *&p, const TCHAR *end, char *out) {
  const char32_t unit = *p;
  if (unit < 0x800) {
    out[0] = static_cast<char>(0xC0 | (unit >> 6));
    out[1] = static_cast<char>(0x80 | (unit & 0x3F));
    ++p;
    return 2;
  }
  if (unit < 0xD800 || unit > 0xDFFF) {
    out[0] = static_cast<char>(0xE0 | (unit >> 12));
    out[1] = static_cast<char>(0x80 | ((unit >> 6) & 0x3F));
    out[2] = static_cast<char>(0x80 | (unit & 0x3F));
    ++p;
    return 3;
  }
  const char32_t cp = DecodeUtf16(p, end);
  EncodeUtf8(cp, out);
  return static_cast<size_t>(Utf8Size(cp));
}

// Narrows the ASCII run at p into out, advancing out, and returns where the
// run ends. Long runs go sixteen units at a time; then eight units are
// tested and narrowed at a time: a block that
// holds a non-ASCII unit is stored whole all the same, and its ASCII part
// kept, which never writes past the room of three bytes a unit.
inline const TCHAR *NarrowAsciiRun(const TCHAR *p, const TCHAR *end, char *&out) {
#if defined(__SSE2__)
  const __m128i highBits = _mm_set1_epi16(static_cast<short>(0xFF80));
  const __m128i zero = _mm_setzero_si128();
  for (; end - p >= 16; p += 16, out += 16) {
    const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
    const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + 8));
    const __m128i anyHigh = _mm_and_si128(_mm_or_si128(low, high), highBits);
    if (_mm_movemask_epi8(_mm_cmpeq_epi16(anyHigh, zero)) != 0xFFFF) break;
    _mm_storeu_si128(reinterpret_cast<__m128i *>(out), _mm_packus_epi16(low, high));
  }
  while (end - p >= 8) {
    const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
    _mm_storel_epi64(reinterpret_cast<__m128i *>(out), _mm_packus_epi16(units, units));
    const unsigned int ascii = static_cast<unsigned int>(
        _mm_movemask_epi8(_mm_cmpeq_epi16(_mm_and_si128(units, highBits), zero)));
    if (ascii != 0xFFFF) {
      const unsigned int cAscii = static_cast<unsigned int>(__builtin_ctz(~ascii)) / 2;
      out += cAscii;
      return p + cAscii;
    }
    p += 8;
    out += 8;
  }
#endif
  for (; p != end && *p < 0x80; ++p) *out++ = static_cast<char>(*p);
  return p;
}

// The two directions, chosen by the unit types.
char32_t Decode(const unsigned char *&p, const unsigned char *end) { return DecodeUtf8(p, end); }
char32_t Decode(const TCHAR *&p, const TCHAR *end) { return DecodeUtf16(p, end); }
size_t EncodedUnits(char32_t cp, const TCHAR *) { return cp >= 0x10000 ? 2 : 1; }
size_t EncodedUnits(char32_t cp, const char *) { return static_cast<size_t>(Utf8Size(cp)); }
void Encode(char32_t cp, TCHAR *out) { WriteUtf16(cp, out); }
void Encode(char32_t cp, char *out) { EncodeUtf8(cp, out); }

// Converts [p, end) into pDestination, which has room for cRoom units; with
// no room it only counts. Returns the units written (or needed), 0 when the
// room is too small or the count exceeds an int.
template <typename From, typename To>
int Convert(const From *p, const From *end, To *pDestination, size_t cRoom) {
  const bool bQuery = cRoom == 0;
  size_t written = 0;
  while (p != end) {
    const size_t cFree = bQuery ? 0 : cRoom - written;
    if (const size_t run = AsciiRun(p, RunLimit(p, end, bQuery, cFree),
                                    bQuery ? nullptr : pDestination + written)) {
      p += run;
      written += run;
      continue;
    }
    if (*p < 0x80) return 0;  // the destination is full
    const char32_t cp = Decode(p, end);
    const size_t units = EncodedUnits(cp, pDestination);
    if (!bQuery) {
      if (written + units > cRoom) return 0;
      Encode(cp, pDestination + written);
    }
    written += units;
  }
  return written > 0x7FFFFFFF ? 0 : static_cast<int>(written);
}

}  // namespace

int MultiByteToWideChar(UINT uCodePage, DWORD dwFlags, const char *pSource, int cbSource,
                        TCHAR *pDestination, int cchDestination) {
  if (uCodePage != CP_UTF8 || dwFlags != 0 || pSource == nullptr || cbSource == 0 ||
      cbSource < -1 || cchDestination < 0 || (cchDestination > 0 && pDestination == nullptr))
    return 0;
  const size_t length = cbSource == -1 ? NarrowLength(pSource) + 1 : static_cast<size_t>(cbSource);
  const auto *p = reinterpret_cast<const unsigned char *>(pSource);
  return Convert(p, p + length, pDestination, static_cast<size_t>(cchDestination));
}

int WideCharToMultiByte(UINT uCodePage, DWORD dwFlags, const TCHAR *pSource, int cchSource,
                        char *pDestination, int cbDestination, const char *pDefaultChar,
                        BOOL *pUsedDefaultChar) {
  if (uCodePage != CP_UTF8 || dwFlags != 0 || pSource == nullptr || cchSource == 0 ||
      cchSource < -1 || cbDestination < 0 || (cbDestination > 0 && pDestination == nullptr) ||
      pDefaultChar != nullptr || pUsedDefaultChar != nullptr)
    return 0;
  const size_t length = cchSource == -1 ? WideLength(pSource) + 1 : static_cast<size_t>(cchSource);
  return Convert(pSource, pSource + length, pDestination, static_cast<size_t>(cbDestination));
}

// Texts up to this many units convert in one pass into a string with room for
// their longest form.
constexpr size_t kOnePassLimit = 1 << 16;

std::string WideToUtf8(const TCHAR *pText, size_t cchText) {
  if (pText == nullptr || cchText == 0 || cchText > 0x7FFFFFFF) return std::string();
  if (cchText <= kOnePassLimit) {
    std::string text(3 * cchText, '\0');
    text.resize(WideToUtf8Into(pText, cchText, text.data()));
    return text;
  }
  if (cchText <= 0x7FFFFFFF / 3) {
    // A long text goes into room for its longest form that is never filled
    // in advance (the pages it does not reach are never touched), then into
    // a string of its own size.
    const std::unique_ptr<char[]> pRoom(new char[3 * cchText]);
    return std::string(pRoom.get(), WideToUtf8Into(pText, cchText, pRoom.get()));
  }
  // A text so long that room for its longest form would exceed an int count
  // is measured first.
  const int cch = static_cast<int>(cchText);
  const int size = WideCharToMultiByte(CP_UTF8, 0, pText, cch, nullptr, 0, nullptr, nullptr);
  if (size == 0) return std::string();  // longer than an int counts: refused
  std::string text(static_cast<size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, pText, cch, text.data(), size, nullptr, nullptr);
  return text;
}

std::string WideToUtf8(LPCTSTR strText) {
  if (strText == nullptr || strText[0] == 0) return std::string();
  // The terminator is converted along, so that the refusal counts it too.
  std::string text = WideToUtf8(strText, WideLength(strText) + 1);
  if (!text.empty()) text.pop_back();
  return text;
}

size_t WideToUtf8Into(const TCHAR *pSource, size_t cchSource, char *pDestination) {
  if (cchSource > 0x7FFFFFFF / 3) return 0;
  const TCHAR *p = pSource;
  const TCHAR *const end = p + cchSource;
  char *out = pDestination;
  while (p != end) {
    p = NarrowAsciiRun(p, end, out);
    while (p != end && *p >= 0x80) out += NarrowNonAscii(p, end, out);
  }
  return static_cast<size_t>(out - pDestination);
}

char *WideToUtf8Terminated(LPCTSTR strText, char *pBuffer) {
  const int size = WideCharToMultiByte(CP_UTF8, 0, strText, -1, nullptr, 0, nullptr, nullptr);
  if (size == 0 || WideCharToMultiByte(CP_UTF8, 0, strText, -1, pBuffer, size, nullptr, nullptr) == 0)
    pBuffer[0] = '\0';
  return pBuffer;
}

std::u16string Utf8ToWide(const char *pText, size_t cbLength) {
  if (pText == nullptr || cbLength == 0 || cbLength > 0x7FFFFFFF) return std::u16string();
  std::u16string text(cbLength, u'\0');
  text.resize(Utf8ToWideInto(pText, cbLength, text.data()));
  // Mostly non-ASCII text would otherwise keep up to three times its room.
  if (text.size() < cbLength / 2) text.shrink_to_fit();
  return text;
}

std::u16string Utf8ToWide(const char *pText) {
  return pText != nullptr ? Utf8ToWide(pText, strlen(pText)) : std::u16string();
}

size_t Utf8ToWideScratchAny(const char *pSource, size_t cbSource, std::u16string &strScratch) {
  if (cbSource > 0x7FFFFFFF) cbSource = 0;
  if (strScratch.size() < cbSource + 1) strScratch.resize(cbSource + 1);
  const size_t cchLength =
      pSource == nullptr ? 0 : Utf8ToWideInto(pSource, cbSource, strScratch.data());
  strScratch[cchLength] = 0;
  return cchLength;
}

size_t Utf8ToWideInto(const char *pSource, size_t cbSource, TCHAR *pDestination) {
  const auto *p = reinterpret_cast<const unsigned char *>(pSource);
  const unsigned char *const end = p + cbSource;
  TCHAR *out = pDestination;
  while (p != end) {
    p = WidenAsciiRun(p, end, out);
    // Non-ASCII characters come in runs (a word, a line): the run is widened
    // before ASCII is looked for again.
    while (p != end && *p >= 0x80) out += WidenNonAscii(p, end, out);
  }
  return static_cast<size_t>(out - pDestination);
}

namespace {

template <typename Unit>
bool EveryCodePointOf(const Unit *p, const Unit *end, bool (*pAccept)(char32_t)) {
  while (p != end) {
    char32_t cp;
    if constexpr (sizeof(Unit) == 1)
      cp = DecodeUtf8<kIllFormed>(p, end);
    else
      cp = DecodeUtf16<kIllFormed>(p, end);
    if (cp == kIllFormed || !pAccept(cp)) return false;
  }
  return true;
}

}  // namespace

bool EveryCodePoint(const char *pText, size_t cbLength, bool (*pAccept)(char32_t)) {
  const auto *p = reinterpret_cast<const unsigned char *>(pText);
  return EveryCodePointOf(p, p + cbLength, pAccept);
}

bool EveryCodePoint(const TCHAR *pText, size_t cchLength, bool (*pAccept)(char32_t)) {
  return EveryCodePointOf(pText, pText + cchLength, pAccept);
}

std::string WellFormedUtf8(std::string_view text) {
  std::string kept;
  kept.reserve(text.size());
  const auto *p = reinterpret_cast<const unsigned char *>(text.data());
  const unsigned char *const end = p + text.size();
  while (p != end) {
    const unsigned char *const start = p;
    if (DecodeUtf8<kIllFormed>(p, end) != kIllFormed)
      kept.append(reinterpret_cast<const char *>(start), static_cast<size_t>(p - start));
  }
  return kept;
}

bool Utf8Check::Add(const char *pBytes, size_t cbBytes) {
  const auto *p = reinterpret_cast<const unsigned char *>(pBytes);
  const unsigned char *const end = p + cbBytes;
  // A character cut short by the last piece takes its rest from this one.
  while (m_bValid && m_cPending > 0 && p != end) {
    unsigned char character[4];
    const size_t cb = m_cPending;
    std::memcpy(character, m_pending, cb);
    character[cb] = *p++;
    m_cPending = 0;
    Scan(character, character + cb + 1);
  }
  if (m_bValid && m_cPending == 0) Scan(p, end);
  return m_bValid;
}

namespace {

// The bytes a well-formed sequence that starts with lead may hold after it
// (0 for a byte no sequence starts with), and the range its second byte must
// lie in: Unicode's table of well-formed byte sequences.
struct LeadRule {
  unsigned int cFollowing;
  unsigned char second0, second1;
};

inline LeadRule RuleOf(unsigned char lead) {
  if (lead < 0xC2) return {0, 0, 0};
  if (lead < 0xE0) return {1, 0x80, 0xBF};
  if (lead < 0xF0)
    return {2, static_cast<unsigned char>(lead == 0xE0 ? 0xA0 : 0x80),
            static_cast<unsigned char>(lead == 0xED ? 0x9F : 0xBF)};
  if (lead < 0xF5)
    return {3, static_cast<unsigned char>(lead == 0xF0 ? 0x90 : 0x80),
            static_cast<unsigned char>(lead == 0xF4 ? 0x8F : 0xBF)};
  return {0, 0, 0};
}

#if defined(__SSE2__)
// The bytes beyond ASCII among the sixteen at p, as a mask.
inline unsigned int NonAsciiOf(const unsigned char *p) {
  return static_cast<unsigned int>(
      _mm_movemask_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i *>(p))));
}
#endif

// The first byte at or after p that is not ASCII, or end. Most runs of
// ASCII between other characters are short and end in the first sixteen
// bytes; a longer run is passed thirty-two bytes at a time, then sixteen to
// find its end.
inline const unsigned char *SkipAscii(const unsigned char *p, const unsigned char *end) {
#if defined(__SSE2__)
  if (end - p >= 16) {
    const unsigned int nonAscii = NonAsciiOf(p);
    if (nonAscii != 0) return p + __builtin_ctz(nonAscii);
    p += 16;
  }
  for (; end - p >= 32; p += 32) {
    const __m128i first = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
    const __m128i second = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + 16));
    if (_mm_movemask_epi8(_mm_or_si128(first, second)) != 0) break;
  }
  for (; end - p >= 16; p += 16) {
    const unsigned int nonAscii = NonAsciiOf(p);
    if (nonAscii != 0) return p + __builtin_ctz(nonAscii);
  }
#endif
  while (p != end && *p < 0x80) ++p;
  return p;
}

}  // namespace

// Text is mostly ASCII: runs of it are passed over sixteen or thirty-two
// bytes at a time. Non-ASCII characters come in runs (a word) and are
// checked in place, the common two- and three-byte forms first, without a
// decoder call.
void Utf8Check::Scan(const unsigned char *p, const unsigned char *end) {
  while (p != end) {
    if (*p < 0x80) {
      p = SkipAscii(p, end);
      if (p == end) return;
    }
    const unsigned char lead = *p;
    if (lead >= 0xC2 && lead < 0xE0 && end - p >= 2) {
      if ((p[1] & 0xC0) != 0x80) break;
      p += 2;
      continue;
    }
    if (lead >= 0xE0 && lead < 0xF0 && end - p >= 3) {
      const LeadRule rule = RuleOf(lead);
      if (p[1] < rule.second0 || p[1] > rule.second1 || (p[2] & 0xC0) != 0x80) break;
      p += 3;
      continue;
    }
    // Four-byte forms, bytes no form starts with, and a form cut short.
    const LeadRule rule = RuleOf(lead);
    const size_t cbPresent = std::min<size_t>(rule.cFollowing, static_cast<size_t>(end - p - 1));
    bool bWellFormed = rule.cFollowing > 0;
    for (size_t i = 1; bWellFormed && i <= cbPresent; ++i)
      bWellFormed = i == 1 ? p[1] >= rule.second0 && p[1] <= rule.second1
                           : p[i] >= 0x80 && p[i] <= 0xBF;
    if (!bWellFormed) break;
    if (cbPresent < rule.cFollowing) {  // cut short by the piece's end, not ill-formed
      m_cPending = static_cast<size_t>(end - p);
      std::memcpy(m_pending, p, m_cPending);
      return;
    }
    p += 1 + rule.cFollowing;
  }
  if (p != end) m_bValid = false;  // left at an ill-formed form
}
