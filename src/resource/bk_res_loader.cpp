#include "resource/bk_res_loader.h"

#include <cstdio>
#include <new>
#include <stdexcept>

#include "common/unique_handle.h"

namespace {

// No resource comes near this. A 32-bit process could never hold such a
// file, so a 64-bit build refuses it too rather than reading gigabytes.
constexpr LONGLONG kLargestFile = 0x7FFFFFFF;

// The size of an open file, or false for a failed query and for files of
// 2 GiB or more.
bool SmallFileSize(HANDLE file, DWORD& size) {
  LARGE_INTEGER full = {};
  if (!::GetFileSizeEx(file, &full) || full.QuadPart > kLargestFile) return false;
  size = full.LowPart;
  return true;
}

// Sizes the buffer for the file's bytes. A file of some gigabytes cannot be
// held by a 32-bit process; it counts as unreadable instead of ending it.
bool MakeRoom(std::string& out, DWORD size) {
  try {
    out.resize(size);
    return true;
  } catch (const std::bad_alloc&) {
  } catch (const std::length_error&) {
  }
  out.clear();
  return false;
}

}  // namespace

BkResLoader* BkResLoader::Instance() {
  static BkResLoader* const instance = new BkResLoader();
  return instance;
}

void BkResLoader::SetResourcePath(const char* path) { m_strResourcePath = path ? path : ""; }

bool BkResLoader::BuildFileName(int id, const char* type, std::string& name) const {
  if (m_strResourcePath.empty()) return false;
  char buffer[MAX_PATH] = {};
  const int length = std::snprintf(buffer, sizeof(buffer), "%s\\%d.%s", m_strResourcePath.c_str(), id, type);
  if (length < 0 || static_cast<size_t>(length) >= sizeof(buffer)) return false;
  name.assign(buffer, static_cast<size_t>(length));
  return true;
}

BOOL BkResLoader::LoadResourceData(int id, std::string& out, const char* type) {
  if (LoadFileData(id, out, type)) return TRUE;
  return LoadModuleResourceData(id, out, type);
}

BOOL BkResLoader::LoadFileData(int id, std::string& out, const char* type) {
  std::string name;
  if (!BuildFileName(id, type, name)) return FALSE;
  common::UniqueFile file(::CreateFileA(name.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                        FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return FALSE;
  DWORD size = 0;
  if (!SmallFileSize(file.get(), size) || size == 0) return FALSE;

  if (!MakeRoom(out, size)) return FALSE;
  DWORD read = 0;
  if (!::ReadFile(file.get(), &out[0], size, &read, nullptr) || read != size) {
    out.clear();
    return FALSE;
  }
  return TRUE;
}

BOOL BkResLoader::LoadModuleResourceData(int id, std::string& out, const char* type) {
  HMODULE module = ::GetModuleHandleA(nullptr);
  HRSRC info = ::FindResourceA(module, MAKEINTRESOURCEA(static_cast<WORD>(id & 0xFFFF)), type);
  if (!info) return FALSE;
  const DWORD size = ::SizeofResource(module, info);
  if (size == 0) return FALSE;
  HGLOBAL loaded = ::LoadResource(module, info);
  const void* data = loaded ? ::LockResource(loaded) : nullptr;
  if (!data) return FALSE;
  out.assign(static_cast<const char*>(data), size);
  ::FreeResource(loaded);
  return TRUE;
}
