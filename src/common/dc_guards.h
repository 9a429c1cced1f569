// Scoped changes to a device context: each guard gives the context its
// previous object or setting back when the scope ends. Declare guards in the
// reverse order of their release.
#pragma once

#include <windows.h>

namespace common {

class SelectGuard {  // selects an object for one scope, then reselects the previous one
 public:
  SelectGuard(HDC dc, HGDIOBJ obj) : dc_(dc), old_(::SelectObject(dc, obj)) {}
  ~SelectGuard() {
    if (old_ && old_ != HGDI_ERROR) ::SelectObject(dc_, old_);
  }
  SelectGuard(const SelectGuard&) = delete;
  SelectGuard& operator=(const SelectGuard&) = delete;

 private:
  HDC dc_;
  HGDIOBJ old_;
};

class BkColorGuard {
 public:
  BkColorGuard(HDC dc, COLORREF color) : dc_(dc), old_(::SetBkColor(dc, color)) {}
  ~BkColorGuard() {
    if (old_ != CLR_INVALID) ::SetBkColor(dc_, old_);
  }
  BkColorGuard(const BkColorGuard&) = delete;
  BkColorGuard& operator=(const BkColorGuard&) = delete;

 private:
  HDC dc_;
  COLORREF old_;
};

class TextColorGuard {
 public:
  TextColorGuard(HDC dc, COLORREF color) : dc_(dc), old_(::SetTextColor(dc, color)) {}
  ~TextColorGuard() {
    if (old_ != CLR_INVALID) ::SetTextColor(dc_, old_);
  }
  TextColorGuard(const TextColorGuard&) = delete;
  TextColorGuard& operator=(const TextColorGuard&) = delete;

 private:
  HDC dc_;
  COLORREF old_;
};

class BkModeGuard {
 public:
  BkModeGuard(HDC dc, int mode) : dc_(dc), old_(::SetBkMode(dc, mode)) {}
  ~BkModeGuard() {
    if (old_) ::SetBkMode(dc_, old_);
  }
  BkModeGuard(const BkModeGuard&) = delete;
  BkModeGuard& operator=(const BkModeGuard&) = delete;

 private:
  HDC dc_;
  int old_;
};

// Saves the whole state (clip region included) and restores it.
class SaveDcGuard {
 public:
  explicit SaveDcGuard(HDC dc) : dc_(dc), saved_(::SaveDC(dc)) {}
  ~SaveDcGuard() {
    if (saved_) ::RestoreDC(dc_, saved_);
  }
  SaveDcGuard(const SaveDcGuard&) = delete;
  SaveDcGuard& operator=(const SaveDcGuard&) = delete;

 private:
  HDC dc_;
  int saved_;
};

}  // namespace common
