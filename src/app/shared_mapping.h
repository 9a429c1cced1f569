// Named shared memory backed by the paging file, with one view.
#pragma once

#include <windows.h>

#include <cstdint>

class SharedMapping {
 public:
  SharedMapping() = default;
  SharedMapping(const SharedMapping&) = delete;
  SharedMapping& operator=(const SharedMapping&) = delete;
  ~SharedMapping() { Close(); }

  // Creates the object or opens the existing one of that name and maps
  // `size` bytes of it. `existed` (optional) tells which of the two happened.
  HRESULT CreateOrOpen(DWORD size, const char* name, BOOL* existed, SECURITY_ATTRIBUTES* security, DWORD protection,
                       DWORD access);
  // Unmaps the view and closes the handle; the first error is returned.
  HRESULT Close();

  void* GetView() const { return m_pView; }
  HANDLE IsOpen() const { return m_hMapping; }

 private:
  void* m_pView = nullptr;
  DWORD m_dwSize = 0;
  HANDLE m_hMapping = nullptr;
  uint64_t m_nOffset = 0;
  DWORD m_dwViewAccess = 0;
};
