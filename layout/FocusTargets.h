#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/Extent.h"
#include "base/HtmlUtils.h"
#include "platform/Geometry.h"

namespace layout {

class TSection;
class TSectionList;
class TImageObj;
class TFormControlObj;

// What the keyboard moves to on a page, in the order of its text: a link
// (its characters in one section, pictures among them), one area of a
// client-side map, a form image control, or a form control with a window.
struct TFocusTarget {
  enum TKind : uint8_t { tkLink, tkMapArea, tkImageControl, tkControl };
  TKind Kind = tkLink;
  TSection* Section = nullptr;
  // Link: the characters [Start, End) of the section's text. The others:
  // the position of their byte.
  int Start = 0;
  int End = 0;
  TImageObj* Image = nullptr;          // MapArea, ImageControl: the picture
  int Area = 0;                        // MapArea: the index of the map's area
  TFormControlObj* Control = nullptr;  // ImageControl, Control
  base::TUrlTarget Link;               // Link, MapArea
};

// Every target of the document in the order of its text (a table's caption
// on top, then its cells row by row, as its text goes).
std::vector<TFocusTarget> FocusTargets(TSectionList& document);

// Where the target was last drawn, in document pixels: a box around each
// line's piece of a link's text, each picture among it, an area's bounds or
// an image control's picture. Empty for a window control, which shows its
// own focus.
std::vector<platform::TRect> TargetBoxes(const TFocusTarget& target);

// The document rows the target covers as laid out, top and bottom, also
// before it was ever drawn: what scrolling it into view needs.
void TargetRows(const TFocusTarget& target, base::TExtent& top, base::TExtent& bottom);

// The target's name as a person reads it, in the page's code page: a link's
// text (a picture's ALT text in its place), an area's ALT text, an image
// control's ALT text, the words beside a window control on its line (before
// it, else after it); a link that has no words is named by its address.
std::string TargetName(const TFocusTarget& target);

}  // namespace layout
