#include "skin/bk_xml_pool.h"

#include <cstring>

#include "resource/bk_xml_resource.h"
#include "tinyxml.h"

namespace skin {

using resource::BkXmlLoad;
using resource::LoadXmlResource;
using resource::ParseXmlText;

BOOL BkXmlPool::LoadFromResource(int id) {
  TiXmlDocument document;
  const BkXmlLoad result = LoadXmlResource(id, m_pszRootName, document);
  if (result == BkXmlLoad::kNotFound) return FALSE;
  return Refill(result, document);
}

BOOL BkXmlPool::LoadFromText(const char* text) {
  TiXmlDocument document;
  return Refill(ParseXmlText(text, m_pszRootName, document), document);
}

void BkXmlPool::LoadFromElement(const TiXmlElement* root) {
  if (root && std::strcmp(root->Value(), m_pszRootName) == 0) Fill(*root);
}

// A document without a root of the pool's name fills nothing, and a
// malformed one fails; both leave the pool as Reset does.
BOOL BkXmlPool::Refill(BkXmlLoad result, const TiXmlDocument& document) {
  Reset();
  if (result == BkXmlLoad::kMalformed) return FALSE;
  if (result == BkXmlLoad::kLoaded) Fill(*document.RootElement());
  return TRUE;
}

}  // namespace skin
