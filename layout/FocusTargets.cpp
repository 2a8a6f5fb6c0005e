/*
 * Collects the keyboard focus targets of a laid-out document, then answers three questions about
 * any one of them: where it was drawn, which rows it spans and what a reader would call it.
 * FocusTargets walks the document's leaves and scans each text section's characters once. In that
 * scan, control bytes, image bytes and linked font runs become targets in text order. TargetBoxes,
 * TargetRows and TargetName each read back the section a target points into: its lines, images,
 * font runs and the owner's image maps. A target keeps plain pointers to its section, picture and
 * control, so it must not outlive them.
 */
#include "layout/FocusTargets.h"

#include <algorithm>

#include "layout/FormControlObj.h"
#include "layout/ImageObj.h"
#include "layout/PageText.h"
#include "layout/Section.h"
#include "layout/SectionList.h"

namespace layout {

namespace {

// Two runs continue one link only when both the address and the window target match, so a run that
// changes only its target starts a new link.
bool SameLink(const base::TUrlTarget& a, const base::TUrlTarget& b) {
  return a.Url == b.Url && a.Target == b.Target;
}

// The targets of one text section in the order of its characters. A link
// runs over the characters of runs with the same link; a window control,
// an image control or a mapped picture ends it, as they are targets of
// their own.
void AddSectionTargets(TSection& section, std::vector<TFocusTarget>& targets) {
  // Positions are ints to match the run positions. `run` is the index of the font run covering `i`
  // and only moves forward, because runs are in ascending Pos.
  const int length = static_cast<int>(section.Buff.size());
  // `open` is the link target that may still grow. Every push of another kind is followed by
  // clearing it, so it is only used while it points at the vector's last element.
  TFocusTarget* open = nullptr;
  int run = 0;
  const TFontList& runs = section.Fonts;
  // Example: with runs at 0 and 5, `run` stays 0 for i = 0..4 and the inner loop moves it to 1 at
  // i = 5.
  for (int i = 0; i < length; ++i) {
    while (run + 1 < runs.Count() && runs[run + 1].Pos <= i) ++run;
    const char c = section.Buff[static_cast<size_t>(i)];
    TFocusTarget own;
    own.Section = &section;
    own.Start = own.End = i;
    // A control byte is a target only when its control has a window, but either way it ends the
    // link running through it.
    if (c == kControlByte) {
      TFormControlObj* control = section.FormControls.FindAt(i);
      if (control && control->HasWindow()) {
        own.Kind = TFocusTarget::tkControl;
        own.Control = control;
        targets.push_back(own);
      }
      open = nullptr;
      continue;
    }
    if (c == kImageByte) {
      TImageObj* image = section.ImageAt(i);
      // A picture that carries a form control is one target of its own; its byte position is both
      // Start and End.
      if (image && image->FormControl) {
        own.Kind = TFocusTarget::tkImageControl;
        own.Image = image;
        own.Control = image->FormControl;
        targets.push_back(own);
        open = nullptr;
        continue;
      }
      // A mapped picture whose map is found gives one target per area that has a link. If the map
      // is not found, or the picture is neither kind, the byte falls through and counts as text of
      // the link it sits in.
      if (image && image->UseMap && section.Owner) {
        if (const TMapItem* map = section.Owner->MapNamed(image->MapName)) {
          own.Kind = TFocusTarget::tkMapArea;
          own.Image = image;
          for (size_t a = 0; a < map->Areas.size(); ++a) {
            if (map->Areas[a].Link.empty()) continue;
            // Area is the index into the map's full area list, counting the skipped ones, so
            // TargetBoxes and TargetName can index map->Areas with it directly.
            own.Area = static_cast<int>(a);
            own.Link.Url = map->Areas[a].Link;
            own.Link.Target = map->AreaTargets[a];
            targets.push_back(own);
          }
          open = nullptr;
          continue;
        }
      }
    }
    // A section without font runs has no links; a reference, not a copy of
    // the run's address for every character.
    static const base::TUrlTarget kNoLink;
    const base::TUrlTarget& link = runs.Count() > 0 ? runs[run].UrlTarget() : kNoLink;
    if (link.Url.empty()) {
      open = nullptr;
      continue;
    }
    // Example: an open link [3,5) is extended to [3,6) at i = 5 when the link matches; a gap or
    // any other link starts a new target.
    if (open && open->End == i && SameLink(open->Link, link)) {
      open->End = i + 1;
      continue;
    }
    // A new link starts as the single character [i, i+1).
    own.Kind = TFocusTarget::tkLink;
    own.End = i + 1;
    own.Link = link;
    targets.push_back(own);
    open = &targets.back();
  }
}

// The lines of a section with their document tops, as laid out.
template <typename Visit>
void ForEachLine(const TSection& section, Visit visit) {
  // Each line's top is the section's Top plus the full heights of the lines before it; with Top
  // 100 and heights 18 and 20, the tops are 100 and 118.
  base::TExtent top = section.Top;
  for (const LineRec& line : section.Lines) {
    visit(line, top);
    top += line.FullHeight();
  }
}

// The picture as last drawn, in document pixels, border included, with the right and bottom edges
// exclusive.
platform::TRect PictureBox(const TImageObj& image) {
  return {image.DrawX, image.DrawY, image.DrawX + image.ObjWidth, image.DrawY + image.ObjHeight};
}

// Blanks and line breaks become one space; none at either end.
// The words of the section's characters [from, to): object bytes end them,
// pictures give their ALT text.
std::string WordsOf(const TSection& section, int from, int to) {
  std::string text;
  for (int i = from; i < to; ++i) {
    const char c = section.Buff[static_cast<size_t>(i)];
    if (c == kImageByte) {
      // The ALT text is padded with spaces so it cannot merge with neighbouring words;
      // CollapseBlanks then folds the extra blanks.
      if (const TImageObj* image = section.ImageAt(i)) text += " " + image->AltText + " ";
    } else if (c != kControlByte) {
      text += c;
    }
  }
  return CollapseBlanks(text);
}

// The words beside a window control on its line: those before it back to
// the line's start or the object before it; else those after it up to the
// line's end or the next object.
std::string ControlLabel(const TSection& section, int pos) {
  // When no line holds pos, as before layout, the whole buffer serves as the line.
  int lineStart = 0, lineEnd = static_cast<int>(section.Buff.size());
  for (const LineRec& line : section.Lines)
    if (line.Start <= pos && pos < line.Start + line.Count) {
      lineStart = line.Start;
      lineEnd = line.Start + line.Count;
    }
  const auto isObject = [&](int i) {
    const char c = section.Buff[static_cast<size_t>(i)];
    return c == kControlByte || c == kImageByte;
  };
  // Example: on the line "Name: [control] (required)", the scan back stops at the line start and
  // gives "Name:"; the words after the control are used only if that comes out empty.
  int from = pos;
  while (from > lineStart && !isObject(from - 1)) --from;
  std::string before = WordsOf(section, from, pos);
  if (!before.empty()) return before;
  // The words after start one past the control's own byte.
  int to = pos + 1;
  while (to < lineEnd && !isObject(to)) ++to;
  return WordsOf(section, pos + 1, to);
}

}  // namespace

// Only TSection leaves add targets, in the order VisitLeaves gives them.
std::vector<TFocusTarget> FocusTargets(TSectionList& document) {
  std::vector<TFocusTarget> targets;
  document.VisitLeaves([&](TSectionBase& leaf) {
    if (auto* section = dynamic_cast<TSection*>(&leaf)) AddSectionTargets(*section, targets);
  });
  return targets;
}

std::vector<platform::TRect> TargetBoxes(const TFocusTarget& target) {
  std::vector<platform::TRect> boxes;
  const TSection& section = *target.Section;
  switch (target.Kind) {
    // A window control draws its own focus, so it has no boxes.
    case TFocusTarget::tkControl:
      break;
    case TFocusTarget::tkImageControl:
      // The box is only given once the picture has been drawn, because DrawX and DrawY are set by
      // drawing.
      if (target.Image->Drawn) boxes.push_back(PictureBox(*target.Image));
      break;
    case TFocusTarget::tkMapArea: {
      const TImageObj& image = *target.Image;
      const TMapItem* map = section.Owner ? section.Owner->MapNamed(image.MapName) : nullptr;
      // The map is looked up again by name, since the target keeps only the area's index; a
      // missing map, a picture not yet drawn or an index past the areas gives no box.
      if (!image.Drawn || !map || target.Area >= static_cast<int>(map->Areas.size())) break;
      // Example: with the picture at (100,50)-(200,150) and area bounds (10,20,300,40), the box is
      // left 110, top 70, right clamped from 401 to 200, bottom 91.
      const platform::TRect& b = map->Areas[static_cast<size_t>(target.Area)].Region->Bounds();
      const platform::TRect picture = PictureBox(image);
      // The area's right and bottom edges are inside it; the box stays on
      // the picture.
      const platform::TRect area{
          std::clamp<base::TExtent>(picture.left + b.left, picture.left, picture.right),
          std::clamp<base::TExtent>(picture.top + b.top, picture.top, picture.bottom),
          std::clamp<base::TExtent>(picture.left + b.right + 1, picture.left, picture.right),
          std::clamp<base::TExtent>(picture.top + b.bottom + 1, picture.top, picture.bottom)};
      // An area lying wholly off the picture clamps to an empty box, which is dropped.
      if (area.right > area.left && area.bottom > area.top) boxes.push_back(area);
      break;
    }
    case TFocusTarget::tkLink:
      ForEachLine(section, [&](const LineRec& line, base::TExtent top) {
        // [from, to) is the link's piece on this line; lines the link does not reach give an empty
        // range and are skipped.
        const int from = std::max(target.Start, line.Start);
        const int to = std::min(target.End, line.Start + line.Count);
        if (from >= to) return;
        const bool lineEnd = to == line.Start + line.Count;
        // The left edge is the section's drawn left, plus the line's indent, plus the width of the
        // line's text before the piece; whether the piece reaches the line's end is passed on to
        // TextWidth.
        const base::TExtent left = section.DrawLeft + line.LineIndent +
                                   section.TextWidth(line.Start, false, from - line.Start);
        const base::TExtent width = section.TextWidth(from, lineEnd, to - from);
        // Pieces of zero width get no box; a box spans the line's text height below its space
        // above.
        if (width > 0)
          boxes.push_back(
              {left, top + line.SpaceAbove, left + width, top + line.SpaceAbove + line.LineHeight});
      });
      // Floating pictures whose byte lies inside the link get a box at their own drawn place, once
      // drawn.
      for (const auto& image : section.Images)
        if (image->Pos >= target.Start && image->Pos < target.End && image->Floats() &&
            image->Drawn)
          boxes.push_back(PictureBox(*image));
      break;
  }
  return boxes;
}

void TargetRows(const TFocusTarget& target, base::TExtent& top, base::TExtent& bottom) {
  const TSection& section = *target.Section;
  // A window control's rows come from the control's own position and height, not from the text
  // lines.
  if (target.Kind == TFocusTarget::tkControl) {
    top = target.Control->YValue;
    bottom = top + target.Control->Height();
    return;
  }
  // The whole section is the fallback when no line overlaps the target.
  top = section.Top;
  bottom = section.Top + section.Height;
  bool found = false;
  ForEachLine(section, [&](const LineRec& line, base::TExtent lineTop) {
    // Using max(End, Start+1) lets single-position targets (Start == End) match the line holding
    // their byte; for example Start = End = 7 matches a line covering [5,10).
    if (line.Start + line.Count <= target.Start ||
        line.Start >= std::max(target.End, target.Start + 1))
      return;
    // Top comes from the first overlapping line and bottom from the last.
    if (!found) top = lineTop;
    bottom = lineTop + line.FullHeight();
    found = true;
  });
}

std::string TargetName(const TFocusTarget& target) {
  const TSection& section = *target.Section;
  switch (target.Kind) {
    case TFocusTarget::tkControl:
      return ControlLabel(section, target.Start);
    case TFocusTarget::tkImageControl:
      return CollapseBlanks(target.Image->AltText);
    case TFocusTarget::tkMapArea: {
      const TMapItem* map =
          section.Owner ? section.Owner->MapNamed(target.Image->MapName) : nullptr;
      std::string alt;
      if (map && target.Area < static_cast<int>(map->Areas.size()))
        alt = CollapseBlanks(map->Areas[static_cast<size_t>(target.Area)].Alt);
      // An area without ALT text is named by its address.
      return alt.empty() ? target.Link.Url : alt;
    }
    case TFocusTarget::tkLink:
      break;
  }
  // Link targets end up here, and fall back to the address when their characters give no words.
  std::string words = WordsOf(section, target.Start, target.End);
  return words.empty() ? target.Link.Url : words;
}

}  // namespace layout
