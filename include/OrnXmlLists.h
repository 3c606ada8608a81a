/// @file
/// The lists that the document interface fills: an element's child elements
/// (ElementList of _element) and an element's attributes (AttributeList of _attr).
/// A list holds pointers only; copying a list shares its records.
#pragma once

#include <cstddef>
#include <new>

#include "OrnPtrArray.h"
#include "OrnString.h"

struct _attr;
struct _element;

/// Pointers to _attr records. Neither RemoveAll nor the destructor frees a record.
class ORN_API AttributeList {
 public:
  AttributeList() = default;
  /// A list of the same record pointers as List; the records are shared.
  AttributeList(AttributeList &List) : m_Array(List.m_Array) {}
  /// Holds the same record pointers as List from now on; the records are shared.
  AttributeList &operator=(const AttributeList &List);
  virtual ~AttributeList();

  /// The number of records.
  unsigned int Size() const { return m_Array.GetSize(); }
  /// The record at position i (from 0), which must exist.
  const _attr &operator[](unsigned int i) const { return *static_cast<_attr *>(m_Array[i]); }
  /// The record pointer at position i (from 0).
  _attr *GetAt(unsigned int i) { return static_cast<_attr *>(m_Array.GetAt(i)); }
  /// Appends the record pointer; returns the array's result.
  int Add(_attr *pRecord) { return m_Array.Add(pRecord, nullptr); }
  /// Empties the list; the records are not freed.
  void RemoveAll() { m_Array.RemoveAll(); }

 private:
  COrnPtrArray m_Array;
};

/// Pointers to _element records. Records that ReadElementList adds are freed by
/// ReleaseList only; neither RemoveAll nor the destructor frees a record.
class ORN_API ElementList {
 public:
  ElementList() = default;
  /// A list of the same record pointers as List; the records are shared.
  ElementList(ElementList &List) : m_Array(List.m_Array) {}
  /// Holds the same record pointers as List from now on; the records are shared.
  ElementList &operator=(const ElementList &List);
  virtual ~ElementList();

  /// The number of records.
  unsigned int Size() const { return m_Array.GetSize(); }
  /// The record at position i (from 0), which must exist.
  const _element &operator[](unsigned int i) const { return *static_cast<_element *>(m_Array[i]); }
  /// The record pointer at position i (from 0).
  _element *GetAt(unsigned int i) { return static_cast<_element *>(m_Array.GetAt(i)); }
  /// Appends the record pointer; returns the array's result.
  int Add(_element *pRecord) { return m_Array.Add(pRecord, nullptr); }
  /// Empties the list; the records are not freed.
  void RemoveAll() { m_Array.RemoveAll(); }

 private:
  COrnPtrArray m_Array;
};

/// One attribute: its name and its value. Records come from the library's own
/// record storage: those of one list share one allocation, freed with the last
/// of them, and a streaming parse reuses the records its handler deletes, from
/// a cache of freed records kept per thread. Allocate and free records with
/// plain new and delete only (never the global operator new or malloc); any
/// thread may delete any record.
struct ORN_API _attr {
  /// the attribute's name: its local name ("lang") in the lists, as written
  /// ("xml:lang") in a streamed start tag
  COrnString strName;
  COrnString strValue;  ///< the attribute's value

  /// A record's storage, from this thread's cache when it holds one; throws
  /// std::bad_alloc when memory is exhausted.
  static void *operator new(std::size_t cb);
  /// As the plain form, but gives NULL where that one throws.
  static void *operator new(std::size_t cb, const std::nothrow_t &) noexcept;
  /// Frees the storage, or keeps it in this thread's cache.
  static void operator delete(void *p, std::size_t cb) noexcept;
  /// The nothrow form's counterpart, used when a constructor throws.
  static void operator delete(void *p, const std::nothrow_t &) noexcept;
};

/// One child element: its name and its attributes in document order. Its
/// storage works as _attr's: allocate and free records with plain new and
/// delete only.
struct ORN_API _element {
  COrnString strName;        ///< the element's name
  AttributeList Attributes;  ///< its attributes, records owned as the list's are

  /// A record's storage; throws std::bad_alloc when memory is exhausted.
  static void *operator new(std::size_t cb);
  /// As the plain form, but gives NULL where that one throws.
  static void *operator new(std::size_t cb, const std::nothrow_t &) noexcept;
  /// Frees the storage.
  static void operator delete(void *p) noexcept;
  /// The nothrow form's counterpart, used when a constructor throws.
  static void operator delete(void *p, const std::nothrow_t &) noexcept;
};
