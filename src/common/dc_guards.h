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

// Sets one value of a device context through `Set`, which answers the value
// it replaced, or `Failed` when it changed nothing; then nothing is undone.
template <typename Value, Value(WINAPI* Set)(HDC, Value), Value Failed>
class SettingGuard {
 public:
  SettingGuard(HDC dc, Value value) : m_hDc(dc), m_old(Set(dc, value)) {}
  ~SettingGuard() {
    if (m_old != Failed) Set(m_hDc, m_old);
  }
  SettingGuard(const SettingGuard&) = delete;
  SettingGuard& operator=(const SettingGuard&) = delete;

 private:
  HDC m_hDc;
  Value m_old;
};

using BkColorGuard = SettingGuard<COLORREF, &::SetBkColor, CLR_INVALID>;
using TextColorGuard = SettingGuard<COLORREF, &::SetTextColor, CLR_INVALID>;
using BkModeGuard = SettingGuard<int, &::SetBkMode, 0>;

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
