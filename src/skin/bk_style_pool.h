// The style pool: style name to style, filled from the style XML.
#pragma once

#include <windows.h>

#include <string>

#include "common/hash_map.h"
#include "skin/bk_style.h"
#include "skin/bk_xml_pool.h"

namespace skin {

class BkStylePool final : public BkXmlPool {
 public:
  // The process's pool, created empty on the first call and never destroyed.
  static BkStylePool* Instance();

  // The styles of XML resource `id`. FALSE when the resource is not found;
  // the pool then keeps what it holds.
  static BOOL Load(int id);
  // Replaces the pool's styles by the default style and those of `text`.
  // FALSE when the text is not well-formed XML or is nested too deeply; the
  // pool then holds only the default style.
  static BOOL LoadStyles(const char* text);

  // A pool of its own. The process uses Instance(); separate pools serve
  // tests.
  BkStylePool() : BkXmlPool("style") {}

  // Applies each "class" child of a "style" root to the style of its name,
  // beside and over the styles the pool holds; any other root, or none,
  // changes nothing.
  void LoadStylesFromElement(const TiXmlElement* root) { LoadFromElement(root); }
  // The style of that name (byte for byte); one with the defaults is added
  // first when the name is absent. The reference stays valid until Clear.
  BkStyle& GetStyle(const std::string& name);
  // The style of that name, or null; adds nothing.
  const BkStyle* FindStyle(const std::string& name) const { return m_mapStyles.Lookup(name); }
  size_t GetCount() const { return m_mapStyles.GetCount(); }
  // Visits every style in the map's order as fn(name, style).
  template <typename Fn>
  void ForEachStyle(Fn&& fn) const {
    m_mapStyles.ForEach(fn);
  }
  // Destroys every style.
  void Clear();

 private:
  // The default style (empty name) exists after every load, even one whose
  // text does not parse.
  void Reset() override;
  // Applies each "class" child of the "style" root to the style of its
  // name, over what that style already holds.
  void Fill(const TiXmlElement& root) override;

  common::StringHashMap<BkStyle> m_mapStyles;
};

}  // namespace skin
