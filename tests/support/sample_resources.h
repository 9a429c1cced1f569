// The skin resources a real installation carries in its res folder: the
// string table, skins of every tag, styles, bitmaps and PNG images. The
// staged installations, the demo and the resource robustness runs share it.
// Each skin shows off what its class can do, so that the skin sheet of this
// set is a picture of the whole kit.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "resource/bmp_fixture.h"
#include "resource/png_fixture.h"

namespace fixture {

// File name within the res folder, and its bytes.
using ResourceFile = std::pair<std::string, std::string>;

namespace sample {

constexpr uint32_t kOpaque = 0xFF000000u;
constexpr uint32_t kMagenta = 0xFFFF00FFu;  // the image list's mask colour

// 0xRRGGBB of the four button-like states: normal, hover, pushed, disabled.
constexpr uint32_t kStateColors[4] = {0x4A90D9, 0x6AAAF0, 0x2F6DB0, 0xA0A0A0};

// `color` (0xRRGGBB) darkened by `percent`.
inline uint32_t Darker(uint32_t color, int percent) {
  auto channel = [&](int shift) {
    return ((color >> shift & 0xFF) * static_cast<uint32_t>(100 - percent) / 100) << shift;
  };
  return channel(16) | channel(8) | channel(0);
}

// "states", an image list in mask mode: four 16 x 16 state icons, round
// dots on the mask colour.
inline uint32_t StateIconPixel(int x, int y) {
  const int state = x / 16;
  const double dx = x % 16 - 7.5, dy = y - 7.5;
  const double r = std::sqrt(dx * dx + dy * dy);
  if (r > 7.0) return kMagenta;
  if (r > 5.5) return kOpaque | Darker(kStateColors[state], 35);
  return kOpaque | kStateColors[state];
}

// "panel", a frame of 13 x 13 with borders of 6 on every side: a dark
// outline, a blue title band along the top, a white inner line and a pale
// body.
inline uint32_t PanelPixel(int x, int y) {
  const int edge = std::min(std::min(x, y), std::min(12 - x, 12 - y));
  if (edge == 0) return kOpaque | 0x2B4A78;
  if (y < 6) return kOpaque | Darker(0x5B8BD0, 4 * y);
  if (edge == 1) return kOpaque | 0xFFFFFF;
  return kOpaque | 0xDCE6F4;
}

// "bar", a horizontal extend of four 30 x 20 state images, 6-pixel ends:
// a green cap on the left, an orange cap on the right, and the state's
// colour shaded top to bottom between them.
inline uint32_t BarPixel(int x, int y) {
  const int state = x / 30, column = x % 30;
  if (column < 6) return kOpaque | Darker(0x2E9D42, 2 * y);
  if (column >= 24) return kOpaque | Darker(0xEF7C00, 2 * y);
  return kOpaque | Darker(kStateColors[state], 2 * y);
}

// "shadow", an image list in alpha mode: a 32-bit 24 x 24 soft shadow whose
// alpha falls from opaque in the middle to nothing at the rim.
inline uint32_t ShadowPixel(int x, int y) {
  const double dx = x - 11.5, dy = y - 11.5;
  const double r = std::sqrt(dx * dx + dy * dy);
  const int alpha = std::clamp(static_cast<int>((12.0 - r) * 32.0), 0, 255);
  return static_cast<uint32_t>(alpha) << 24 | 0x203040;
}

// "logo", a PNG strip of three 32 x 32 frames: an opaque disc inside a half
// transparent halo.
constexpr uint32_t kLogoColors[3] = {0xE0402A, 0x2AA84A, 0x2A62E0};
inline uint32_t LogoPixel(int x, int y) {
  const double dx = x % 32 - 15.5, dy = y - 15.5;
  const double r = std::sqrt(dx * dx + dy * dy);
  const uint32_t color = kLogoColors[x / 32];
  if (r < 10.0) return kOpaque | color;
  if (r < 15.0) return 0x70000000u | color;
  return 0;
}

}  // namespace sample

inline std::vector<ResourceFile> SampleResourceFiles() {
  return {
      {"102.xml",
       "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n"
       "<string>\r\n"
       "  <s id=\"0\">Tahoma</s>\r\n"
       "  <s id=\"1\">Lumetra</s>\r\n"
       "  <s id=\"2\">\xE5\x8D\xB8\xE8\xBD\xBD</s>\r\n"  // "卸载"
       "</string>\r\n"},
      {"100.xml",
       "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n"
       "<skins>\r\n"
       "  <imglst name=\"states\" src=\"1\" subwidth=\"16\" mode=\"mask\" maskcolor=\"FF00FF\"/>\r\n"
       "  <imglst name=\"shadow\" src=\"5\" mode=\"alpha\"/>\r\n"
       "  <imgframe name=\"panel\" src=\"3\" left=\"6\" top=\"6\" part=\"all\" crbg=\"F4F7FC\"/>\r\n"
       "  <button name=\"btn\" bg=\"F0F0F0\" border=\"5A6B80\" bgup=\"FFFFFF\" bgdown=\"DDE3EA\"\r\n"
       "          bguphover=\"F2F8FF\" bgdownhover=\"C8DDF5\" bguppush=\"B8CCE4\" bgdownpush=\"E6EEF8\"/>\r\n"
       "  <imghorzex name=\"bar\" src=\"4\" subwidth=\"30\" left=\"6\"/>\r\n"
       "  <gradation name=\"titlebar\" from=\"2C7BE5\" to=\"1A5FB4\" size=\"30\" direction=\"vert\"/>\r\n"
       "  <gradation name=\"fade\" from=\"1A5FB4\" to=\"E8F0FB\" direction=\"horz\"/>\r\n"
       "  <png name=\"logo\" src=\"2\" subwidth=\"32\"/>\r\n"
       "</skins>\r\n"},
      {"101.xml",
       "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n"
       "<style>\r\n"
       "  <class name=\"default\" crtext=\"000000\" font=\"0\"/>\r\n"
       "  <class name=\"title\" crtext=\"FFFFFF\" crbg=\"2C7BE5\" font=\"0204\" skin=\"titlebar\" margin=\"4\"/>\r\n"
       "  <class name=\"link\" crtext=\"2C7BE5\" crhover=\"1A5FB4\" hoverfont=\"2\" cursor=\"hand\"/>\r\n"
       "  <class name=\"button\" crbg=\"EEF3FA\" crbghover=\"DCE8F7\" crtext=\"1A3A6B\" crhover=\"0F2A55\"\r\n"
       "         crdisabled=\"9AA5B5\" x-margin=\"10\" y-margin=\"4\" textmode=\"25\" font=\"4\" skin=\"btn\"/>\r\n"
       "</style>\r\n"},
      {"1.bmp", MakeBmp(64, 16, 24, sample::StateIconPixel)},
      {"3.bmp", MakeBmp(13, 13, 24, sample::PanelPixel)},
      {"4.bmp", MakeBmp(120, 20, 24, sample::BarPixel)},
      {"5.bmp", MakeBmp(24, 24, 32, sample::ShadowPixel)},
      {"2.png", MakePng(96, 32, sample::LogoPixel)},
  };
}

}  // namespace fixture
