// The application-module base: remembers the instance handle the program
// was started with.
#pragma once

#include <windows.h>

namespace app {

class CAppModule {
 public:
  CAppModule() = default;
  CAppModule(const CAppModule&) = delete;
  CAppModule& operator=(const CAppModule&) = delete;
  virtual ~CAppModule() = default;

  // Nothing here can run out of memory, so it always succeeds.
  HRESULT Init(HINSTANCE instance) {
    m_hInst = instance;
    return S_OK;
  }
  HINSTANCE GetModuleInstance() const { return m_hInst; }

 protected:
  HINSTANCE m_hInst = nullptr;
};

}  // namespace app
