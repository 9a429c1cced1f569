// Writes BMP files in memory. The position pattern gives every pixel a
// colour made of its own column and row, so a drawn target shows exactly
// which source pixel landed where.
#pragma once

#include <windows.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>

namespace fixture {

// A pixel as 0xAARRGGBB.
using PixelFn = std::function<uint32_t(int x, int y)>;

// Red is the column, green the row (both below 256), blue a tag that keeps
// the pattern apart from black and from other fixtures. Alpha is opaque.
inline uint32_t PositionPixel(int x, int y, uint8_t tag = 0x40) {
  return 0xFF000000u | (static_cast<uint32_t>(x & 0xFF) << 16) | (static_cast<uint32_t>(y & 0xFF) << 8) | tag;
}
inline COLORREF PositionColor(int x, int y, uint8_t tag = 0x40) { return RGB(x & 0xFF, y & 0xFF, tag); }
inline COLORREF ArgbToColorref(uint32_t argb) { return RGB((argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF); }

// A bottom-up BI_RGB file of 24 bits per pixel (alpha dropped) or 32 (alpha
// kept in the fourth byte).
inline std::string MakeBmp(int width, int height, int bits_per_pixel, const PixelFn& pixel) {
  const int bytes_per_pixel = bits_per_pixel / 8;
  const int stride = (width * bytes_per_pixel + 3) & ~3;
  const DWORD image_size = static_cast<DWORD>(stride) * static_cast<DWORD>(height);

  BITMAPFILEHEADER file = {};
  BITMAPINFOHEADER info = {};
  file.bfType = 0x4D42;  // "BM"
  file.bfOffBits = sizeof(file) + sizeof(info);
  file.bfSize = file.bfOffBits + image_size;
  info.biSize = sizeof(info);
  info.biWidth = width;
  info.biHeight = height;
  info.biPlanes = 1;
  info.biBitCount = static_cast<WORD>(bits_per_pixel);
  info.biCompression = BI_RGB;
  info.biSizeImage = image_size;

  std::string bytes(file.bfSize, '\0');
  std::memcpy(&bytes[0], &file, sizeof(file));
  std::memcpy(&bytes[sizeof(file)], &info, sizeof(info));
  for (int y = 0; y < height; ++y) {
    char* row = &bytes[file.bfOffBits + static_cast<size_t>(height - 1 - y) * stride];
    for (int x = 0; x < width; ++x) {
      const uint32_t argb = pixel(x, y);
      char* out = row + x * bytes_per_pixel;
      out[0] = static_cast<char>(argb & 0xFF);
      out[1] = static_cast<char>((argb >> 8) & 0xFF);
      out[2] = static_cast<char>((argb >> 16) & 0xFF);
      if (bytes_per_pixel == 4) out[3] = static_cast<char>(argb >> 24);
    }
  }
  return bytes;
}

inline std::string MakePositionBmp(int width, int height, int bits_per_pixel = 24, uint8_t tag = 0x40) {
  return MakeBmp(width, height, bits_per_pixel, [tag](int x, int y) { return PositionPixel(x, y, tag); });
}

// A file of `width` x `height` pixels of `bits` bits (1, 4 or 8) through a
// palette of black and white, with `pixels` as its pixel bytes: rows for
// BI_RGB, runs for BI_RLE8 and BI_RLE4. Nothing checks that they are enough.
inline std::string MakePaletteBmp(int width, int height, WORD bits, DWORD compression, const std::string& pixels) {
  BITMAPFILEHEADER file = {};
  BITMAPINFOHEADER info = {};
  const RGBQUAD palette[2] = {{0, 0, 0, 0}, {255, 255, 255, 0}};
  file.bfType = 0x4D42;  // "BM"
  file.bfOffBits = sizeof(file) + sizeof(info) + sizeof(palette);
  file.bfSize = static_cast<DWORD>(file.bfOffBits + pixels.size());
  info.biSize = sizeof(info);
  info.biWidth = width;
  info.biHeight = height;
  info.biPlanes = 1;
  info.biBitCount = bits;
  info.biCompression = compression;
  info.biSizeImage = static_cast<DWORD>(pixels.size());
  info.biClrUsed = 2;

  std::string bytes(file.bfOffBits, '\0');
  std::memcpy(&bytes[0], &file, sizeof(file));
  std::memcpy(&bytes[sizeof(file)], &info, sizeof(info));
  std::memcpy(&bytes[sizeof(file) + sizeof(info)], palette, sizeof(palette));
  return bytes + pixels;
}

}  // namespace fixture
