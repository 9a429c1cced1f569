// UTF-16 text for the few wide system interfaces the program needs. A
// std::wstring would link the C++ library's whole prebuilt wide-string code,
// about 35 KB, into the shipped file; a string type with an allocator of its
// own compiles in only the members that are used. So wide text is joined
// with append alone: the + operators would compile in the replace and
// insert code besides, some 500 bytes, for the same result.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

namespace common {

template <typename T>
struct LocalAllocator {
  using value_type = T;
  LocalAllocator() = default;
  template <typename U>
  LocalAllocator(const LocalAllocator<U>&) noexcept {}
  T* allocate(std::size_t n) { return std::allocator<T>().allocate(n); }
  void deallocate(T* p, std::size_t n) { std::allocator<T>().deallocate(p, n); }
  friend bool operator==(LocalAllocator, LocalAllocator) { return true; }
  friend bool operator!=(LocalAllocator, LocalAllocator) { return false; }
};

using WideText = std::basic_string<wchar_t, std::char_traits<wchar_t>, LocalAllocator<wchar_t>>;

}  // namespace common
