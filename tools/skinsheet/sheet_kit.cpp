#include "sheet_kit.h"
#include "common/os_text.h"
#include "common/path_text.h"

#include <windows.h>

#include "resource/bk_res_loader.h"
#include "resource/bk_xml_resource.h"
#include "skin/bk_skin_factory.h"
#include "skin/bk_skin_kit.h"
#include "skin/bk_skin_pool.h"
#include "skin/bk_style_pool.h"
#include "tinyxml.h"

using resource::BkResLoader;
using resource::BkXmlLoad;
using resource::LoadXmlResource;
using skin::BkSkinPool;
using skin::BkStylePool;
using skin::CreateSkinByTag;
using skin::LoadSkinKit;

namespace skinsheet {

namespace {

// The XML files of the skin start-up, in its order, with the root element
// each must have.
struct KitFile {
  int id;
  const char* root;
};
constexpr KitFile kKitFiles[] = {{102, "string"}, {100, "skins"}, {101, "style"}};
constexpr int kSkinsId = 100;

std::string FileName(int id) { return std::to_string(id) + ".xml"; }

std::string FullPath(const std::string& folder) {
  const std::string full = common::FullPath(folder);
  return full.empty() ? folder : full;
}

// The locator puts its own backslash between folder and file name.
std::string WithoutTrailingSeparators(std::string folder) {
  while (folder.size() > 1 && (folder.back() == '\\' || folder.back() == '/')) folder.pop_back();
  return folder;
}

// The loader refuses a document beyond its bounds before the parser sees
// it, so a document without a parse error was one of those.
std::string MalformedReason(const TiXmlDocument& document) {
  if (!document.Error()) return "nested too deeply or too many attributes in one element, nothing loaded";
  const std::string where = document.ErrorRow() > 0 ? "line " + std::to_string(document.ErrorRow()) + ": " : "";
  return "not well-formed (" + where + document.ErrorDesc() + ")";
}

// Children of the skins root that the pool passes over without a word.
void DiagnoseSkins(const TiXmlElement* root, KitReport& report) {
  const std::string file = FileName(kSkinsId);
  for (const TiXmlElement* element = root->FirstChildElement(); element; element = element->NextSiblingElement()) {
    const std::string tag = element->Value();
    const char* name = element->Attribute("name");
    if (!name) {
      report.notes.push_back(file + ": <" + tag + "> without a name, skipped");
      continue;
    }
    if (!CreateSkinByTag(tag.c_str())) {
      report.notes.push_back(file + ": <" + tag + "> \"" + name + "\": no skin class has this tag, skipped");
      continue;
    }
    const char* src = element->Attribute("src");
    report.skinSources[name] = src ? src : "";
  }
}

// The file as the loader reads it, bounds included: a file the pools
// refuse is named here and never parsed by other means.
void DiagnoseFile(const KitFile& file, KitReport& report) {
  TiXmlDocument document;
  const std::string where = FileName(file.id) + ": ";
  switch (LoadXmlResource(file.id, file.root, document)) {
    case BkXmlLoad::kNotFound:
      report.notes.push_back(where + "not found");
      return;
    case BkXmlLoad::kMalformed:
      report.notes.push_back(where + MalformedReason(document));
      return;
    case BkXmlLoad::kOtherRoot:
      report.notes.push_back(where + "the root element is not <" + file.root + ">, nothing loaded");
      return;
    case BkXmlLoad::kLoaded:
      if (file.id == kSkinsId) DiagnoseSkins(document.RootElement(), report);
      return;
  }
}

}  // namespace

bool FolderExists(const std::string& folder) {
  const DWORD attributes = ::GetFileAttributesW(common::SystemPath(folder).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

KitReport LoadKit(const std::string& folder) {
  KitReport report;
  report.folder = FullPath(folder);
  BkResLoader::Instance()->SetResourcePath(WithoutTrailingSeparators(report.folder).c_str());
  // The start-up keeps what a pool holds when its file is missing; a sheet
  // shows this folder alone, also when a process draws several.
  BkSkinPool::Instance()->Clear();
  BkStylePool::Instance()->Clear();
  LoadSkinKit();
  for (const KitFile& file : kKitFiles) DiagnoseFile(file, report);
  return report;
}

}  // namespace skinsheet
