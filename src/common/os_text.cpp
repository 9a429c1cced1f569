#include "common/os_text.h"

#include <utility>

#include "common/path_text.h"

namespace common {

namespace {

constexpr wchar_t kReplacement = 0xFFFD;

bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// The code point of the sequence at `text[i]`, and its length in `length`;
// false for a byte that starts no valid sequence. The bounds of the second
// byte rule out overlong forms and values past U+10FFFF.
bool DecodeSequence(const std::string& text, size_t i, uint32_t* point, size_t* length) {
  const auto at = [&text](size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char lead = at(i);
  if (lead < 0x80) {
    *point = lead;
    *length = 1;
    return true;
  }
  unsigned char low = 0x80, high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    *length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    *length = 3;
    if (lead == 0xE0) low = 0xA0;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    *length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return false;
  }
  if (i + *length > text.size() || at(i + 1) < low || at(i + 1) > high) return false;
  *point = lead & (0xFF >> (*length + 1));
  for (size_t k = 1; k < *length; ++k) {
    if (!IsContinuation(at(i + k))) return false;
    *point = (*point << 6) | (at(i + k) & 0x3F);
  }
  return true;
}

void AppendUtf16(uint32_t point, WideText* out) {
  if (point < 0x10000) {
    out->push_back(static_cast<wchar_t>(point));
    return;
  }
  point -= 0x10000;
  out->push_back(static_cast<wchar_t>(0xD800 + (point >> 10)));
  out->push_back(static_cast<wchar_t>(0xDC00 + (point & 0x3FF)));
}

void AppendUtf8(uint32_t point, std::string* out) {
  if (point < 0x80) {
    out->push_back(static_cast<char>(point));
    return;
  }
  const int length = point < 0x800 ? 2 : point < 0x10000 ? 3 : 4;
  static const unsigned char kLeadMarks[] = {0, 0, 0xC0, 0xE0, 0xF0};
  out->push_back(static_cast<char>(kLeadMarks[length] | (point >> (6 * (length - 1)))));
  for (int k = length - 2; k >= 0; --k) out->push_back(static_cast<char>(0x80 | ((point >> (6 * k)) & 0x3F)));
}

bool IsHighSurrogate(wchar_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(wchar_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

bool IsDrivePath(const WideText& path) { return path.size() >= 3 && path[1] == L':' && path[2] == L'\\'; }
bool IsUncPath(const WideText& path) {
  return path.size() >= 3 && path[0] == L'\\' && path[1] == L'\\' && path[2] != L'?' && path[2] != L'.';
}

// The extended-length form of a path already in UTF-16.
WideText ExtendedForm(WideText path) {
  if (path.compare(0, 4, L"\\\\?\\") == 0) return path;
  const WideText full = FullPathName(path);
  WideText extended = L"\\\\?\\";
  if (IsDrivePath(full)) return extended.append(full);
  if (IsUncPath(full)) return extended.append(L"UNC").append(full.data() + 1, full.size() - 1);
  return path;
}

}  // namespace

WideText Wide(const std::string& utf8) {
  WideText wide;
  wide.reserve(utf8.size());
  for (size_t i = 0; i < utf8.size();) {
    uint32_t point = 0;
    size_t length = 0;
    if (DecodeSequence(utf8, i, &point, &length)) {
      AppendUtf16(point, &wide);
      i += length;
    } else {
      wide.push_back(kReplacement);
      ++i;
    }
  }
  return wide;
}

std::string Utf8(const wchar_t* text, size_t length) {
  std::string utf8;
  utf8.reserve(length);
  for (size_t i = 0; i < length; ++i) {
    uint32_t point = static_cast<uint16_t>(text[i]);
    if (IsHighSurrogate(text[i]) && i + 1 < length && IsLowSurrogate(text[i + 1])) {
      point = 0x10000 + ((point - 0xD800) << 10) + (static_cast<uint16_t>(text[i + 1]) - 0xDC00);
      ++i;
    }
    AppendUtf8(point, &utf8);
  }
  return utf8;
}

std::string Utf8(const WideText& text) { return Utf8(text.data(), text.size()); }

bool WideFromCodePage(const std::string& text, UINT codepage, WideText* wide) {
  wide->clear();
  if (codepage == CP_UTF8) {
    *wide = Wide(text);
    return true;
  }
  if (text.empty()) return true;
  const int length = static_cast<int>(text.size());
  const int size = ::MultiByteToWideChar(codepage, MB_ERR_INVALID_CHARS, text.data(), length, nullptr, 0);
  if (size <= 0) return false;
  wide->assign(static_cast<size_t>(size), L'\0');
  return ::MultiByteToWideChar(codepage, MB_ERR_INVALID_CHARS, text.data(), length, &(*wide)[0], size) == size;
}

bool Utf8FromCodePage(const std::string& text, UINT codepage, std::string* utf8) {
  WideText wide;
  if (!WideFromCodePage(text, codepage, &wide)) return false;
  *utf8 = Utf8(wide);
  return true;
}

std::string ToCodePage(const WideText& text, UINT codepage) {
  if (text.empty()) return std::string();
  const int length = static_cast<int>(text.size());
  const int size = ::WideCharToMultiByte(codepage, 0, text.data(), length, nullptr, 0, nullptr, nullptr);
  if (size <= 0) return std::string();
  std::string narrow(static_cast<size_t>(size), '\0');
  if (::WideCharToMultiByte(codepage, 0, text.data(), length, &narrow[0], size, nullptr, nullptr) != size)
    return std::string();
  return narrow;
}

WideText SystemPath(const std::string& utf8) {
  WideText path = Wide(utf8);
  return path.size() < MAX_PATH ? path : ExtendedForm(std::move(path));
}

WideText ExtendedPath(const std::string& utf8) { return ExtendedForm(Wide(utf8)); }

bool IsLeadByte(UINT codepage, BYTE byte) { return codepage != CP_UTF8 && ::IsDBCSLeadByteEx(codepage, byte); }

}  // namespace common
