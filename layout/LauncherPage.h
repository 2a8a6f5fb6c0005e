#pragma once

#include <string_view>

namespace layout {

// The page as the launcher shows it: its viewer's size and settings. The
// page tool, the fuzz targets and the benchmarks lay pages out with them
// too, so that what they measure is what the launcher shows.
namespace launcher_page {

constexpr int kViewerWidth = 611, kViewerHeight = 314;
// What the viewer takes from its width before the layout: the vertical
// scroll bar's room (always kept), the single border's allowance and a
// margin on each side.
constexpr int kScrollBarWidth = 16, kBorderAllowance = 3;
constexpr int kMarginWidth = 10, kMarginHeight = 5;
constexpr int kLayoutWidth = kViewerWidth - kScrollBarWidth - kBorderAllowance - 2 * kMarginWidth;
static_assert(kLayoutWidth == 572);

constexpr std::string_view kFontName = "Times New Roman", kPreFontName = "Courier New";
constexpr int kFontSize = 12;  // points
constexpr int kCharSet = 204;  // Russian: the medium's pages are in Windows-1251

}  // namespace launcher_page

}  // namespace layout
