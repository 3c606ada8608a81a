/// @file
/// COrnPtrArray: the host's growable array of untyped pointers, the storage of
/// ElementList and AttributeList.
#pragma once

#include <vector>

#include "OrnTypes.h"

/// An ordered array of untyped pointers, indexed from 0. It never owns what its
/// pointers designate: neither RemoveAll nor destruction frees them, so whoever
/// added a pointer frees what it designates.
class ORN_API COrnPtrArray {
 public:
  /// An empty array.
  COrnPtrArray() = default;
  /// An array of the same pointers as other, in the same order; what they
  /// designate is shared, not copied.
  COrnPtrArray(COrnPtrArray &other) : m_Items(other.m_Items) {}
  /// Holds the same pointers as other from now on; what they designate is
  /// shared, not copied. Returns this array.
  COrnPtrArray &operator=(const COrnPtrArray &other) = default;
  /// Releases the array itself; frees nothing its pointers designate.
  virtual ~COrnPtrArray();

  /// Appends pItem (NULL allowed) and stores its position in *puIndex when
  /// puIndex is not NULL. The array does not take ownership. Returns nonzero.
  int Add(void *pItem, unsigned int *puIndex);

  /// The number of pointers held.
  unsigned int GetSize() const { return static_cast<unsigned int>(m_Items.size()); }

  /// The pointer at position i (from 0); NULL at or past the end. The caller
  /// does not own what it designates unless it added it.
  void *GetAt(unsigned int i) const { return i < m_Items.size() ? m_Items[i] : nullptr; }
  /// The same as GetAt(i).
  void *operator[](unsigned int i) const { return GetAt(i); }

  /// Empties the array without freeing anything its pointers designate;
  /// returns nonzero.
  int RemoveAll();

 private:
  std::vector<void *> m_Items;
};
