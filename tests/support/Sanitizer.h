// Whether the program runs under AddressSanitizer or ThreadSanitizer, whose
// shadow memory and kept blocks make resident sizes and address-space caps
// meaningless.
#pragma once

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kUnderAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kUnderAddressSanitizer = true;
#else
constexpr bool kUnderAddressSanitizer = false;
#endif
#else
constexpr bool kUnderAddressSanitizer = false;
#endif

#if defined(__SANITIZE_THREAD__)
constexpr bool kUnderThreadSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
constexpr bool kUnderThreadSanitizer = true;
#else
constexpr bool kUnderThreadSanitizer = false;
#endif
#else
constexpr bool kUnderThreadSanitizer = false;
#endif

constexpr bool kUnderSanitizer = kUnderAddressSanitizer || kUnderThreadSanitizer;

#if __has_include(<valgrind/valgrind.h>)
#include <valgrind/valgrind.h>
#endif

// Whether the program runs under valgrind.
inline bool UnderValgrind() {
#ifdef RUNNING_ON_VALGRIND
  return RUNNING_ON_VALGRIND != 0;
#else
  return false;
#endif
}

// Whether a walk over gigabytes of text would take many minutes here: under
// ThreadSanitizer, which instruments every load, or under valgrind. Such
// runs add nothing to a check of arithmetic limits that the plain and the
// AddressSanitizer runs make.
inline bool TooSlowForGigabytes() { return kUnderThreadSanitizer || UnderValgrind(); }

// Whether resident sizes and address-space caps mean nothing here: under a
// sanitizer's shadow memory, or under valgrind, which keeps its own.
inline bool MemoryFiguresMeaningless() { return kUnderSanitizer || UnderValgrind(); }
