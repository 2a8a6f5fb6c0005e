#pragma once

#include <string>

namespace app {

// UTF-8 text for a message line: control bytes (a NUL would end the line, a
// line break start another, an escape steer the terminal) as \xHH.
std::string Escaped(const std::string& text);

// Bytes of the medium's files (in the code page) as UTF-8 for a message.
std::string Shown(const std::string& bytes);

}  // namespace app
