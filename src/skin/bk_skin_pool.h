// The skin pool: skin name to skin object, filled from the skin XML.
#pragma once

#include <windows.h>

#include <memory>
#include <string>

#include "common/hash_map.h"
#include "skin/bk_skin_base.h"
#include "skin/bk_xml_pool.h"

namespace skin {

class BkSkinPool final : public BkXmlPool {
 public:
  // Makes a new, default-configured skin for an element name, or none.
  using SkinFactory = std::unique_ptr<CBkSkinBase> (*)(const char* tag);

  // The process's pool, created empty on the first call and never destroyed.
  static BkSkinPool* Instance();

  // The skins of XML resource `id`. FALSE when the resource is not found;
  // the pool then keeps what it holds.
  static BOOL LoadSkinsById(int id);
  // Replaces the pool's skins by those of `text`. FALSE when the text is not
  // well-formed XML or is nested too deeply; the pool is then empty.
  static BOOL LoadSkins(const char* text);

  // A pool of its own, making its skins with `factory`. The process uses
  // Instance(); separate pools serve tests.
  explicit BkSkinPool(SkinFactory factory);

  // Adds a skin for each child of a "skins" root to those the pool holds;
  // any other root, or none, adds nothing.
  void LoadSkinsFromElement(const TiXmlElement* root) { LoadFromElement(root); }
  // Destroys every skin and empties the pool.
  void Clear();

  // The skin of that name (byte for byte), or null. The pool keeps it.
  CBkSkinBase* GetSkin(const std::string& name) const;
  size_t GetCount() const { return m_mapSkins.GetCount(); }
  // Visits every skin in the map's order as fn(name, skin).
  template <typename Fn>
  void ForEachSkin(Fn&& fn) const {
    m_mapSkins.ForEach([&fn](const std::string& name, const std::unique_ptr<CBkSkinBase>& skin) { fn(name, *skin); });
  }

 private:
  void Reset() override { Clear(); }
  // One skin per child of the "skins" root; a later skin of a name already
  // present destroys and replaces the earlier one.
  void Fill(const TiXmlElement& root) override;

  SkinFactory m_pfnCreateSkin;
  common::StringHashMap<std::unique_ptr<CBkSkinBase>> m_mapSkins;
};

}  // namespace skin
