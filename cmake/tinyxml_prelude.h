// Included ahead of each of TinyXML's sources (see CMakeLists.txt).
//
// TinyXML formats its few numbers and character references with snprintf.
// This C library has no snprintf of its own: the headers supply one that
// wraps the library's _vsnprintf and counts the whole text in a second
// formatting pass, which brings some 500 bytes of code into the shipped
// file. Every buffer TinyXML formats into is far longer than what it
// writes there, and on such a text _snprintf, which differs only in how it
// ends a text it has to cut short, writes the same bytes.
#pragma once

#include <stdio.h>

#define snprintf _snprintf
