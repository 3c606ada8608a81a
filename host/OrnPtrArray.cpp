#include "OrnPtrArray.h"

COrnPtrArray::~COrnPtrArray() = default;

int COrnPtrArray::Add(void *pItem, unsigned int *puIndex) {
  m_Items.push_back(pItem);
  if (puIndex != nullptr) *puIndex = static_cast<unsigned int>(m_Items.size() - 1);
  return 1;
}

int COrnPtrArray::RemoveAll() {
  m_Items.clear();
  return 1;
}
