#pragma once

#include <optional>

#include "platform/Bitmap.h"
#include "platform/Geometry.h"
#include "platform/Region.h"

namespace platform {

// A stored picture (a window's skin, a button face) at a screen's scale, in
// device pixels. At whole factors each pixel becomes a square of equal
// pixels: the pictures are drawn for their own pixels, hard edges and
// smoothed captions alike, and a smoothed enlargement would only blur them,
// while equal squares keep the window's shape edge on whole device pixels.
// At fractional factors equal squares cannot be had (pixels would alternate
// between one and two device pixels, jagging every caption), so the picture
// is scaled smoothly; where a device pixel's neighbours lie outside `shape`
// (given in the picture's coordinates plus `shapeOffset`) it keeps its
// nearest pixel, so no colour from outside the window bleeds in at its edge.
Bitmap ScalePicture(const Bitmap& picture, double scale, const std::optional<Region>& shape = {},
                    TPoint shapeOffset = {});

}  // namespace platform
