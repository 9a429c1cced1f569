// The skin pool: skin name to skin object, filled from the skin XML.
#pragma once

#include <windows.h>

#include <functional>
#include <memory>
#include <string>

#include "common/hash_map.h"
#include "skin/bk_skin_base.h"

class TiXmlElement;

namespace skin {

class BkSkinPool {
 public:
  using SkinFactory = std::function<std::unique_ptr<CBkSkinBase>(const char* tag)>;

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
  BkSkinPool(const BkSkinPool&) = delete;
  BkSkinPool& operator=(const BkSkinPool&) = delete;

  BOOL LoadFromResource(int id);
  BOOL LoadFromText(const char* text);
  // Adds one skin per child of a "skins" root; a later skin of a name
  // already present destroys and replaces the earlier one.
  void LoadSkinsFromElement(const TiXmlElement* root);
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
  SkinFactory m_fnCreateSkin;
  common::StringHashMap<std::unique_ptr<CBkSkinBase>> m_mapSkins;
};

}  // namespace skin
