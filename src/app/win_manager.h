// A window registry the module holds. Nothing registers windows in the
// uninstaller; the object only has to exist with the module.
#pragma once

#include <windows.h>

#include "common/hash_map.h"

namespace app {

class BkWinManager {
 public:
  BkWinManager();
  BkWinManager(const BkWinManager&) = delete;
  BkWinManager& operator=(const BkWinManager&) = delete;
  virtual ~BkWinManager();

 private:
  CRITICAL_SECTION m_csWindows;
  common::IntHashMap<HWND, void*> m_mapWindows;
  CRITICAL_SECTION m_csNotify;
};

}  // namespace app
