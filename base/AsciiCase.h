#pragma once

// ASCII case folding lives at the bottom layer, where file names are
// matched too; the engine's folders name it from here.
#include "platform/AsciiCase.h"

namespace base {

using platform::AsciiLower;
using platform::AsciiUpper;
using platform::EqualsIgnoringAsciiCase;
using platform::KeywordIndex;
using platform::MakeAsciiLower;
using platform::MakeAsciiUpper;

}  // namespace base
