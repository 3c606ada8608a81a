/*
 * Converts UTF-8 bytes to UTF-16 with ICU's u_strFromUTF8, writing into a string sized to the byte
 * count and giving an empty string for null, empty or failing input.
 */
#include "UserConversion.h"

#include <unicode/ustring.h>

#include <cstring>

std::u16string UserUtf16(const char *pText, size_t cbText) {
  if (pText == nullptr || cbText == 0) return std::u16string();
  std::u16string text(cbText, u'\0');  // never more units than bytes
  int32_t cchWritten = 0;
  UErrorCode status = U_ZERO_ERROR;
  u_strFromUTF8(text.data(), static_cast<int32_t>(text.size()), &cchWritten, pText,
                static_cast<int32_t>(cbText), &status);
  // Any ICU error, ill-formed UTF-8 among them, yields an empty string rather than a partial one.
  text.resize(U_SUCCESS(status) ? static_cast<size_t>(cchWritten) : 0);
  return text;
}

std::u16string UserUtf16(const char *pText) {
  return pText == nullptr ? std::u16string() : UserUtf16(pText, strlen(pText));
}
