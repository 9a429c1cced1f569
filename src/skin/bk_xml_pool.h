// What the skin pool and the style pool share: a pool that one XML resource,
// or one text, fills anew, or that a parsed root element adds to. A pool
// only ever reads a root of its own name.
#pragma once

#include <windows.h>

class TiXmlDocument;
class TiXmlElement;

namespace resource {
enum class BkXmlLoad;
}  // namespace resource

namespace skin {

class BkXmlPool {
 public:
  BkXmlPool(const BkXmlPool&) = delete;
  BkXmlPool& operator=(const BkXmlPool&) = delete;

  // The pool filled anew from XML resource `id`. FALSE when the resource is
  // not found; the pool then keeps what it holds.
  BOOL LoadFromResource(int id);
  // The pool filled anew from `text`: what it held before goes, whatever the
  // text. FALSE when the text is not well-formed XML or is nested too
  // deeply; the pool then holds what Reset leaves.
  BOOL LoadFromText(const char* text);

 protected:
  explicit BkXmlPool(const char* rootName) : m_pszRootName(rootName) {}
  ~BkXmlPool() = default;

  // Adds what the children of `root` describe to what the pool holds, when
  // `root` has the pool's name (byte for byte); any other root, or none,
  // adds nothing. The loads above leave the root to the XML loader, which
  // has checked it already.
  void LoadFromElement(const TiXmlElement* root);

 private:
  // Brings the pool to the state every load starts from.
  virtual void Reset() = 0;
  // Adds what the children of `root`, a root of the pool's name, describe.
  virtual void Fill(const TiXmlElement& root) = 0;

  BOOL Refill(resource::BkXmlLoad result, const TiXmlDocument& document);

  const char* m_pszRootName;
};

}  // namespace skin
