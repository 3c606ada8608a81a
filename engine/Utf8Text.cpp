// The engine's side of text conversion: a caller's wide text to UTF-8 for
// libxml2, and libxml2's UTF-8 back to wide text, over the platform's
// conversion functions.
#include <algorithm>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "OrnTextConversion.h"
#include "Utf8Text.h"

Utf8Text::Utf8Text(LPCTSTR strText)
    : m_strText(WideToUtf8(strText)),
      m_bRefused(m_strText.empty() && strText != nullptr && strText[0] != 0) {}

Utf8Text::Utf8Text(const TCHAR *pText, size_t cchLength)
    : m_strText(WideToUtf8(pText, cchLength)),
      m_bRefused(m_strText.empty() && pText != nullptr && cchLength != 0) {}

namespace {

#if defined(__SSE2__)
// The first 16-byte aligned block at or after p, before end, that holds a NUL
// character, or the point from which fewer than eight characters remain. p
// must be 16-byte aligned. Past the first 64-byte boundary, four blocks are
// tested at a time, a 64-byte aligned group. An aligned block or group never
// crosses a page, so the characters it loads past the terminator lie in
// memory the terminator's own page makes readable; the address sanitizer
// would still count them as an overflow of a buffer that ends there.
__attribute__((no_sanitize_address)) const TCHAR *AlignedBlockWithNul(const TCHAR *p,
                                                                     const TCHAR *end) {
  const __m128i zero = _mm_setzero_si128();
  auto hasNul = [&zero](const TCHAR *pBlock) {
    const __m128i units = _mm_load_si128(reinterpret_cast<const __m128i *>(pBlock));
    return _mm_cmpeq_epi16(units, zero);
  };
  for (; end - p >= 8 && reinterpret_cast<uintptr_t>(p) % 64 != 0; p += 8)
    if (_mm_movemask_epi8(hasNul(p)) != 0) return p;
  for (; end - p >= 32; p += 32) {
    const __m128i any = _mm_or_si128(_mm_or_si128(hasNul(p), hasNul(p + 8)),
                                     _mm_or_si128(hasNul(p + 16), hasNul(p + 24)));
    if (_mm_movemask_epi8(any) != 0) break;
  }
  for (; end - p >= 8; p += 8)
    if (_mm_movemask_epi8(hasNul(p)) != 0) break;
  return p;
}
#endif

}  // namespace

size_t CountedLength(const TCHAR *pBuffer, int iSize) {
  if (pBuffer == nullptr || iSize < 1) return 0;
  const TCHAR *p = pBuffer;
  const TCHAR *end = pBuffer + iSize;
#if defined(__SSE2__)
  // A whole document is searched eight characters at a time, in aligned
  // blocks, after the characters before the first block one by one. A buffer
  // that is not even 2-byte aligned never reaches a block and is searched
  // character by character.
  for (; p != end && reinterpret_cast<uintptr_t>(p) % 16 != 0; ++p)
    if (*p == u'\0') return static_cast<size_t>(p - pBuffer);
  p = AlignedBlockWithNul(p, end);
#endif
  return static_cast<size_t>(std::find(p, end, u'\0') - pBuffer);
}

Utf8Text Utf8Text::FromDocumentBuffer(const TCHAR *pBuffer, int iSize) {
  size_t cch = CountedLength(pBuffer, iSize);
  if (cch > 0 && pBuffer[0] == 0xFEFF) return Utf8Text(pBuffer + 1, cch - 1);
  return Utf8Text(pBuffer, cch);
}
