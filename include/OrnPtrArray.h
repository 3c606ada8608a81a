/// @file
/// COrnPtrArray: the host's growable array of untyped pointers, the storage of
/// ElementList and AttributeList.
#pragma once

#include "OrnTypes.h"

/// An ordered array of untyped pointers, indexed from 0. It never owns what its
/// pointers designate: neither RemoveAll nor destruction frees them, so whoever
/// added a pointer frees what it designates. The first few pointers are held
/// inside the array itself, so that the attribute list of a list record needs
/// no allocation of its own.
class ORN_API COrnPtrArray {
 public:
  /// An empty array.
  COrnPtrArray() = default;
  /// An array of the same pointers as other, in the same order; what they
  /// designate is shared, not copied.
  COrnPtrArray(COrnPtrArray &other) { *this = other; }
  /// Holds the same pointers as other from now on; what they designate is
  /// shared, not copied. Returns this array.
  COrnPtrArray &operator=(const COrnPtrArray &other);
  /// Releases the array itself; frees nothing its pointers designate.
  virtual ~COrnPtrArray();

  /// Appends pItem (NULL allowed) and stores its position in *puIndex when
  /// puIndex is not NULL. The array does not take ownership. Returns nonzero.
  int Add(void *pItem, unsigned int *puIndex) {
    if (m_cItems == m_cCapacity) Grow();
    if (puIndex != nullptr) *puIndex = m_cItems;
    m_pItems[m_cItems++] = pItem;
    return 1;
  }

  /// The number of pointers held.
  unsigned int GetSize() const { return m_cItems; }

  /// The pointer at position i (from 0); NULL at or past the end. The caller
  /// does not own what it designates unless it added it.
  void *GetAt(unsigned int i) const { return i < m_cItems ? m_pItems[i] : nullptr; }
  /// The same as GetAt(i).
  void *operator[](unsigned int i) const { return GetAt(i); }

  /// Empties the array without freeing anything its pointers designate;
  /// returns nonzero.
  int RemoveAll() {
    m_cItems = 0;
    return 1;
  }

 private:
  static constexpr unsigned int kInlineItems = 4;

  // Makes room for at least one more pointer; throws std::bad_alloc when
  // memory is exhausted.
  void Grow();
  // Makes room for cItems pointers, keeping those held.
  void Reserve(unsigned int cItems);
  bool HoldsInline() const { return m_pItems == m_Inline; }

  void **m_pItems = m_Inline;
  unsigned int m_cItems = 0;
  unsigned int m_cCapacity = kInlineItems;
  void *m_Inline[kInlineItems];
};
