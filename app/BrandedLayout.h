#pragma once

#include <vector>

#include "app/Branding.h"
#include "app/MainWindow.h"

namespace app {

// The pictures a medium's [Skin] names: the skin the size of the window,
// and the six buttons' pictures in one, four strips of 39 rows (the top
// row's buttons normal, then highlighted, then the bottom row's normal and
// highlighted), each strip the three buttons side by side: 201, 203 and
// 202 pixels wide.
inline constexpr int kButtonsPictureWidth = 606;
inline constexpr int kButtonsPictureHeight = 156;

// A part of the window may lie this many thousandths outside a skin's shape
// (rounded corners cut the built-in skin's bottom buttons by a few pixels).
inline constexpr int kMostOfAPartOutside = 20;

// The built-in layout with what the medium's file puts in: its skin and the
// shape the key colour marks, its buttons' pictures, its captions drawn on
// the faces. A picture that cannot be used leaves the built-in one; what
// went wrong (and a caption drawn smaller) goes to `problems`.
StoredLayout BrandLayout(StoredLayout layout, const TBranding& branding,
                         std::vector<TBranding::Problem>& problems);

}  // namespace app
