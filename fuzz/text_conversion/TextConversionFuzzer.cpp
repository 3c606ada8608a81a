// UTF-8 <-> UTF-16 conversion against iconv: on valid input both agree and
// the round trip gives the input back; on any input the conversion stays
// within its buffers (sized exactly, so the sanitizer sees every overrun),
// refuses a destination one unit too small and yields well-formed text.
#include <iconv.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>

#include "OrnTextConversion.h"

namespace {

void Require(bool condition) {
  if (!condition) abort();
}

// The converted bytes, or nothing when iconv refuses the input as invalid.
std::optional<std::string> Iconv(const char *to, const char *from, const char *data, size_t size) {
  iconv_t cd = iconv_open(to, from);
  Require(cd != reinterpret_cast<iconv_t>(-1));
  std::string out(size * 4 + 4, '\0');
  char *in = const_cast<char *>(data);
  char *dest = out.data();
  size_t inLeft = size, outLeft = out.size();
  const size_t result = iconv(cd, &in, &inLeft, &dest, &outLeft);
  iconv_close(cd);
  if (result == static_cast<size_t>(-1)) {
    Require(errno == EILSEQ || errno == EINVAL);
    return std::nullopt;
  }
  out.resize(out.size() - outLeft);
  return out;
}

std::u16string FromLittleEndianBytes(const std::string &bytes) {
  std::u16string text(bytes.size() / 2, u'\0');
  for (size_t i = 0; i < text.size(); ++i)
    text[i] = static_cast<char16_t>(static_cast<unsigned char>(bytes[2 * i]) |
                                    static_cast<unsigned char>(bytes[2 * i + 1]) << 8);
  return text;
}

std::string ToLittleEndianBytes(const char16_t *text, size_t length) {
  std::string bytes;
  for (size_t i = 0; i < length; ++i) {
    bytes.push_back(static_cast<char>(text[i] & 0xFF));
    bytes.push_back(static_cast<char>(text[i] >> 8));
  }
  return bytes;
}

bool IsWellFormedUtf16(const char16_t *text, size_t length) {
  for (size_t i = 0; i < length; ++i) {
    if (text[i] >= 0xDC00 && text[i] <= 0xDFFF) return false;
    if (text[i] >= 0xD800 && text[i] <= 0xDBFF) {
      if (i + 1 == length || text[i + 1] < 0xDC00 || text[i + 1] > 0xDFFF) return false;
      ++i;
    }
  }
  return true;
}

// Converts with a destination of exactly the queried size; checks that one
// unit less is refused. Returns the converted text.
std::u16string ToWide(const char *source, int length) {
  const int size = MultiByteToWideChar(CP_UTF8, 0, source, length, nullptr, 0);
  Require(size > 0);
  if (size > 1) {
    auto tooSmall = std::make_unique<TCHAR[]>(size - 1);
    Require(MultiByteToWideChar(CP_UTF8, 0, source, length, tooSmall.get(), size - 1) == 0);
  }
  auto exact = std::make_unique<TCHAR[]>(size);
  Require(MultiByteToWideChar(CP_UTF8, 0, source, length, exact.get(), size) == size);
  Require(IsWellFormedUtf16(exact.get(), size));
  return std::u16string(exact.get(), size);
}

std::string ToUtf8(const TCHAR *source, int length) {
  const int size = WideCharToMultiByte(CP_UTF8, 0, source, length, nullptr, 0, nullptr, nullptr);
  Require(size > 0);
  if (size > 1) {
    auto tooSmall = std::make_unique<char[]>(size - 1);
    Require(WideCharToMultiByte(CP_UTF8, 0, source, length, tooSmall.get(), size - 1, nullptr,
                                nullptr) == 0);
  }
  auto exact = std::make_unique<char[]>(size);
  Require(WideCharToMultiByte(CP_UTF8, 0, source, length, exact.get(), size, nullptr, nullptr) ==
          size);
  return std::string(exact.get(), size);
}

// The input as UTF-8: agreement with iconv when valid, well-formed output always.
void CheckUtf8Input(const char *data, size_t size) {
  auto source = std::make_unique<char[]>(size);  // exact, so over-reads are seen
  memcpy(source.get(), data, size);
  const int length = static_cast<int>(size);
  const std::u16string wide = ToWide(source.get(), length);
  const std::string back = ToUtf8(wide.data(), static_cast<int>(wide.size()));
  Require(Iconv("UTF-16LE", "UTF-8", back.data(), back.size()).has_value());
  const std::optional<std::string> expected = Iconv("UTF-16LE", "UTF-8", data, size);
  if (!expected) return;
  Require(ToLittleEndianBytes(wide.data(), wide.size()) == *expected);
  Require(back == std::string(data, size));
}

// The input as UTF-16 (little-endian units): agreement with iconv when valid.
void CheckUtf16Input(const char *data, size_t size) {
  const std::u16string units = FromLittleEndianBytes(std::string(data, size));
  if (units.empty()) return;
  auto source = std::make_unique<TCHAR[]>(units.size());
  memcpy(source.get(), units.data(), units.size() * sizeof(TCHAR));
  const std::string narrow = ToUtf8(source.get(), static_cast<int>(units.size()));
  Require(Iconv("UTF-16LE", "UTF-8", narrow.data(), narrow.size()).has_value());
  const std::optional<std::string> expected = Iconv("UTF-8", "UTF-16LE", data, units.size() * 2);
  if (expected) Require(narrow == *expected);
}

// The NUL-terminated form (-1): the terminator is converted and counted.
void CheckTerminatedInput(const char *data, size_t size) {
  const std::string text(data, strnlen(data, size));
  const int withTerminator = static_cast<int>(text.size()) + 1;
  const std::u16string wide = ToWide(text.c_str(), -1);
  Require(wide == ToWide(text.c_str(), withTerminator));
  Require(wide.back() == 0);
  Require(ToUtf8(wide.c_str(), -1) == ToUtf8(wide.c_str(), static_cast<int>(wide.size())));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size == 0 || size > (1u << 20)) return 0;
  const char *bytes = reinterpret_cast<const char *>(data);
  CheckUtf8Input(bytes, size);
  CheckUtf16Input(bytes, size);
  CheckTerminatedInput(bytes, size);
  return 0;
}
