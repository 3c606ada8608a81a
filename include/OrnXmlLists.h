// The lists that the document interface fills: an element's child elements
// (ElementList of _element) and an element's attributes (AttributeList of _attr).
// A list holds pointers only; copying a list shares its records.
#pragma once

#include <cstddef>
#include <new>

#include "OrnPtrArray.h"
#include "OrnString.h"

struct _attr;
struct _element;

// Pointers to _attr records. Neither RemoveAll nor the destructor frees a record.
class ORN_API AttributeList {
 public:
  AttributeList() = default;
  AttributeList(AttributeList &List) : m_Array(List.m_Array) {}
  AttributeList &operator=(const AttributeList &List);
  virtual ~AttributeList();

  unsigned int Size() const { return m_Array.GetSize(); }
  const _attr &operator[](unsigned int i) const { return *static_cast<_attr *>(m_Array[i]); }
  _attr *GetAt(unsigned int i) { return static_cast<_attr *>(m_Array.GetAt(i)); }
  // Appends the record pointer; returns the array's result.
  int Add(_attr *pRecord) { return m_Array.Add(pRecord, nullptr); }
  void RemoveAll() { m_Array.RemoveAll(); }

 private:
  COrnPtrArray m_Array;
};

// Pointers to _element records. Records that ReadElementList adds are freed by
// ReleaseList only; neither RemoveAll nor the destructor frees a record.
class ORN_API ElementList {
 public:
  ElementList() = default;
  ElementList(ElementList &List) : m_Array(List.m_Array) {}
  ElementList &operator=(const ElementList &List);
  virtual ~ElementList();

  unsigned int Size() const { return m_Array.GetSize(); }
  const _element &operator[](unsigned int i) const { return *static_cast<_element *>(m_Array[i]); }
  _element *GetAt(unsigned int i) { return static_cast<_element *>(m_Array.GetAt(i)); }
  // Appends the record pointer; returns the array's result.
  int Add(_element *pRecord) { return m_Array.Add(pRecord, nullptr); }
  void RemoveAll() { m_Array.RemoveAll(); }

 private:
  COrnPtrArray m_Array;
};

// One attribute: its name and its value. A streaming parse hands out a record
// per attribute that its handler deletes again, so records come from a cache
// of freed records kept per thread; plain new and delete keep working, and any
// thread may delete any record.
struct ORN_API _attr {
  COrnString strName;
  COrnString strValue;

  // A record's storage, from this thread's cache when it holds one; the
  // nothrow form gives NULL where the plain one throws std::bad_alloc.
  static void *operator new(std::size_t cb);
  static void *operator new(std::size_t cb, const std::nothrow_t &) noexcept;
  // Keeps the storage in this thread's cache, or frees it when the cache is full.
  static void operator delete(void *p, std::size_t cb) noexcept;
  static void operator delete(void *p, const std::nothrow_t &) noexcept;
};

// One child element: its name and its attributes in document order.
struct _element {
  COrnString strName;
  AttributeList Attributes;
};
