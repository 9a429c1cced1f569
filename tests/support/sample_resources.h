// The skin resources a real installation carries in its res folder: the
// string table, skins of every tag, styles, a bitmap and a PNG image. The
// staged installations, the demo and the resource robustness runs share it.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "resource/bmp_fixture.h"
#include "resource/png_fixture.h"

namespace fixture {

// File name within the res folder, and its bytes.
using ResourceFile = std::pair<std::string, std::string>;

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
       "  <imglst name=\"states\" src=\"1\" subwidth=\"10\" mode=\"mask\" maskcolor=\"FF00FF\"/>\r\n"
       "  <imgframe name=\"panel\" src=\"1\" left=\"3\" top=\"3\" part=\"all\" crbg=\"FFFFFF\"/>\r\n"
       "  <button name=\"btn\" bg=\"F0F0F0\" border=\"7A7A7A\" bgup=\"FFFFFF\" bgdown=\"E0E0E0\"/>\r\n"
       "  <imghorzex name=\"bar\" src=\"1\" subwidth=\"10\" left=\"3\"/>\r\n"
       "  <gradation name=\"titlebar\" from=\"2C7BE5\" to=\"1A5FB4\" size=\"30\" direction=\"vert\"/>\r\n"
       "  <png name=\"logo\" src=\"2\" subwidth=\"8\"/>\r\n"
       "</skins>\r\n"},
      {"101.xml",
       "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n"
       "<style>\r\n"
       "  <class name=\"default\" crtext=\"000000\" font=\"0\"/>\r\n"
       "  <class name=\"title\" crtext=\"FFFFFF\" font=\"0204\" skin=\"titlebar\" margin=\"4\"/>\r\n"
       "  <class name=\"link\" crtext=\"2C7BE5\" crhover=\"1A5FB4\" hoverfont=\"2\" cursor=\"hand\"/>\r\n"
       "</style>\r\n"},
      {"1.bmp", MakePositionBmp(40, 10)},
      {"2.png", MakeStripPng(8, 8)},
  };
}

}  // namespace fixture
