// Text helpers for tests: UTF-8 <-> wide text through the platform's
// conversion, so that fixtures and expectations can be written as UTF-8.
#pragma once

#include <string>
#include <string_view>

#include "OrnTextConversion.h"

inline std::u16string Wide(const std::string &utf8) { return Utf8ToWide(utf8.data(), utf8.size()); }

inline std::string Narrow(const std::u16string &wide) { return WideToUtf8(wide.c_str()); }

// Either text form of a streamed event as UTF-8, for comparing handlers.
inline std::string Utf8Of(std::string_view text) { return std::string(text); }

inline std::string Utf8Of(std::u16string_view text) { return WideToUtf8(text.data(), text.size()); }
