/*
 * Installs libxml2 allocation hooks that give each block its own anonymous pages and record its
 * size in a map. A free revokes all access to the pages instead of unmapping them, so the
 * addresses are never handed out again and any later read faults. A block missing from the map
 * came from the allocator in use before the hooks, and it goes back to free or realloc.
 */
#include "GuardedXmlMemory.h"

#include <libxml/xmlmemory.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>

namespace {

// The guarded blocks alive: address and size. Never destroyed, as libxml2
// may free blocks while the process ends.
std::map<void *, size_t> &Blocks() {
  static auto *pBlocks = new std::map<void *, size_t>;
  return *pBlocks;
}

size_t MappedLength(size_t size) {
  const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
  // Rounds up to whole pages, with at least 1 byte: with 4096-byte pages, 5000 bytes map 8192 and
  // 0 bytes map 4096.
  return (std::max<size_t>(size, 1) + page - 1) / page * page;
}

void *GuardedMalloc(size_t size) {
  void *pBlock = mmap(nullptr, MappedLength(size), PROT_READ | PROT_WRITE,
                      MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (pBlock == MAP_FAILED) return nullptr;
  Blocks()[pBlock] = size;
  return pBlock;
}

void GuardedFree(void *pBlock) {
  if (pBlock == nullptr) return;
  const auto known = Blocks().find(pBlock);
  if (known == Blocks().end()) return free(pBlock);  // allocated before the guard
  mprotect(pBlock, MappedLength(known->second), PROT_NONE);
  Blocks().erase(known);
}

void *GuardedRealloc(void *pBlock, size_t size) {
  if (pBlock == nullptr) return GuardedMalloc(size);
  const auto known = Blocks().find(pBlock);
  if (known == Blocks().end()) return realloc(pBlock, size);
  void *pMoved = GuardedMalloc(size);
  if (pMoved == nullptr) return nullptr;
  // Copies no more than the recorded size, since the old block is known to hold only what was
  // asked for.
  memcpy(pMoved, pBlock, std::min(size, known->second));
  GuardedFree(pBlock);
  return pMoved;
}

char *GuardedStrdup(const char *pText) {
  const size_t size = strlen(pText) + 1;
  auto *pCopy = static_cast<char *>(GuardedMalloc(size));
  if (pCopy != nullptr) memcpy(pCopy, pText, size);
  return pCopy;
}

}  // namespace

void GuardXmlMemory() { xmlMemSetup(GuardedFree, GuardedMalloc, GuardedRealloc, GuardedStrdup); }
