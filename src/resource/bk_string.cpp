#include "resource/bk_string.h"

#include <shlwapi.h>

#include <string>
#include <vector>

#include "resource/bk_xml_resource.h"
#include "tinyxml.h"

namespace resource {

namespace {

constexpr char kRootName[] = "string";

// The UTF-16 text is held in a plain buffer: a wide string would pull the
// library's whole wide-string code into the executable for two calls.
std::vector<wchar_t> Utf8ToWide(const char* text) {
  const int length = ::MultiByteToWideChar(CP_UTF8, 0, text, -1, nullptr, 0);
  if (length <= 1) return std::vector<wchar_t>();
  std::vector<wchar_t> wide(static_cast<size_t>(length));
  if (!::MultiByteToWideChar(CP_UTF8, 0, text, -1, wide.data(), length)) return std::vector<wchar_t>();
  wide.resize(static_cast<size_t>(length - 1));
  return wide;
}

// Characters the code page cannot hold become its default character.
std::string WideToThreadAnsi(const std::vector<wchar_t>& wide) {
  if (wide.empty()) return std::string();
  const int size = static_cast<int>(wide.size());
  const int length = ::WideCharToMultiByte(CP_THREAD_ACP, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
  if (length <= 0) return std::string();
  std::string ansi(static_cast<size_t>(length), '\0');
  if (!::WideCharToMultiByte(CP_THREAD_ACP, 0, wide.data(), size, &ansi[0], length, nullptr, nullptr))
    return std::string();
  return ansi;
}

// An element with no text of its own holds the empty text.
std::string ElementText(const TiXmlElement& element) {
  const char* text = element.GetText();
  return text ? WideToThreadAnsi(Utf8ToWide(text)) : std::string();
}

}  // namespace

BkString* BkString::Instance() {
  static BkString* const instance = new BkString();
  return instance;
}

BOOL BkString::Load(int id) {
  TiXmlDocument document;
  if (LoadXmlResource(id, kRootName, document) != BkXmlLoad::kLoaded) return FALSE;

  const TiXmlElement* root = document.RootElement();
  for (const TiXmlElement* entry = root->FirstChildElement("s"); entry; entry = entry->NextSiblingElement("s")) {
    const char* key = entry->Attribute("id");
    if (!key) continue;
    m_mapStrings.SetAt(::StrToIntA(key), ElementText(*entry));
  }
  return TRUE;
}

const char* BkString::Get(int id) const {
  const std::string* text = m_mapStrings.Lookup(id);
  return text ? text->c_str() : nullptr;
}

}  // namespace resource
