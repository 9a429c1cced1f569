// Damaged and hostile skin resources: documents nested far deeper than a
// recursive parser's stack allows, and images whose headers lie about
// their size.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "resource/bmp_fixture.h"
#include "resource/png_fixture.h"

namespace fixture {

// <root><a><a>...</a></a></root>: `depth` levels below the root, closed.
inline std::string NestedXml(const std::string& root, int depth) {
  std::string text = "<" + root + ">";
  text.reserve(text.size() * 2 + 7 * static_cast<size_t>(depth));
  for (int i = 0; i < depth; ++i) text += "<a>";
  for (int i = 0; i < depth; ++i) text += "</a>";
  return text + "</" + root + ">";
}

inline void PutLittleEndian(std::string& bytes, size_t at, uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

// A 2 x 2 BMP file whose header then claims width x height pixels of
// `bits` bits each; the pixels that follow are those of 2 x 2.
inline std::string LyingBmp(int32_t width, int32_t height, uint16_t bits) {
  std::string bytes = MakePositionBmp(2, 2, bits == 32 ? 32 : 24);
  constexpr size_t kInfo = sizeof(BITMAPFILEHEADER);
  PutLittleEndian(bytes, kInfo + offsetof(BITMAPINFOHEADER, biWidth), static_cast<uint32_t>(width));
  PutLittleEndian(bytes, kInfo + offsetof(BITMAPINFOHEADER, biHeight), static_cast<uint32_t>(height));
  bytes[kInfo + offsetof(BITMAPINFOHEADER, biBitCount)] = static_cast<char>(bits & 0xFF);
  bytes[kInfo + offsetof(BITMAPINFOHEADER, biBitCount) + 1] = static_cast<char>(bits >> 8);
  return bytes;
}

// Offsets in a PNG file: the IHDR chunk follows the 8-byte signature; its
// data (width, height, bit depth, ...) follows its length and type.
constexpr size_t kPngIhdrData = 16;
constexpr size_t kPngIhdrLength = 13;

// Gives the IHDR chunk the CRC of its present bytes, so that a decoder
// reads the changed fields instead of rejecting the chunk.
inline void FixIhdrCrc(std::string& png) {
  const std::string typed = png.substr(kPngIhdrData - 4, 4 + kPngIhdrLength);
  const uint32_t crc = png_detail::Crc32(typed, 0);
  for (int i = 0; i < 4; ++i) png[kPngIhdrData + kPngIhdrLength + i] = static_cast<char>((crc >> (24 - 8 * i)) & 0xFF);
}

// A 3 x 2 PNG whose header then claims width x height pixels of `depth`
// bits per channel, with a valid CRC; the image data is that of 3 x 2.
inline std::string LyingPng(uint32_t width, uint32_t height, uint8_t depth = 8) {
  std::string png = MakeStripPng(1, 2);
  for (int i = 0; i < 4; ++i) {
    png[kPngIhdrData + i] = static_cast<char>((width >> (24 - 8 * i)) & 0xFF);
    png[kPngIhdrData + 4 + i] = static_cast<char>((height >> (24 - 8 * i)) & 0xFF);
  }
  png[kPngIhdrData + 8] = static_cast<char>(depth);
  FixIhdrCrc(png);
  return png;
}

}  // namespace fixture
