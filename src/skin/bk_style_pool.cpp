#include "skin/bk_style_pool.h"

#include <cstring>

#include "resource/bk_xml_resource.h"
#include "tinyxml.h"

namespace skin {

using resource::BkXmlLoad;
using resource::LoadXmlResource;
using resource::ParseXmlText;

namespace {

constexpr char kRootName[] = "style";
constexpr char kClassName[] = "class";

// The default style (empty name) exists after every load, even one whose
// text does not parse.
BOOL Fill(BkStylePool& pool, BkXmlLoad result, const TiXmlDocument& document) {
  pool.Clear();
  pool.GetStyle("");
  if (result == BkXmlLoad::kMalformed) return FALSE;
  if (result == BkXmlLoad::kLoaded) pool.LoadStylesFromElement(document.RootElement());
  return TRUE;
}

}  // namespace

BkStylePool* BkStylePool::Instance() {
  static BkStylePool* const instance = new BkStylePool();
  return instance;
}

BOOL BkStylePool::Load(int id) { return Instance()->LoadFromResource(id); }

BOOL BkStylePool::LoadStyles(const char* text) { return Instance()->LoadFromText(text); }

BOOL BkStylePool::LoadFromResource(int id) {
  TiXmlDocument document;
  const BkXmlLoad result = LoadXmlResource(id, kRootName, document);
  if (result == BkXmlLoad::kNotFound) return FALSE;
  return Fill(*this, result, document);
}

BOOL BkStylePool::LoadFromText(const char* text) {
  TiXmlDocument document;
  return Fill(*this, ParseXmlText(text, kRootName, document), document);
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

}  // namespace skin
