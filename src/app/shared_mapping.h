// Named shared memory backed by the paging file, with one view.
#pragma once

#include <windows.h>

#include "common/unique_handle.h"

namespace app {

class SharedMapping {
 public:
  SharedMapping() = default;
  SharedMapping(const SharedMapping&) = delete;
  SharedMapping& operator=(const SharedMapping&) = delete;

  // Creates the object or opens the existing one of that name and maps
  // `size` bytes of it. `existed` (optional) tells which of the two happened.
  // On failure nothing stays open.
  HRESULT CreateOrOpen(DWORD size, const wchar_t* name, BOOL* existed, SECURITY_ATTRIBUTES* security, DWORD protection,
                       DWORD access);
  // Unmaps the view and closes the handle; the last handle closed removes
  // the object.
  void Close();

  void* GetView() const { return m_view.get(); }
  bool IsOpen() const { return static_cast<bool>(m_mapping); }

 private:
  // The handle is declared first so that it is closed last, after the view
  // is unmapped.
  common::UniqueHandle m_mapping;
  common::UniqueView m_view;
};

}  // namespace app
