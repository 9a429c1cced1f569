// Counting the process's GDI objects, for tests that prove a piece of
// drawing code gives back every object it makes.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <cstddef>
#include <functional>

namespace test {

// Live GDI objects of this process. Wine answers GetGuiResources with 0, but
// its handle table takes a bare index (a handle's low word) for the live
// object at that index, whatever its generation: so every slot is asked.
inline size_t CountGdiObjects() {
  const DWORD reported = ::GetGuiResources(::GetCurrentProcess(), GR_GDIOBJECTS);
  if (reported != 0) return reported;
  size_t count = 0;
  for (ULONG_PTR index = 1; index <= 0xFFFF; ++index)
    if (::GetObjectType(reinterpret_cast<HGDIOBJ>(index)) != 0) ++count;
  return count;
}

// Runs `work` once, so that what it keeps for the whole process (a pool's
// bitmap, a bound library) is in place, then `runs` times more: after those
// there must be as many GDI objects as before them. One object kept by one
// run shows.
inline void ExpectNoGdiLeak(const std::function<void()>& work, int runs = 3) {
  work();
  const size_t before = CountGdiObjects();
  for (int i = 0; i < runs; ++i) work();
  const size_t after = CountGdiObjects();
  EXPECT_EQ(after, before) << "GDI objects kept by the work";
}

}  // namespace test
