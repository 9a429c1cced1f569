#include "app/shared_mapping.h"

namespace {
HRESULT LastErrorResult() { return HRESULT_FROM_WIN32(::GetLastError()); }
}  // namespace

HRESULT SharedMapping::CreateOrOpen(DWORD size, const char* name, BOOL* existed, SECURITY_ATTRIBUTES* security,
                                    DWORD protection, DWORD access) {
  m_dwSize = size;
  m_hMapping = ::CreateFileMappingA(INVALID_HANDLE_VALUE, security, protection, 0, size, name);
  if (!m_hMapping) return LastErrorResult();
  if (existed) *existed = ::GetLastError() == ERROR_ALREADY_EXISTS ? TRUE : FALSE;

  m_dwViewAccess = access;
  m_nOffset = 0;
  m_pView = ::MapViewOfFileEx(m_hMapping, access, 0, 0, size, nullptr);
  if (!m_pView) {
    const HRESULT hr = LastErrorResult();
    ::CloseHandle(m_hMapping);
    m_hMapping = nullptr;
    return hr;
  }
  return S_OK;
}

HRESULT SharedMapping::Close() {
  HRESULT hr = S_OK;
  if (m_pView) {
    if (!::UnmapViewOfFile(m_pView)) hr = LastErrorResult();
    m_pView = nullptr;
  }
  if (m_hMapping) {
    if (!::CloseHandle(m_hMapping) && hr == S_OK) hr = LastErrorResult();
    m_hMapping = nullptr;
  }
  return hr;
}
