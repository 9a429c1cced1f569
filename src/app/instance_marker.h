// The uninstaller's single-instance marker: no two uninstallers work at
// once, and nobody without administrator rights can keep one from working.
//
// The threat: creating an event or a mutex needs no privilege, in the
// global namespace as in a session's, so any standard user can hold a plain
// name with an object of another kind and make every later attempt to
// create a mapping of that name fail. The marker that keeps uninstallers
// apart therefore lives in a private namespace whose boundary holds the
// Administrators group: the system creates it only for a caller whose token
// has that group enabled, and its security descriptor lets only
// Administrators and SYSTEM open it, so no standard user can create or
// hold a name in it. Earlier versions mark themselves under the two plain
// names, the session's and the global one; a mapping under either is still
// an uninstaller's and keeps this run out, and this run holds both names
// where it can, so that those versions see it too. An object of another
// kind under a plain name is no uninstaller's and stops nothing.
#pragma once

#include <windows.h>

#include "app/shared_mapping.h"
#include "common/unique_handle.h"

namespace app {

// Whether this process may do the work.
enum class InstanceCheck {
  kAlone,           // the marker is ours
  kAnotherRunning,  // another uninstaller's marker exists
  kMarkerFailed,    // no marker could be created at all, and none of another uninstaller was found
};

class CInstanceMarker {
 public:
  CInstanceMarker() = default;
  CInstanceMarker(const CInstanceMarker&) = delete;
  CInstanceMarker& operator=(const CInstanceMarker&) = delete;

  // Takes the marker, which stays held until this object is destroyed; a
  // second call answers as the first did, without touching anything.
  // `error` is the system's error code for kMarkerFailed.
  InstanceCheck Take(DWORD* error);
  // Whether the private namespace could be had: without it, where the
  // system offers none, the plain names alone keep uninstallers apart.
  bool HasPrivateNamespace() const { return static_cast<bool>(m_namespace); }

 private:
  enum class NameAnswer { kHeld, kExisted, kRefused };

  InstanceCheck TakeFirst(DWORD* error);
  NameAnswer TakeInPrivateNamespace(DWORD* error);
  static NameAnswer TakeName(SharedMapping& mapping, const wchar_t* name, DWORD* error);
  bool IsHeld() const { return m_private.IsOpen() || m_global.IsOpen() || m_session.IsOpen(); }

  // The namespace is declared first so that it is closed last, after the
  // marker inside it.
  bool m_bTaken = false;
  InstanceCheck m_answer = InstanceCheck::kMarkerFailed;
  common::UniqueNamespace m_namespace;
  SharedMapping m_private;
  SharedMapping m_global;
  SharedMapping m_session;
};

}  // namespace app
