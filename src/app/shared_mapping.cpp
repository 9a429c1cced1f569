#include "app/shared_mapping.h"

#include <utility>

namespace app {

HRESULT SharedMapping::CreateOrOpen(DWORD size, const wchar_t* name, BOOL* existed, SECURITY_ATTRIBUTES* security,
                                    DWORD protection, DWORD access) {
  Close();
  common::UniqueHandle mapping(::CreateFileMappingW(INVALID_HANDLE_VALUE, security, protection, 0, size, name));
  if (!mapping) return HRESULT_FROM_WIN32(::GetLastError());
  if (existed) *existed = ::GetLastError() == ERROR_ALREADY_EXISTS ? TRUE : FALSE;

  common::UniqueView view(::MapViewOfFileEx(mapping.get(), access, 0, 0, size, nullptr));
  if (!view) return HRESULT_FROM_WIN32(::GetLastError());
  m_mapping = std::move(mapping);
  m_view = std::move(view);
  return S_OK;
}

void SharedMapping::Close() {
  m_view.reset();
  m_mapping.reset();
}

}  // namespace app
