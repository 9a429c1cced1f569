// One owner template for every kind of Win32 handle, one alias per kind.
#pragma once

#include <windows.h>

namespace common {

template <typename Traits>
class Unique {
  using T = typename Traits::type;

 public:
  Unique() = default;
  explicit Unique(T h) : m_hOwned(h) {}
  Unique(Unique&& o) noexcept : m_hOwned(o.release()) {}
  Unique& operator=(Unique&& o) noexcept {
    reset(o.release());
    return *this;
  }
  Unique(const Unique&) = delete;
  Unique& operator=(const Unique&) = delete;
  ~Unique() { reset(); }

  T get() const { return m_hOwned; }
  explicit operator bool() const { return m_hOwned != Traits::invalid(); }
  T release() {
    T h = m_hOwned;
    m_hOwned = Traits::invalid();
    return h;
  }
  void reset(T h = Traits::invalid()) {
    if (m_hOwned != Traits::invalid()) Traits::close(m_hOwned);
    m_hOwned = h;
  }
  // For out-parameters: releases what is held and hands out the slot.
  T* put() {
    reset();
    return &m_hOwned;
  }

 private:
  T m_hOwned = Traits::invalid();
};

// How the system answers "no handle" for a kind of handle.
enum class Absent {
  kNull,
  kInvalidValue,  // INVALID_HANDLE_VALUE: CreateFile and FindFirstFile answer it, not null
};

// The traits of one kind of handle: its type, the function that closes it,
// and what stands for none.
template <typename T, auto Close, Absent kAbsent = Absent::kNull>
struct HandleKind {
  using type = T;
  static T invalid() {
    if constexpr (kAbsent == Absent::kInvalidValue) {
      return INVALID_HANDLE_VALUE;
    } else {
      return nullptr;
    }
  }
  static void close(T h) { Close(h); }
};

using UniqueHandle = Unique<HandleKind<HANDLE, &::CloseHandle>>;  // process, thread, token, mapping
using UniqueFile = Unique<HandleKind<HANDLE, &::CloseHandle, Absent::kInvalidValue>>;
using UniqueFind = Unique<HandleKind<HANDLE, &::FindClose, Absent::kInvalidValue>>;
using UniqueHkey = Unique<HandleKind<HKEY, &::RegCloseKey>>;
using UniqueModule = Unique<HandleKind<HMODULE, &::FreeLibrary>>;
using UniqueView = Unique<HandleKind<void*, &::UnmapViewOfFile>>;
using UniqueHfont = Unique<HandleKind<HFONT, &::DeleteObject>>;
using UniqueHbitmap = Unique<HandleKind<HBITMAP, &::DeleteObject>>;
using UniqueHbrush = Unique<HandleKind<HBRUSH, &::DeleteObject>>;
using UniqueHpen = Unique<HandleKind<HPEN, &::DeleteObject>>;
using UniqueHrgn = Unique<HandleKind<HRGN, &::DeleteObject>>;
using UniqueMemoryDc = Unique<HandleKind<HDC, &::DeleteDC>>;  // from CreateCompatibleDC / CreateDC
using UniqueHglobal = Unique<HandleKind<HGLOBAL, &::GlobalFree>>;
using UniqueLocal =
    Unique<HandleKind<HLOCAL, &::LocalFree>>;  // what the system allocates with LocalAlloc for its caller
using UniqueCoTaskText = Unique<HandleKind<wchar_t*, &::CoTaskMemFree>>;  // text the shell allocates for its caller

// A private namespace is closed, not destroyed: it lives on while any
// process still holds it.
inline void ClosePrivateNamespaceHandle(HANDLE h) { ::ClosePrivateNamespace(h, 0); }
using UniqueNamespace = Unique<HandleKind<HANDLE, &ClosePrivateNamespaceHandle>>;
using UniqueBoundary = Unique<HandleKind<HANDLE, &::DeleteBoundaryDescriptor>>;

// A window's device context goes back through ReleaseDC with its window.
class ScopedGetDc {
 public:
  explicit ScopedGetDc(HWND wnd) : m_hWnd(wnd), m_hDc(::GetDC(wnd)) {}
  ~ScopedGetDc() {
    if (m_hDc) ::ReleaseDC(m_hWnd, m_hDc);
  }
  ScopedGetDc(const ScopedGetDc&) = delete;
  ScopedGetDc& operator=(const ScopedGetDc&) = delete;
  HDC get() const { return m_hDc; }

 private:
  HWND m_hWnd;
  HDC m_hDc;
};

}  // namespace common
