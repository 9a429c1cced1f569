// Scoped changes to a device context: each guard gives the context its
// previous object or setting back when the scope ends. Declare guards in the
// reverse order of their release.
#pragma once

#include <windows.h>

namespace common {

class SelectGuard {  // selects an object for one scope, then reselects the previous one
 public:
  SelectGuard(HDC dc, HGDIOBJ obj) : m_hDc(dc), m_hOld(::SelectObject(dc, obj)) {}
  ~SelectGuard() {
    if (m_hOld && m_hOld != HGDI_ERROR) ::SelectObject(m_hDc, m_hOld);
  }
  SelectGuard(const SelectGuard&) = delete;
  SelectGuard& operator=(const SelectGuard&) = delete;

 private:
  HDC m_hDc;
  HGDIOBJ m_hOld;
};

class BkColorGuard {
 public:
  BkColorGuard(HDC dc, COLORREF color) : m_hDc(dc), m_crOld(::SetBkColor(dc, color)) {}
  ~BkColorGuard() {
    if (m_crOld != CLR_INVALID) ::SetBkColor(m_hDc, m_crOld);
  }
  BkColorGuard(const BkColorGuard&) = delete;
  BkColorGuard& operator=(const BkColorGuard&) = delete;

 private:
  HDC m_hDc;
  COLORREF m_crOld;
};

class TextColorGuard {
 public:
  TextColorGuard(HDC dc, COLORREF color) : m_hDc(dc), m_crOld(::SetTextColor(dc, color)) {}
  ~TextColorGuard() {
    if (m_crOld != CLR_INVALID) ::SetTextColor(m_hDc, m_crOld);
  }
  TextColorGuard(const TextColorGuard&) = delete;
  TextColorGuard& operator=(const TextColorGuard&) = delete;

 private:
  HDC m_hDc;
  COLORREF m_crOld;
};

class BkModeGuard {
 public:
  BkModeGuard(HDC dc, int mode) : m_hDc(dc), m_nOldMode(::SetBkMode(dc, mode)) {}
  ~BkModeGuard() {
    if (m_nOldMode) ::SetBkMode(m_hDc, m_nOldMode);
  }
  BkModeGuard(const BkModeGuard&) = delete;
  BkModeGuard& operator=(const BkModeGuard&) = delete;

 private:
  HDC m_hDc;
  int m_nOldMode;
};

// Saves the whole state (clip region included) and restores it.
class SaveDcGuard {
 public:
  explicit SaveDcGuard(HDC dc) : m_hDc(dc), m_nSaved(::SaveDC(dc)) {}
  ~SaveDcGuard() {
    if (m_nSaved) ::RestoreDC(m_hDc, m_nSaved);
  }
  SaveDcGuard(const SaveDcGuard&) = delete;
  SaveDcGuard& operator=(const SaveDcGuard&) = delete;

 private:
  HDC m_hDc;
  int m_nSaved;
};

}  // namespace common
