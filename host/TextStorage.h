// The heap room of COrnString texts too long to be held inside the string.
// Small rooms come in a few sizes and are kept, once freed, by the thread
// that freed them, for the next text that needs one: a streaming parse whose
// handler deletes its attribute records reuses their values' room.
#pragma once

#include <cstddef>

#include "OrnTypes.h"

// Room for at least cchRoom units and a terminator; cchRoom becomes the units
// it has room for, the terminator excluded. Throws std::bad_alloc when memory
// is exhausted, or when cchRoom is 2^32-1 or more.
TCHAR *AllocateText(std::size_t &cchRoom);

// Frees room that AllocateText gave for cchRoom units, or keeps it for reuse.
void FreeText(TCHAR *pText, std::size_t cchRoom) noexcept;
