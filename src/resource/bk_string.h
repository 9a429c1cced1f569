// The texts of the skin kit, keyed by number, read from string-table XML
// resources (<string><s id="n">text</s>...</string>).
#pragma once

#include <windows.h>

#include <string>

#include "common/hash_map.h"

namespace resource {

class BkString {
 public:
  static BkString* Instance();

  // Merges the entries of string-table resource `id` into the table. TRUE
  // when the resource was found, parsed and has the root "string", even
  // with no entries; otherwise the table is left as it was.
  BOOL Load(int id);

  // The stored text in the thread's ANSI code page, or null for an unknown
  // id. Valid until a later Load replaces that id.
  const char* Get(int id) const;
  size_t GetCount() const { return m_mapStrings.GetCount(); }

 protected:
  BkString() = default;
  BkString(const BkString&) = delete;
  BkString& operator=(const BkString&) = delete;

 private:
  common::IntHashMap<int, std::string> m_mapStrings;
};

}  // namespace resource
