#include "app/win_manager.h"

namespace {
BkWinManager* g_firstWinManager = nullptr;
}  // namespace

BkWinManager::BkWinManager() {
  if (!g_firstWinManager) g_firstWinManager = this;
  ::InitializeCriticalSection(&m_csWindows);
  ::InitializeCriticalSection(&m_csNotify);
}

BkWinManager::~BkWinManager() {
  if (g_firstWinManager == this) g_firstWinManager = nullptr;
  ::DeleteCriticalSection(&m_csWindows);
  ::DeleteCriticalSection(&m_csNotify);
  m_mapWindows.RemoveAll();
}

BkWinManager* BkWinManager::First() { return g_firstWinManager; }
