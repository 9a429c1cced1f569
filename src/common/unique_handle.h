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

struct HandleTraits {  // process, thread, token, mapping: null when absent
  using type = HANDLE;
  static HANDLE invalid() { return nullptr; }
  static void close(HANDLE h) { ::CloseHandle(h); }
};
struct FileTraits {  // CreateFile answers INVALID_HANDLE_VALUE, not null
  using type = HANDLE;
  static HANDLE invalid() { return INVALID_HANDLE_VALUE; }
  static void close(HANDLE h) { ::CloseHandle(h); }
};
struct FindTraits {  // FindFirstFile answers INVALID_HANDLE_VALUE too
  using type = HANDLE;
  static HANDLE invalid() { return INVALID_HANDLE_VALUE; }
  static void close(HANDLE h) { ::FindClose(h); }
};
struct HkeyTraits {
  using type = HKEY;
  static HKEY invalid() { return nullptr; }
  static void close(HKEY h) { ::RegCloseKey(h); }
};
struct ModuleTraits {
  using type = HMODULE;
  static HMODULE invalid() { return nullptr; }
  static void close(HMODULE h) { ::FreeLibrary(h); }
};
struct ViewTraits {
  using type = void*;
  static void* invalid() { return nullptr; }
  static void close(void* view) { ::UnmapViewOfFile(view); }
};
template <typename GdiObject>
struct GdiObjectTraits {
  using type = GdiObject;
  static GdiObject invalid() { return nullptr; }
  static void close(GdiObject h) { ::DeleteObject(h); }
};
struct MemoryDcTraits {  // from CreateCompatibleDC / CreateDC
  using type = HDC;
  static HDC invalid() { return nullptr; }
  static void close(HDC h) { ::DeleteDC(h); }
};
struct GlobalTraits {
  using type = HGLOBAL;
  static HGLOBAL invalid() { return nullptr; }
  static void close(HGLOBAL h) { ::GlobalFree(h); }
};

struct LocalTraits {  // memory the system allocates with LocalAlloc for its caller
  using type = HLOCAL;
  static HLOCAL invalid() { return nullptr; }
  static void close(HLOCAL h) { ::LocalFree(h); }
};
struct CoTaskTextTraits {  // text the shell allocates for its caller
  using type = wchar_t*;
  static wchar_t* invalid() { return nullptr; }
  static void close(wchar_t* text) { ::CoTaskMemFree(text); }
};

using UniqueHandle = Unique<HandleTraits>;
using UniqueFile = Unique<FileTraits>;
using UniqueFind = Unique<FindTraits>;
using UniqueHkey = Unique<HkeyTraits>;
using UniqueModule = Unique<ModuleTraits>;
using UniqueView = Unique<ViewTraits>;
using UniqueHfont = Unique<GdiObjectTraits<HFONT>>;
using UniqueHbitmap = Unique<GdiObjectTraits<HBITMAP>>;
using UniqueHbrush = Unique<GdiObjectTraits<HBRUSH>>;
using UniqueHpen = Unique<GdiObjectTraits<HPEN>>;
using UniqueHrgn = Unique<GdiObjectTraits<HRGN>>;
using UniqueMemoryDc = Unique<MemoryDcTraits>;
using UniqueHglobal = Unique<GlobalTraits>;
using UniqueCoTaskText = Unique<CoTaskTextTraits>;
using UniqueLocal = Unique<LocalTraits>;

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
