// Skin resources the size of a real product's: a string table, skins of
// every class, styles that name them, and a few bitmaps and PNG images.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "resource/bmp_fixture.h"
#include "resource/png_fixture.h"

namespace bench {

constexpr const char* kSkinClasses[] = {"imglst", "imgframe", "button", "imghorzex", "gradation", "png"};
constexpr int kSkinClassCount = sizeof(kSkinClasses) / sizeof(kSkinClasses[0]);

// The name of skin `index` of a class: "button_7".
inline std::string SkinName(const char* tag, int index) { return std::string(tag) + "_" + std::to_string(index); }

// One element of the skin XML. Its attributes vary with the index the way a
// product's do: other bitmaps, modes, edges and directions.
inline std::string SkinElement(int classIndex, int index) {
  static const char* const kModes[] = {"mask", "alpha", "none"};
  static const char* const kParts[] = {"all", "middle", "center"};
  const std::string tag = kSkinClasses[classIndex];
  const std::string head = "  <" + tag + " name=\"" + SkinName(tag.c_str(), index) + "\"";
  const std::string bitmap = std::to_string(1 + index % 3);
  switch (classIndex) {
    case 0:
      return head + " src=\"" + bitmap + "\" subwidth=\"10\" mode=\"" + kModes[index % 3] +
             "\" maskcolor=\"FF00FF\"/>\r\n";
    case 1:
      return head + " src=\"" + bitmap + "\" left=\"3\" top=\"3\" part=\"" + kParts[index % 3] +
             "\" crbg=\"FFFFFF\"/>\r\n";
    case 2:
      return head + " bg=\"F0F0F0\" border=\"7A7A7A\" bgup=\"FFFFFF\" bgdown=\"E0E0E0\"/>\r\n";
    case 3:
      return head + " src=\"" + bitmap + "\" subwidth=\"10\" left=\"3\"/>\r\n";
    case 4:
      return head + " from=\"2C7BE5\" to=\"1A5FB4\" size=\"30\" direction=\"" + (index % 2 ? "horz" : "vert") +
             "\"/>\r\n";
    default:
      return head + " src=\"" + std::to_string(4 + index % 2) + "\" subwidth=\"8\"/>\r\n";
  }
}

// `count` skins, the classes taking turns.
inline std::string SkinXml(int count) {
  std::string xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<skins>\r\n";
  for (int i = 0; i < count; ++i) xml += SkinElement(i % kSkinClassCount, i / kSkinClassCount);
  return xml + "</skins>\r\n";
}

inline std::string StyleXml(int count) {
  std::string xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<style>\r\n";
  for (int i = 0; i < count; ++i) {
    xml += "  <class name=\"style_" + std::to_string(i) + "\" crtext=\"000000\" crhover=\"2C7BE5\" font=\"" +
           std::to_string(i % 5) + "\" hoverfont=\"2\" skin=\"" + SkinName("gradation", i) +
           "\" margin=\"4\" cursor=\"hand\"/>\r\n";
  }
  return xml + "</style>\r\n";
}

inline std::string StringXml(int count) {
  std::string xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<string>\r\n  <s id=\"0\">Tahoma</s>\r\n";
  for (int i = 1; i < count; ++i) {
    xml += "  <s id=\"" + std::to_string(i) + "\">\xE5\x8D\xB8\xE8\xBD\xBD Lumetra " + std::to_string(i) + "</s>\r\n";
  }
  return xml + "</string>\r\n";
}

// File name within the res folder, and its bytes.
using ResourceFile = std::pair<std::string, std::string>;

// The bitmaps and images the skins name.
inline std::vector<ResourceFile> ImageFiles() {
  return {
      {"1.bmp", fixture::MakePositionBmp(40, 10)}, {"2.bmp", fixture::MakePositionBmp(120, 24, 32)},
      {"3.bmp", fixture::MakePositionBmp(60, 60)}, {"4.png", fixture::MakeStripPng(8, 8)},
      {"5.png", fixture::MakeStripPng(16, 16)},
  };
}

// A product's res folder: 100 strings, 50 skins of every class, 30 styles
// and the images.
inline std::vector<ResourceFile> ProductResourceFiles() {
  std::vector<ResourceFile> files = {
      {"102.xml", StringXml(100)},
      {"100.xml", SkinXml(50 * kSkinClassCount)},
      {"101.xml", StyleXml(30)},
  };
  for (auto& image : ImageFiles()) files.push_back(std::move(image));
  return files;
}

}  // namespace bench
