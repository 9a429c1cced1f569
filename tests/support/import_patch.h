// A stand-in put into one slot of the program's import table for a scope:
// every call the product makes through that import reaches the stand-in,
// which can count it, fail it or pass it on to the real function.
#pragma once

#include <windows.h>

namespace test {

class ImportPatch {
 public:
  ImportPatch(void*& slot, void* stand_in) : slot_(slot), real_(slot) { Set(stand_in); }
  ~ImportPatch() { Set(real_); }
  ImportPatch(const ImportPatch&) = delete;
  ImportPatch& operator=(const ImportPatch&) = delete;

  // The function the slot held before.
  template <typename Fn>
  Fn real() const {
    return reinterpret_cast<Fn>(real_);
  }

 private:
  void Set(void* value) {
    DWORD protection = 0;
    ::VirtualProtect(&slot_, sizeof(void*), PAGE_READWRITE, &protection);
    slot_ = value;
    ::VirtualProtect(&slot_, sizeof(void*), protection, &protection);
  }
  void*& slot_;
  void* real_;
};

}  // namespace test
