// A stand-in for the system's object manager, for the functions that name,
// create, open and secure the uninstaller's marker: it resolves names as
// Windows does for a process in session 0 and in a user's session, gives
// an object the owner and the access its creator would give it, and keeps
// a private namespace to the accounts its boundary names. Wine runs every
// process in one session, gives an object made without a descriptor no
// owner, and lets every process open everything, so none of what decides
// between SYSTEM, an administrator and a squatter shows there.
//
// Each function sits in the test program's import slot for the object's
// life; the account and session the calls come from are set with ActAs, so
// several "processes" take turns in one. What the stand-in assumes, after
// the documentation of kernel object namespaces, file-mapping security and
// private namespaces:
//  - in session 0 a plain name is a global name; elsewhere it is the
//    session's own; "Global\" and "Local\" choose;
//  - creating a mapping in the global namespace from a session other than
//    0 takes SeCreateGlobalPrivilege, which administrators and SYSTEM hold
//    and a standard user does not;
//  - an object made without a descriptor gets its creator's default owner
//    (SYSTEM: SYSTEM; an elevated administrator: the Administrators group;
//    anyone else: the user) and default DACL (SYSTEM's lets Administrators
//    read and execute only; an administrator's gives Administrators and
//    SYSTEM everything; a user's gives the user and SYSTEM everything);
//  - an owner named in a descriptor must be the creator's user or a group
//    it may own with (Administrators, for SYSTEM and an elevated
//    administrator), else ERROR_INVALID_OWNER;
//  - CreateFileMapping opens an existing mapping for all access, and
//    answers ERROR_ACCESS_DENIED where the DACL does not give it;
//    OpenFileMapping asks for what its caller names; an object of another
//    kind under the name answers ERROR_INVALID_HANDLE;
//  - a private namespace whose boundary holds Administrators is created
//    only by a token with that group enabled, and opened by whom its DACL
//    lets in; a name in it is reached only through an open namespace.
// A name given to LeaveToSystem is the system's own, outside the stand-in:
// a real process beside the test, such as a main program's stand-in,
// publishes its object there.
#pragma once

#include <windows.h>
// windows.h first: sddl.h builds on it.
#include <sddl.h>

#include <algorithm>
#include <cwchar>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "common/unique_handle.h"
#include "support/import_patch.h"

namespace test {

enum class Account {
  kSystem,
  kAdministrator,          // elevated
  kFilteredAdministrator,  // the same user, not elevated: Administrators for deny only
  kStandardUser,           // another user
};

struct Caller {
  Account account = Account::kAdministrator;
  DWORD session = 1;
};

enum class PrivateNamespaces {
  kNone,     // the system offers none, as Wine
  kRefused,  // creating and opening one fail
  kWorks,
};

class ObjectNamespace {
 public:
  explicit ObjectNamespace(PrivateNamespaces namespaces) : namespaces_(namespaces) {
    current_ = this;
    real_.closeHandle = closeHandle_.real();
    real_.createMapping = createMapping_.real();
    real_.openMapping = openMapping_.real();
    const HMODULE kernel = ::GetModuleHandleW(L"kernel32.dll");
    const HMODULE advapi = ::GetModuleHandleW(L"advapi32.dll");
    Resolve(kernel, "CreateEventW", &real_.createEvent);
    Resolve(kernel, "DuplicateHandle", &real_.duplicate);
    Resolve(kernel, "LocalFree", &real_.localFree);
    Resolve(kernel, "SetLastError", &real_.setLastError);
    Resolve(advapi, "ConvertSecurityDescriptorToStringSecurityDescriptorW", &real_.toText);
    Resolve(advapi, "ConvertStringSidToSidW", &real_.sidFromText);
    Resolve(advapi, "IsWellKnownSid", &real_.isWellKnown);
    Resolve(advapi, "GetLengthSid", &real_.sidLength);
  }
  ~ObjectNamespace() {
    for (const auto& handle : handles_) real_.closeHandle(handle.first);
    current_ = nullptr;
  }
  ObjectNamespace(const ObjectNamespace&) = delete;
  ObjectNamespace& operator=(const ObjectNamespace&) = delete;

  // Mappings of this name, in any namespace, are created and opened by the
  // system; `name` outlives the stand-in.
  void LeaveToSystem(const wchar_t* name) { systemNames_.push_back(name); }

  // Whether every function is in the test program's import table.
  bool found() const {
    return createMapping_.found() && openMapping_.found() && closeHandle_.found() && security_.found() &&
           session_.found() && boundary_.found() && addSid_.found() && deleteBoundary_.found() &&
           createNamespace_.found() && openNamespace_.found() && closeNamespace_.found();
  }

  // The calls from here on come from `caller`.
  void ActAs(Caller caller) { caller_ = caller; }

  // An object of another kind under `name`, made by the current caller.
  HANDLE CreateOther(const wchar_t* name) {
    std::wstring key;
    if (!Resolve(name, &key) || objects_.count(key)) return nullptr;
    Object& object = objects_[key];
    object.mapping = false;
    object.owner = DefaultOwner();
    return NewHandle(key, real_.createEvent(nullptr, TRUE, FALSE, nullptr), kAll);
  }

  // A mapping under `name`, made by the current caller with the security
  // `sddl`, or with the caller's default where it is null; null when
  // refused.
  static HANDLE CreateMapping(const wchar_t* name, const wchar_t* sddl = nullptr) {
    common::UniqueLocal descriptor;
    if (sddl && !::ConvertStringSecurityDescriptorToSecurityDescriptorW(
                    sddl, SDDL_REVISION_1, reinterpret_cast<PSECURITY_DESCRIPTOR*>(descriptor.put()), nullptr))
      return nullptr;
    SECURITY_ATTRIBUTES attributes = {sizeof(attributes), descriptor.get(), FALSE};
    return ::CreateFileMappingW(INVALID_HANDLE_VALUE, sddl ? &attributes : nullptr, PAGE_READWRITE, 0, 4, name);
  }

  // What the namespace functions were given, for the checks.
  bool BoundaryIsAdministrators() const { return boundaryIsAdministrators_; }
  const std::wstring& NamespaceSecurity() const { return namespaceSecurity_; }
  // The owner, as a SID in text form, of what `name` reaches for the
  // current caller; empty when it reaches nothing.
  std::wstring OwnerOf(const wchar_t* name) {
    std::wstring key;
    const auto object = Resolve(name, &key) ? objects_.find(key) : objects_.end();
    return object == objects_.end() ? std::wstring() : object->second.owner;
  }

 private:
  static constexpr ACCESS_MASK kRead = READ_CONTROL | FILE_MAP_READ;
  static constexpr ACCESS_MASK kAll = 0x000F001F;  // SECTION_ALL_ACCESS
  static constexpr wchar_t kSystem[] = L"S-1-5-18";
  static constexpr wchar_t kAdministrators[] = L"S-1-5-32-544";
  static constexpr wchar_t kEveryone[] = L"S-1-1-0";
  static constexpr wchar_t kAdministratorUser[] = L"S-1-5-21-1004336348-1177238915-682003330-500";
  static constexpr wchar_t kStandardUser[] = L"S-1-5-21-1004336348-1177238915-682003330-1001";
  static constexpr wchar_t kNamespacePrefix[] = L"OrvaneUninstall\\";

  struct Ace {
    std::wstring sid;
    ACCESS_MASK rights;
  };
  struct Object {
    bool mapping = true;
    std::wstring owner;
    std::vector<Ace> dacl;
    int handles = 0;
  };
  struct Handle {
    std::wstring key;  // of the object; empty for a namespace
    ACCESS_MASK access = 0;
    Account opener = Account::kAdministrator;
  };
  struct Real {
    decltype(&::CloseHandle) closeHandle = nullptr;
    decltype(&::CreateFileMappingW) createMapping = nullptr;
    decltype(&::OpenFileMappingW) openMapping = nullptr;
    decltype(&::CreateEventW) createEvent = nullptr;
    decltype(&::DuplicateHandle) duplicate = nullptr;
    decltype(&::LocalFree) localFree = nullptr;
    decltype(&::SetLastError) setLastError = nullptr;
    decltype(&::ConvertSecurityDescriptorToStringSecurityDescriptorW) toText = nullptr;
    decltype(&::ConvertStringSidToSidW) sidFromText = nullptr;
    decltype(&::IsWellKnownSid) isWellKnown = nullptr;
    decltype(&::GetLengthSid) sidLength = nullptr;
  };

  template <typename Fn>
  static void Resolve(HMODULE module, const char* name, Fn* fn) {
    *fn = reinterpret_cast<Fn>(reinterpret_cast<void*>(::GetProcAddress(module, name)));
  }

  // --- accounts

  std::vector<std::wstring> SidsOf(Account account) const {
    switch (account) {
      case Account::kSystem:
        return {kSystem, kAdministrators};
      case Account::kAdministrator:
        return {kAdministratorUser, kAdministrators};
      case Account::kFilteredAdministrator:
        return {kAdministratorUser};
      case Account::kStandardUser:
        break;
    }
    return {kStandardUser};
  }
  bool Holds(const std::wstring& sid) const {
    if (sid == kEveryone) return true;
    for (const std::wstring& own : SidsOf(caller_.account))
      if (own == sid) return true;
    return false;
  }
  bool IsPrivileged() const { return Holds(kAdministrators); }
  std::wstring DefaultOwner() const {
    switch (caller_.account) {
      case Account::kSystem:
        return kSystem;
      case Account::kAdministrator:
        return kAdministrators;
      default:
        return SidsOf(caller_.account).front();
    }
  }
  std::vector<Ace> DefaultDacl() const {
    switch (caller_.account) {
      case Account::kSystem:
        return {{kSystem, GENERIC_ALL}, {kAdministrators, GENERIC_READ | GENERIC_EXECUTE}};
      case Account::kAdministrator:
        return {{kAdministrators, GENERIC_ALL}, {kSystem, GENERIC_ALL}};
      default:
        return {{SidsOf(caller_.account).front(), GENERIC_ALL}, {kSystem, GENERIC_ALL}};
    }
  }
  // What the DACL gives the current caller, generic rights mapped as a
  // section maps them.
  ACCESS_MASK Granted(const std::vector<Ace>& dacl) const {
    ACCESS_MASK granted = 0;
    for (const Ace& ace : dacl) {
      if (!Holds(ace.sid)) continue;
      if (ace.rights & GENERIC_ALL) granted |= kAll;
      if (ace.rights & GENERIC_READ) granted |= kRead;
      granted |= ace.rights & kAll;
    }
    return granted;
  }

  // --- names

  bool LeftToSystem(const wchar_t* name) const {
    if (!name) return false;
    const std::wstring text = name;
    for (const wchar_t* system : systemNames_) {
      const size_t length = std::wcslen(system);
      if (text.size() >= length && text.compare(text.size() - length, length, system) == 0) return true;
    }
    return false;
  }

  // The object-manager key of `name` for the current caller; false where
  // it names nothing this caller may reach.
  bool Resolve(const wchar_t* name, std::wstring* key) const {
    const std::wstring text = name ? name : L"";
    const std::wstring global = L"Global\\";
    const std::wstring local = L"Local\\";
    const std::wstring session = L"session " + std::to_wstring(caller_.session) + L"\\";
    if (text.compare(0, global.size(), global) == 0) {
      *key = L"global\\" + text.substr(global.size());
    } else if (text.compare(0, local.size(), local) == 0) {
      *key = session + text.substr(local.size());
    } else if (text.compare(0, std::wcslen(kNamespacePrefix), kNamespacePrefix) == 0) {
      if (!HoldsNamespace()) return false;
      *key = L"private\\" + text.substr(std::wcslen(kNamespacePrefix));
    } else {
      *key = (caller_.session == 0 ? std::wstring(L"global\\") : session) + text;
    }
    return true;
  }
  bool HoldsNamespace() const {
    for (const auto& handle : handles_)
      if (handle.second.key.empty() && handle.second.opener == caller_.account) return true;
    return false;
  }

  // --- security descriptors

  // The owner and DACL a caller's descriptor names; false for an owner it
  // may not name.
  bool ReadDescriptor(PSECURITY_DESCRIPTOR descriptor, Object* object) {
    wchar_t* text = nullptr;
    if (!real_.toText(descriptor, SDDL_REVISION_1, OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION, &text,
                      nullptr))
      return false;
    const std::wstring sddl = text;
    real_.localFree(text);
    const size_t dacl = sddl.find(L"D:");
    if (sddl.compare(0, 2, L"O:") == 0) {
      object->owner = SidNamed(sddl.substr(2, (dacl == std::wstring::npos ? sddl.size() : dacl) - 2));
      if (!Holds(object->owner)) return false;
    }
    object->dacl.clear();
    for (size_t open = sddl.find(L'(', dacl); open != std::wstring::npos; open = sddl.find(L'(', open + 1)) {
      // (A;;RIGHTS;;;SID)
      const size_t close = sddl.find(L')', open);
      std::vector<std::wstring> fields(1);
      for (size_t i = open + 1; i < close; ++i) {
        if (sddl[i] == L';') {
          fields.emplace_back();
        } else {
          fields.back() += sddl[i];
        }
      }
      if (fields.size() == 6 && fields[0] == L"A")
        object->dacl.push_back({SidNamed(fields[5]), RightsNamed(fields[2])});
    }
    return true;
  }
  static std::wstring SidNamed(const std::wstring& sid) {
    if (sid == L"BA") return kAdministrators;
    if (sid == L"SY") return kSystem;
    if (sid == L"WD") return kEveryone;
    return sid;
  }
  static ACCESS_MASK RightsNamed(const std::wstring& rights) {
    if (rights.compare(0, 2, L"0x") == 0) return static_cast<ACCESS_MASK>(std::wcstoul(rights.c_str(), nullptr, 16));
    ACCESS_MASK mask = 0;
    for (size_t i = 0; i + 1 < rights.size(); i += 2) {
      const std::wstring right = rights.substr(i, 2);
      if (right == L"GA") mask |= GENERIC_ALL;
      if (right == L"GR") mask |= GENERIC_READ;
      if (right == L"GW") mask |= GENERIC_WRITE;
      if (right == L"GX") mask |= GENERIC_EXECUTE;
    }
    return mask;
  }
  // A self-relative descriptor that names only `owner`.
  std::vector<BYTE> OwnerDescriptor(const std::wstring& owner) const {
    std::vector<BYTE> descriptor(sizeof(SECURITY_DESCRIPTOR_RELATIVE), 0);
    auto* header = reinterpret_cast<SECURITY_DESCRIPTOR_RELATIVE*>(descriptor.data());
    header->Revision = SECURITY_DESCRIPTOR_REVISION;
    header->Control = SE_SELF_RELATIVE;
    PSID sid = nullptr;
    if (!real_.sidFromText(owner.c_str(), &sid)) return descriptor;
    const BYTE* bytes = static_cast<const BYTE*>(sid);
    descriptor.insert(descriptor.end(), bytes, bytes + real_.sidLength(sid));
    reinterpret_cast<SECURITY_DESCRIPTOR_RELATIVE*>(descriptor.data())->Owner = sizeof(SECURITY_DESCRIPTOR_RELATIVE);
    real_.localFree(sid);
    return descriptor;
  }

  // --- handles

  HANDLE NewHandle(const std::wstring& key, HANDLE real, ACCESS_MASK access) {
    if (!real) return nullptr;
    handles_[real] = {key, access, caller_.account};
    if (!key.empty()) ++objects_[key].handles;
    return real;
  }
  // A handle of its own to the object's backing mapping, so that a view
  // of it is a real view.
  HANDLE NewMappingHandle(const std::wstring& key, ACCESS_MASK access) {
    HANDLE backing = backings_[key];
    if (!backing) {
      backing = real_.createMapping(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 4096, nullptr);
      backings_[key] = backing;
    }
    HANDLE copy = nullptr;
    real_.duplicate(::GetCurrentProcess(), backing, ::GetCurrentProcess(), &copy, 0, FALSE, DUPLICATE_SAME_ACCESS);
    return NewHandle(key, copy, access);
  }
  // The last handle closed, the name is free again.
  void ForgetObject(const std::wstring& key) {
    objects_.erase(key);
    const auto backing = backings_.find(key);
    if (backing == backings_.end()) return;
    real_.closeHandle(backing->second);
    backings_.erase(backing);
  }
  HANDLE Fail(DWORD error) const {
    real_.setLastError(error);
    return nullptr;
  }

  // --- the stand-ins

  HANDLE CreateMapping(LPSECURITY_ATTRIBUTES security, const wchar_t* name) {
    std::wstring key;
    if (!Resolve(name, &key)) return Fail(ERROR_PATH_NOT_FOUND);
    const auto found = objects_.find(key);
    if (found != objects_.end()) {
      if (!found->second.mapping) return Fail(ERROR_INVALID_HANDLE);
      if ((Granted(found->second.dacl) & kAll) != kAll) return Fail(ERROR_ACCESS_DENIED);
      HANDLE handle = NewMappingHandle(key, kAll);
      real_.setLastError(ERROR_ALREADY_EXISTS);
      return handle;
    }
    if (key.compare(0, 7, L"global\\") == 0 && caller_.session != 0 && !IsPrivileged())
      return Fail(ERROR_ACCESS_DENIED);
    Object object;
    object.owner = DefaultOwner();
    object.dacl = DefaultDacl();
    if (security && security->lpSecurityDescriptor && !ReadDescriptor(security->lpSecurityDescriptor, &object))
      return Fail(ERROR_INVALID_OWNER);
    objects_[key] = object;
    HANDLE handle = NewMappingHandle(key, kAll);
    real_.setLastError(ERROR_SUCCESS);
    return handle;
  }

  HANDLE OpenMapping(DWORD access, const wchar_t* name) {
    std::wstring key;
    const auto found = Resolve(name, &key) ? objects_.find(key) : objects_.end();
    if (found == objects_.end()) return Fail(ERROR_FILE_NOT_FOUND);
    if (!found->second.mapping) return Fail(ERROR_INVALID_HANDLE);
    const ACCESS_MASK wanted = access & kAll;
    if ((Granted(found->second.dacl) & wanted) != wanted) return Fail(ERROR_ACCESS_DENIED);
    return NewMappingHandle(key, wanted);
  }

  BOOL Close(HANDLE handle) {
    const auto found = handles_.find(handle);
    if (found != handles_.end()) {
      const std::wstring key = found->second.key;
      handles_.erase(found);
      if (!key.empty() && --objects_[key].handles == 0) ForgetObject(key);
    }
    return real_.closeHandle(handle);
  }

  BOOL ObjectSecurity(HANDLE handle, SECURITY_INFORMATION, PSECURITY_DESCRIPTOR descriptor, DWORD size, DWORD* needed) {
    const auto found = handles_.find(handle);
    if (found == handles_.end() || found->second.key.empty()) return Fail(ERROR_INVALID_HANDLE) != nullptr;
    if (!(found->second.access & READ_CONTROL)) return Fail(ERROR_ACCESS_DENIED) != nullptr;
    const std::vector<BYTE> owner = OwnerDescriptor(objects_[found->second.key].owner);
    *needed = static_cast<DWORD>(owner.size());
    if (size < owner.size()) return Fail(ERROR_INSUFFICIENT_BUFFER) != nullptr;
    std::copy(owner.begin(), owner.end(), static_cast<BYTE*>(descriptor));
    return TRUE;
  }

  HANDLE CreateNamespace(LPSECURITY_ATTRIBUTES security) {
    if (security && security->lpSecurityDescriptor) {
      wchar_t* text = nullptr;
      if (real_.toText(security->lpSecurityDescriptor, SDDL_REVISION_1, DACL_SECURITY_INFORMATION, &text, nullptr)) {
        namespaceSecurity_ = text;
        real_.localFree(text);
      }
    }
    if (namespaces_ == PrivateNamespaces::kRefused || !IsPrivileged() || !boundaryIsAdministrators_)
      return Fail(ERROR_ACCESS_DENIED);
    if (namespaceExists_) return Fail(ERROR_ALREADY_EXISTS);
    namespaceExists_ = true;
    return NewHandle(std::wstring(), real_.createEvent(nullptr, TRUE, FALSE, nullptr), kAll);
  }

  HANDLE OpenNamespace() {
    if (!namespaceExists_) return Fail(ERROR_PATH_NOT_FOUND);
    if (namespaces_ == PrivateNamespaces::kRefused || !IsPrivileged()) return Fail(ERROR_ACCESS_DENIED);
    return NewHandle(std::wstring(), real_.createEvent(nullptr, TRUE, FALSE, nullptr), kAll);
  }

  BOOLEAN CloseNamespace(HANDLE handle) {
    Close(handle);
    for (const auto& open : handles_)
      if (open.second.key.empty()) return TRUE;
    namespaceExists_ = false;
    return TRUE;
  }

  static HANDLE WINAPI CreateMappingW(HANDLE file, LPSECURITY_ATTRIBUTES security, DWORD protection, DWORD sizeHigh,
                                      DWORD sizeLow, LPCWSTR name) {
    if (current_->LeftToSystem(name))
      return current_->real_.createMapping(file, security, protection, sizeHigh, sizeLow, name);
    return current_->CreateMapping(security, name);
  }
  static HANDLE WINAPI OpenMappingW(DWORD access, BOOL inherit, LPCWSTR name) {
    if (current_->LeftToSystem(name)) return current_->real_.openMapping(access, inherit, name);
    return current_->OpenMapping(access, name);
  }
  static BOOL WINAPI CloseAny(HANDLE handle) { return current_->Close(handle); }
  static BOOL WINAPI KernelObjectSecurity(HANDLE handle, SECURITY_INFORMATION what, PSECURITY_DESCRIPTOR descriptor,
                                          DWORD size, LPDWORD needed) {
    return current_->ObjectSecurity(handle, what, descriptor, size, needed);
  }
  static BOOL WINAPI SessionOf(DWORD process, DWORD* session) {
    if (process != ::GetCurrentProcessId()) return current_->session_.real()(process, session);
    *session = current_->caller_.session;
    return TRUE;
  }
  static HANDLE FakeBoundary() { return reinterpret_cast<HANDLE>(static_cast<ULONG_PTR>(0xB0)); }
  static HANDLE WINAPI Boundary(LPCWSTR, ULONG) {
    if (current_->namespaces_ == PrivateNamespaces::kNone) return current_->Fail(ERROR_CALL_NOT_IMPLEMENTED);
    return FakeBoundary();
  }
  static BOOL WINAPI AddSid(HANDLE* boundary, PSID sid) {
    current_->boundaryIsAdministrators_ =
        *boundary == FakeBoundary() && current_->real_.isWellKnown(sid, WinBuiltinAdministratorsSid);
    return TRUE;
  }
  static VOID WINAPI DeleteBoundary(HANDLE) {}
  static HANDLE WINAPI CreateNamespaceW(LPSECURITY_ATTRIBUTES security, LPVOID, LPCWSTR) {
    return current_->CreateNamespace(security);
  }
  static HANDLE WINAPI OpenNamespaceW(LPVOID, LPCWSTR) { return current_->OpenNamespace(); }
  static BOOLEAN WINAPI CloseNamespaceW(HANDLE handle, ULONG) { return current_->CloseNamespace(handle); }

  static inline ObjectNamespace* current_ = nullptr;

  PrivateNamespaces namespaces_;
  Caller caller_;
  Real real_;
  std::map<std::wstring, Object> objects_;
  std::map<std::wstring, HANDLE> backings_;
  std::map<HANDLE, Handle> handles_;
  bool namespaceExists_ = false;
  bool boundaryIsAdministrators_ = false;
  std::wstring namespaceSecurity_;
  std::vector<const wchar_t*> systemNames_;

  // Last, so that the slots are given back before the state goes.
  ImportPatch<decltype(&::CreateFileMappingW)> createMapping_{"kernel32.dll", "CreateFileMappingW", &CreateMappingW};
  ImportPatch<decltype(&::OpenFileMappingW)> openMapping_{"kernel32.dll", "OpenFileMappingW", &OpenMappingW};
  ImportPatch<decltype(&::CloseHandle)> closeHandle_{"kernel32.dll", "CloseHandle", &CloseAny};
  ImportPatch<decltype(&::GetKernelObjectSecurity)> security_{"advapi32.dll", "GetKernelObjectSecurity",
                                                              &KernelObjectSecurity};
  ImportPatch<decltype(&::ProcessIdToSessionId)> session_{"kernel32.dll", "ProcessIdToSessionId", &SessionOf};
  ImportPatch<decltype(&::CreateBoundaryDescriptorW)> boundary_{"kernel32.dll", "CreateBoundaryDescriptorW", &Boundary};
  ImportPatch<decltype(&::AddSIDToBoundaryDescriptor)> addSid_{"kernel32.dll", "AddSIDToBoundaryDescriptor", &AddSid};
  ImportPatch<decltype(&::DeleteBoundaryDescriptor)> deleteBoundary_{"kernel32.dll", "DeleteBoundaryDescriptor",
                                                                     &DeleteBoundary};
  ImportPatch<decltype(&::CreatePrivateNamespaceW)> createNamespace_{"kernel32.dll", "CreatePrivateNamespaceW",
                                                                     &CreateNamespaceW};
  ImportPatch<decltype(&::OpenPrivateNamespaceW)> openNamespace_{"kernel32.dll", "OpenPrivateNamespaceW",
                                                                 &OpenNamespaceW};
  ImportPatch<decltype(&::ClosePrivateNamespace)> closeNamespace_{"kernel32.dll", "ClosePrivateNamespace",
                                                                  &CloseNamespaceW};
};

}  // namespace test
