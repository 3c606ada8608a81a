// UTF-8 <-> UTF-16 conversion with the contract of the system code-page calls.
//
// Only CP_UTF8 and no flags are supported. A source length of -1 means the text
// is NUL-terminated and the terminator is converted (and counted) too. With a
// destination size of 0 the call only reports how many units it would write.
// The result is the number of units written (or needed), 0 on failure (bad
// arguments or a destination too small). Invalid UTF-8 and lone surrogates
// become U+FFFD; nothing is dropped.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "OrnTypes.h"

#define CP_UTF8 65001

int MultiByteToWideChar(UINT uCodePage, DWORD dwFlags, const char *pSource, int cbSource,
                        TCHAR *pDestination, int cchDestination);

int WideCharToMultiByte(UINT uCodePage, DWORD dwFlags, const TCHAR *pSource, int cchSource,
                        char *pDestination, int cbDestination, const char *pDefaultChar,
                        BOOL *pUsedDefaultChar);

// The UTF-8 form of a NUL-terminated wide text; empty for NULL and for a text
// whose UTF-8 form, terminator included, exceeds 2^31-1 bytes, which the
// conversion refuses.
std::string WideToUtf8(LPCTSTR strText);

// The UTF-8 form of the first cchText units of pText; empty for NULL and for
// a form longer than 2^31-1 bytes, which the conversion refuses.
std::string WideToUtf8(const TCHAR *pText, size_t cchText);

// Converts the cchSource units at pSource in one pass into pDestination, which
// must have room for three bytes a unit (a surrogate pair takes four for its
// two units); returns the bytes written, none for a text of more than
// (2^31-1)/3 units. Nothing is terminated.
size_t WideToUtf8Into(const TCHAR *pSource, size_t cchSource, char *pDestination);

// Writes the NUL-terminated UTF-8 form of strText into pBuffer, which the
// caller sized for it; the empty text when the conversion refuses (NULL, or a
// form longer than 2^31-1 bytes). Returns pBuffer.
char *WideToUtf8Terminated(LPCTSTR strText, char *pBuffer);

// The UTF-16 form of a UTF-8 text of the given length in bytes.
std::u16string Utf8ToWide(const char *pText, size_t cbLength);

// The UTF-16 form of a NUL-terminated UTF-8 text; empty for NULL.
std::u16string Utf8ToWide(const char *pText);

namespace text_detail {

// Widens the eight ASCII bytes at p (which the caller checked) into pTo.
inline void WidenAsciiEight(const char *p, TCHAR *pTo) {
#if defined(__SSE2__)
  const __m128i bytes = _mm_loadl_epi64(reinterpret_cast<const __m128i *>(p));
  _mm_storeu_si128(reinterpret_cast<__m128i *>(pTo), _mm_unpacklo_epi8(bytes, _mm_setzero_si128()));
#else
  for (int i = 0; i < 8; ++i) pTo[i] = static_cast<unsigned char>(p[i]);
#endif
}

// The same for four bytes.
inline void WidenAsciiFour(const char *p, TCHAR *pTo) {
#if defined(__SSE2__)
  int32_t quarter;
  std::memcpy(&quarter, p, sizeof quarter);
  const __m128i bytes = _mm_cvtsi32_si128(quarter);
  _mm_storel_epi64(reinterpret_cast<__m128i *>(pTo), _mm_unpacklo_epi8(bytes, _mm_setzero_si128()));
#else
  for (int i = 0; i < 4; ++i) pTo[i] = static_cast<unsigned char>(p[i]);
#endif
}

// Widens the cbSource bytes at pSource, at least one Word and at most two, as
// two pieces of the size of Word that overlap: the first and the last. False,
// with nothing written, when a byte is not ASCII.
template <typename Word>
inline bool WidenTwoPieces(const char *pSource, size_t cbSource, TCHAR *pDestination) {
  constexpr size_t kPiece = sizeof(Word);
  constexpr auto kHighBits = static_cast<Word>(0x8080808080808080ull);
  Word first, last;
  std::memcpy(&first, pSource, kPiece);
  std::memcpy(&last, pSource + cbSource - kPiece, kPiece);
  if (((first | last) & kHighBits) != 0) return false;
  if constexpr (kPiece == 8) {
    WidenAsciiEight(pSource, pDestination);
    WidenAsciiEight(pSource + cbSource - kPiece, pDestination + cbSource - kPiece);
  } else {
    WidenAsciiFour(pSource, pDestination);
    WidenAsciiFour(pSource + cbSource - kPiece, pDestination + cbSource - kPiece);
  }
  return true;
}

}  // namespace text_detail

// The longest text WidenShortAscii takes.
constexpr size_t kShortAscii = 16;

// Widens the cbSource bytes at pSource into pDestination, which has room for
// cbSource units, when they are at most kShortAscii bytes of ASCII, as most
// names, values and texts between tags are. False, with pDestination's
// contents unspecified, for a longer or non-ASCII text.
inline bool WidenShortAscii(const char *pSource, size_t cbSource, TCHAR *pDestination) {
  if (cbSource >= 8)
    return cbSource <= kShortAscii &&
           text_detail::WidenTwoPieces<uint64_t>(pSource, cbSource, pDestination);
  if (cbSource >= 4) return text_detail::WidenTwoPieces<uint32_t>(pSource, cbSource, pDestination);
  for (size_t i = 0; i < cbSource; ++i) {
    const auto byte = static_cast<unsigned char>(pSource[i]);
    if (byte >= 0x80) return false;
    pDestination[i] = byte;
  }
  return true;
}

// Converts the cbSource bytes of UTF-8 at pSource in one pass into
// pDestination, which must have room for cbSource units (UTF-16 never needs
// more units than UTF-8 has bytes); returns the number of units written. The
// units are those MultiByteToWideChar writes; nothing is terminated.
size_t Utf8ToWideInto(const char *pSource, size_t cbSource, TCHAR *pDestination);

// Converts the cbSource bytes of UTF-8 at pSource into pDestination, which
// has room for cbSource units, as Utf8ToWideInto does; short ASCII, most
// names and values, without a call. Returns the units written.
inline size_t WidenUtf8Into(const char *pSource, size_t cbSource, TCHAR *pDestination) {
  return WidenShortAscii(pSource, cbSource, pDestination)
             ? cbSource
             : Utf8ToWideInto(pSource, cbSource, pDestination);
}

// Utf8ToWideScratch for every text that WidenShortAscii does not take.
size_t Utf8ToWideScratchAny(const char *pSource, size_t cbSource, std::u16string &strScratch);

// Converts the cbSource bytes of UTF-8 at pSource into strScratch in one pass,
// NUL-terminated, growing it when it is too small and never shrinking it, so a
// buffer kept across calls stops allocating; returns the units written. NULL
// and a text longer than 2^31-1 bytes give the empty text. Short ASCII texts,
// most texts between tags, are widened here without a call.
inline size_t Utf8ToWideScratch(const char *pSource, size_t cbSource, std::u16string &strScratch) {
  if (strScratch.size() > cbSource && WidenShortAscii(pSource, cbSource, strScratch.data())) {
    strScratch[cbSource] = 0;
    return cbSource;
  }
  return Utf8ToWideScratchAny(pSource, cbSource, strScratch);
}


// True when the cbLength bytes at pText are well-formed UTF-8 (no ill-formed,
// overlong or surrogate sequence, nothing beyond U+10FFFF) and pAccept holds
// for every code point they encode.
bool EveryCodePoint(const char *pText, size_t cbLength, bool (*pAccept)(char32_t));

// True when the cchLength units at pText are UTF-16 without a lone surrogate
// and pAccept holds for every code point they encode.
bool EveryCodePoint(const TCHAR *pText, size_t cchLength, bool (*pAccept)(char32_t));

// The UTF-8 text without its ill-formed parts: each stretch that the
// conversions turn into U+FFFD (a character cut short, a stray byte) is left
// out; well-formed text comes back unchanged.
std::string WellFormedUtf8(std::string_view text);

// Checks that UTF-8 arriving in pieces, as a writer hands its output on, is
// well-formed; a character may be split between two pieces.
class Utf8Check {
 public:
  // Adds the next piece; false once the bytes so far cannot begin
  // well-formed UTF-8.
  bool Add(const char *pBytes, size_t cbBytes);
  // True when all pieces together are well-formed UTF-8, with no character
  // left unfinished.
  bool Complete() const { return m_bValid && m_cPending == 0; }

 private:
  // Checks the bytes, keeping a character the end cuts short in m_pending.
  void Scan(const unsigned char *p, const unsigned char *end);

  unsigned char m_pending[4] = {};
  size_t m_cPending = 0;
  bool m_bValid = true;
};
