// The XML resources of the skin kit: the string table, the skins and the
// styles. One loader turns a resource id, or a text, into a parsed TinyXML
// document and checks its root element's name. A damaged or hostile file
// fails here like a malformed one, before it can exhaust the stack, keep
// the parser busy for minutes or make it read past its bytes.
#pragma once

class TiXmlDocument;

namespace resource {

enum class BkXmlLoad {
  kNotFound,   // no such resource in the folder or the executable
  kMalformed,  // empty, not well-formed, too deep, or too many attributes in one element
  kOtherRoot,  // well-formed, without a root element of the expected name
  kLoaded,     // the document's root element has the expected name
};

// Reads XML resource `id` through the resource locator and parses it into
// `document`, which holds what TinyXML made of it for every result but
// kNotFound and kMalformed. The text ends at its first zero byte.
BkXmlLoad LoadXmlResource(int id, const char* rootName, TiXmlDocument& document);

// The same for a zero-terminated text (null: the empty text).
BkXmlLoad ParseXmlText(const char* text, const char* rootName, TiXmlDocument& document);

}  // namespace resource
