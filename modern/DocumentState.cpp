// The state the layer's handles watch, and the end of a document's tree for
// them.
#include <deque>
#include <mutex>

#include "DocumentObject.h"
#include "ornxml_errors.hpp"

namespace ornxml::detail {

namespace {

// States are reused but never freed: a handle may outlive its document and
// still read the state's generation.
class StatePool {
 public:
  DocumentState *Acquire() {
    const std::lock_guard<std::mutex> lock(m_mutex);
    if (m_free.empty()) return &m_states.emplace_back();
    DocumentState *pState = m_free.back();
    m_free.pop_back();
    return pState;
  }

  void Release(DocumentState *pState) {
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_free.push_back(pState);
  }

 private:
  std::mutex m_mutex;
  std::deque<DocumentState> m_states;
  std::vector<DocumentState *> m_free;
};

StatePool &Pool() {
  static StatePool *const pPool = new StatePool;  // lives as long as the process
  return *pPool;
}

}  // namespace

void throw_ended_document() { throw UsageError("the node's document has ended"); }

DocumentObject::DocumentObject() : m_pState(Pool().Acquire()) { m_pState->object = this; }

DocumentObject::~DocumentObject() {
  EndHandles();
  m_pState->object = nullptr;
  Pool().Release(m_pState);
}

void DocumentObject::Close() {
  EndHandles();
  COrnXml::Close();
}

void DocumentObject::EndHandles() {
  ++m_pState->generation;
  for (xmlNodePtr pRemoved : m_Removed) xmlFreeNode(pRemoved);
  m_Removed.clear();
  m_Names.Forget();
}

void DocumentObject::TakeBack(xmlNodePtr pNode) {
  for (auto it = m_Removed.rbegin(); it != m_Removed.rend(); ++it)
    if (*it == pNode) {
      m_Removed.erase(std::next(it).base());
      return;
    }
}

}  // namespace ornxml::detail
