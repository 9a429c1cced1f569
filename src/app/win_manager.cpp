#include "app/win_manager.h"

BkWinManager::BkWinManager() {
  ::InitializeCriticalSection(&m_csWindows);
  ::InitializeCriticalSection(&m_csNotify);
}

BkWinManager::~BkWinManager() {
  ::DeleteCriticalSection(&m_csWindows);
  ::DeleteCriticalSection(&m_csNotify);
  m_mapWindows.RemoveAll();
}
