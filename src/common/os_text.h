// The one place where text changes form. Inside the program text is UTF-8
// in std::string; every call into the system takes UTF-16. An ANSI call
// would read the same bytes in whatever code page the machine has, and a
// name the code page lacks would come back as "?" or as a look-alike that
// names another file.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

#include "common/wide_text.h"

namespace common {

// UTF-8 as UTF-16. A byte that starts no valid sequence becomes U+FFFD.
// Surrogates written as three-byte sequences (what Utf8 makes of an unpaired
// one) come back as they were, so every name the system gives round-trips.
WideText Wide(const std::string& utf8);
// UTF-16 as UTF-8. A surrogate without its partner, which names of files and
// folders may hold, is written as its own three-byte sequence rather than
// dropped or replaced: a replaced name would name another file.
std::string Utf8(const wchar_t* text, size_t length);
std::string Utf8(const WideText& text);

// Text of an 8-bit code page, or of UTF-8 (CP_UTF8), as UTF-16 or UTF-8;
// false when a byte sequence is not valid in that code page.
bool WideFromCodePage(const std::string& text, UINT codepage, WideText* wide);
bool Utf8FromCodePage(const std::string& text, UINT codepage, std::string* utf8);

// A path for a wide file-system call: as it is while it fits MAX_PATH, and
// in the extended-length form past it.
WideText SystemPath(const std::string& utf8);
// A full path in the extended-length form ("\\?\C:\..." or
// "\\?\UNC\server\share\..."), under which the system no longer tidies
// a path, so it is made full and tidy first; any other path as it is.
WideText ExtendedPath(const std::string& utf8);

// Whether a byte is the first of a double-byte character of `codepage`.
// UTF-8 hides no ASCII byte inside a character, so there every byte stands
// alone for the purpose of finding quotes, blanks and backslashes.
bool IsLeadByte(UINT codepage, BYTE byte);

}  // namespace common
