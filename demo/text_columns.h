// Text laid out in the fixed columns of a terminal: UTF-8 measured by the
// columns it takes rather than by its bytes or characters, so that a row
// with Chinese in it lines up with the others.
#pragma once

#include <string>

namespace demo {

// Columns `text` takes: two for an East Asian wide or fullwidth character,
// none for a combining mark, one for anything else. A byte that begins no
// well-formed sequence takes one column, as the replacement character shown
// for it does.
int DisplayWidth(const std::string& text);

// `text` followed by blanks up to `columns`; as it is when it is that wide
// already.
std::string PadToWidth(const std::string& text, int columns);

}  // namespace demo
