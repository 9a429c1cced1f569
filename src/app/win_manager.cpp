#include "app/win_manager.h"

namespace app {

BkWinManager::BkWinManager() {
  ::InitializeCriticalSection(&m_csWindows);
  ::InitializeCriticalSection(&m_csNotify);
}

BkWinManager::~BkWinManager() {
  ::DeleteCriticalSection(&m_csWindows);
  ::DeleteCriticalSection(&m_csNotify);
  m_mapWindows.RemoveAll();
}

}  // namespace app
