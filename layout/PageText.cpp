/*
 * Builds plain text from a laid-out section list. DocumentText sizes a buffer to the furthest end
 * of any TSection leaf, fills it with line breaks and copies each section's bytes in at its
 * StartPos. FirstHeading walks the leaves, toggling on each heading space, and returns the first
 * heading section's text. That text has its object bytes dropped and its blanks collapsed by
 * CollapseBlanks.
 */
#include "layout/PageText.h"

#include <algorithm>

#include "layout/BlockSections.h"
#include "layout/Section.h"
#include "layout/SectionList.h"

namespace layout {

std::string DocumentText(TSectionList& document) {
  // 64-bit so that StartPos + Length cannot overflow int before the maximum is taken.
  int64_t end = 0;
  document.VisitLeaves([&](TSectionBase& leaf) {
    if (dynamic_cast<TSection*>(&leaf)) end = std::max(end, int64_t{leaf.StartPos} + leaf.Length);
  });
  // Positions no section fills keep the line break.
  std::string text(static_cast<size_t>(end), '\n');
  document.VisitLeaves([&](TSectionBase& leaf) {
    const auto* section = dynamic_cast<TSection*>(&leaf);
    if (!section || section->StartPos < 0) return;
    const size_t start = static_cast<size_t>(section->StartPos);
    // Clipped so the copy never runs past the buffer; a start at or beyond its end copies nothing.
    const size_t count = std::min(section->Buff.size(), text.size() - std::min(start, text.size()));
    std::copy_n(section->Buff.begin(), count, text.begin() + static_cast<ptrdiff_t>(start));
  });
  return text;
}

std::string FirstHeading(TSectionList& document) {
  std::string heading;
  // A heading's sections stand between two heading spaces.
  bool inHeading = false;
  document.VisitLeaves([&](TSectionBase& leaf) {
    // VisitLeaves cannot stop early, so once a heading is found every later leaf returns here.
    if (!heading.empty()) return;
    if (dynamic_cast<THeadingSpace*>(&leaf)) {
      inHeading = !inHeading;
      return;
    }
    const auto* section = dynamic_cast<TSection*>(&leaf);
    if (!inHeading || !section) return;
    std::string text;
    for (const char c : section->Buff)
      if (c != kImageByte && c != kControlByte) text += c;
    // A heading section holding only object bytes leaves heading empty, so the next section
    // between heading spaces is tried.
    heading = CollapseBlanks(text);
  });
  return heading;
}

std::string CollapseBlanks(std::string_view text) {
  std::string out;
  for (const char c : text) {
    // Every byte up to and including ' ' counts as a blank; for example "  a\tb " gives "a b".
    if (static_cast<uint8_t>(c) > ' ')
      out += c;
    else if (!out.empty() && out.back() != ' ')
      out += ' ';
  }
  // At most one blank can trail, since runs of blanks were already merged.
  if (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

}  // namespace layout
