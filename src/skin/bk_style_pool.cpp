#include "skin/bk_style_pool.h"

#include <cstring>

#include "resource/bk_res_loader.h"
#include "tinyxml.h"

namespace {

constexpr char kRootName[] = "style";
constexpr char kClassName[] = "class";

}  // namespace

BkStylePool* BkStylePool::Instance() {
  static BkStylePool* const instance = new BkStylePool();
  return instance;
}

BOOL BkStylePool::Load(int id) { return Instance()->LoadFromResource(id); }

BOOL BkStylePool::LoadStyles(const char* text) { return Instance()->LoadFromText(text); }

BOOL BkStylePool::LoadFromResource(int id) {
  std::string text;
  if (!BkResLoader::Instance()->LoadResourceData(id, text, "xml")) return FALSE;
  return LoadFromText(text.c_str());
}

// The default style (empty name) exists after every load, even one whose
// text does not parse.
BOOL BkStylePool::LoadFromText(const char* text) {
  Clear();
  GetStyle("");
  TiXmlDocument document;
  document.Parse(text ? text : "", nullptr, TIXML_ENCODING_UTF8);
  if (document.Error()) return FALSE;
  LoadStylesFromElement(document.RootElement());
  return TRUE;
}

// A "class" whose name is already present is applied on top of that style;
// one with an empty name changes the default style.
void BkStylePool::LoadStylesFromElement(const TiXmlElement* root) {
  if (!root || std::strcmp(root->Value(), kRootName) != 0) return;
  for (const TiXmlElement* element = root->FirstChildElement(kClassName); element;
       element = element->NextSiblingElement(kClassName)) {
    const char* name = element->Attribute("name");
    if (!name) continue;
    GetStyle(name).Load(element);
  }
}

BkStyle& BkStylePool::GetStyle(const std::string& name) { return m_mapStyles[name]; }

void BkStylePool::Clear() { m_mapStyles.RemoveAll(); }
