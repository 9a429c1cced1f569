#include "skin/bk_skin_pool.h"

#include <cstring>
#include <utility>

#include "resource/bk_xml_resource.h"
#include "skin/bk_skin_factory.h"
#include "tinyxml.h"

namespace skin {

using resource::BkXmlLoad;
using resource::LoadXmlResource;
using resource::ParseXmlText;

namespace {

constexpr char kRootName[] = "skins";

// Whatever the document, the skins held before go; a malformed one leaves
// the pool empty.
BOOL Fill(BkSkinPool& pool, BkXmlLoad result, const TiXmlDocument& document) {
  pool.Clear();
  if (result == BkXmlLoad::kMalformed) return FALSE;
  if (result == BkXmlLoad::kLoaded) pool.LoadSkinsFromElement(document.RootElement());
  return TRUE;
}

}  // namespace

BkSkinPool* BkSkinPool::Instance() {
  static BkSkinPool* const instance = new BkSkinPool(&CreateSkinByTag);
  return instance;
}

BOOL BkSkinPool::LoadSkinsById(int id) { return Instance()->LoadFromResource(id); }

BOOL BkSkinPool::LoadSkins(const char* text) { return Instance()->LoadFromText(text); }

BkSkinPool::BkSkinPool(SkinFactory factory) : m_fnCreateSkin(std::move(factory)) {}

BOOL BkSkinPool::LoadFromResource(int id) {
  TiXmlDocument document;
  const BkXmlLoad result = LoadXmlResource(id, kRootName, document);
  if (result == BkXmlLoad::kNotFound) return FALSE;
  return Fill(*this, result, document);
}

BOOL BkSkinPool::LoadFromText(const char* text) {
  TiXmlDocument document;
  return Fill(*this, ParseXmlText(text, kRootName, document), document);
}

void BkSkinPool::LoadSkinsFromElement(const TiXmlElement* root) {
  if (!root || std::strcmp(root->Value(), kRootName) != 0) return;
  for (const TiXmlElement* element = root->FirstChildElement(); element; element = element->NextSiblingElement()) {
    const char* name = element->Attribute("name");
    const char* tag = element->Value();
    if (!name || !tag) continue;
    std::unique_ptr<CBkSkinBase> skin = m_fnCreateSkin ? m_fnCreateSkin(tag) : nullptr;
    if (!skin) continue;
    skin->Load(element);
    m_mapSkins.SetAt(name, std::move(skin));
  }
}

void BkSkinPool::Clear() { m_mapSkins.RemoveAll(); }

CBkSkinBase* BkSkinPool::GetSkin(const std::string& name) const {
  const std::unique_ptr<CBkSkinBase>* skin = m_mapSkins.Lookup(name);
  return skin ? skin->get() : nullptr;
}

}  // namespace skin
