// A wide text whose UTF-8 form passes 2^31-1 bytes, in little memory: U+0800
// characters (three UTF-8 bytes each) in one block of memory mapped over and
// over, the last mapping ending in the terminator.
#pragma once

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <vector>

class HugeWideText {
 public:
  HugeWideText() {
    m_pBase = mmap(nullptr, kBlocks * kBlockBytes, PROT_NONE,
                   MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (m_pBase == MAP_FAILED) return;
    const int repeated = BlockFile(false), last = BlockFile(true);
    for (size_t i = 0; i < kBlocks; ++i)
      m_bMapped &= mmap(static_cast<char *>(m_pBase) + i * kBlockBytes, kBlockBytes, PROT_READ,
                        MAP_SHARED | MAP_FIXED, i + 1 < kBlocks ? repeated : last,
                        0) != MAP_FAILED;
    close(repeated);
    close(last);
  }
  HugeWideText(const HugeWideText &) = delete;
  HugeWideText &operator=(const HugeWideText &) = delete;
  ~HugeWideText() {
    if (m_pBase != MAP_FAILED) munmap(m_pBase, kBlocks * kBlockBytes);
  }

  // The text, or NULL when it could not be mapped.
  const char16_t *Text() const {
    return m_pBase != MAP_FAILED && m_bMapped ? static_cast<const char16_t *>(m_pBase) : nullptr;
  }
  static constexpr size_t Length() { return kBlocks * kBlockUnits - 1; }

 private:
  static constexpr size_t kBlockBytes = 1 << 20;
  static constexpr size_t kBlockUnits = kBlockBytes / sizeof(char16_t);
  static constexpr size_t kBlocks = (size_t{0x7FFFFFFF} / 3 + 1) / kBlockUnits + 1;

  static int BlockFile(bool bLast) {
    const int fd = memfd_create("wide-text", 0);
    std::vector<char16_t> units(kBlockUnits, u'\u0800');
    if (bLast) units.back() = 0;
    if (fd >= 0 && write(fd, units.data(), kBlockBytes) != static_cast<ssize_t>(kBlockBytes)) {
      close(fd);
      return -1;
    }
    return fd;
  }

  void *m_pBase = MAP_FAILED;
  bool m_bMapped = true;
};
