#pragma once

#include <string>
#include <string_view>

namespace layout {

class TSectionList;

// The document's characters by position, in its code page, as laid out: a
// line break where no section has a character (between blocks), the
// object bytes of pictures and controls as they are. What a screen reader
// reads; offsets in it are document positions.
std::string DocumentText(TSectionList& document);

// The words of the document's first heading, blanks collapsed; empty when
// it has none.
std::string FirstHeading(TSectionList& document);

// The words of a text: each run of blanks and control bytes one space, none
// at either end.
std::string CollapseBlanks(std::string_view text);

}  // namespace layout
