// Writes PNG files in memory: 8-bit RGBA, no interlace, the image data in
// stored (uncompressed) deflate blocks, which every decoder reads.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace fixture {

// A pixel as 0xAARRGGBB, not premultiplied.
using PngPixelFn = std::function<uint32_t(int x, int y)>;

namespace png_detail {

inline uint32_t Crc32(const std::string& bytes, size_t from) {
  uint32_t crc = 0xFFFFFFFFu;
  for (size_t i = from; i < bytes.size(); ++i) {
    crc ^= static_cast<uint8_t>(bytes[i]);
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

inline uint32_t Adler32(const std::string& bytes) {
  uint32_t a = 1, b = 0;
  for (char c : bytes) {
    a = (a + static_cast<uint8_t>(c)) % 65521;
    b = (b + a) % 65521;
  }
  return (b << 16) | a;
}

inline void PutBigEndian(std::string& out, uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((value >> shift) & 0xFF);
}

inline void PutChunk(std::string& out, const char* type, const std::string& data) {
  PutBigEndian(out, static_cast<uint32_t>(data.size()));
  const size_t typed = out.size();
  out.append(type, 4);
  out += data;
  PutBigEndian(out, Crc32(out, typed));
}

inline std::string ZlibStored(const std::string& raw) {
  std::string out("\x78\x01", 2);
  size_t at = 0;
  do {
    const size_t length = raw.size() - at < 65535 ? raw.size() - at : 65535;
    const bool last = at + length == raw.size();
    out += static_cast<char>(last ? 1 : 0);
    out += static_cast<char>(length & 0xFF);
    out += static_cast<char>(length >> 8);
    out += static_cast<char>(~length & 0xFF);
    out += static_cast<char>((~length >> 8) & 0xFF);
    out.append(raw, at, length);
    at += length;
  } while (at < raw.size());
  PutBigEndian(out, Adler32(raw));
  return out;
}

}  // namespace png_detail

inline std::string MakePng(int width, int height, const PngPixelFn& pixel) {
  using namespace png_detail;
  std::string header;
  PutBigEndian(header, static_cast<uint32_t>(width));
  PutBigEndian(header, static_cast<uint32_t>(height));
  header += std::string("\x08\x06\x00\x00\x00", 5);  // 8 bits, RGBA, deflate, no filter, no interlace

  std::string raw;
  for (int y = 0; y < height; ++y) {
    raw += '\0';  // filter: none
    for (int x = 0; x < width; ++x) {
      const uint32_t argb = pixel(x, y);
      raw += static_cast<char>((argb >> 16) & 0xFF);
      raw += static_cast<char>((argb >> 8) & 0xFF);
      raw += static_cast<char>(argb & 0xFF);
      raw += static_cast<char>(argb >> 24);
    }
  }

  std::string png("\x89PNG\r\n\x1A\n", 8);
  PutChunk(png, "IHDR", header);
  PutChunk(png, "IDAT", ZlibStored(raw));
  PutChunk(png, "IEND", std::string());
  return png;
}

// A horizontal strip of three frames of frame_width x height: red, green and
// blue in that order. Their bottom row is half transparent (alpha 0x80), the
// rest opaque.
constexpr uint32_t kStripColors[3] = {0xE02010, 0x10C020, 0x2030D0};  // 0xRRGGBB
constexpr uint32_t kStripEdgeAlpha = 0x80;

inline uint32_t StripPixel(int frame_width, int height, int x, int y) {
  const uint32_t alpha = y == height - 1 ? kStripEdgeAlpha : 0xFF;
  return (alpha << 24) | kStripColors[(x / frame_width) % 3];
}

inline std::string MakeStripPng(int frame_width, int height) {
  return MakePng(3 * frame_width, height,
                 [frame_width, height](int x, int y) { return StripPixel(frame_width, height, x, y); });
}

}  // namespace fixture
