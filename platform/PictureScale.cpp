#include "platform/PictureScale.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/Canvas.h"
#include "platform/Raster.h"

namespace platform {

Bitmap ScalePicture(const Bitmap& picture, double scale, const std::optional<Region>& shape,
                    TPoint shapeOffset) {
  if (picture.Empty() || scale == 1) return picture;
  // The device size as a canvas at this scale covers the picture.
  const TRect device = TCanvas::DeviceRectAt({0, 0, picture.Width(), picture.Height()}, scale);
  if (!Bitmap::SizeIsAllowed(device.Width(), device.Height())) return picture;
  Bitmap scaled(device.Width(), device.Height(), TPixelFormat::pf32bit, TNoFill{});
  const double factor = std::clamp(scale, TCanvas::kMinScale, TCanvas::kMaxScale);
  const bool whole = factor == std::floor(factor);
  // The picture pixel a device pixel belongs to, as the canvas and the
  // window's shape round its edges.
  const auto nearest = [&](int device, int size) {
    const int64_t p = TCanvas::LogicalPixel(device, factor);
    return static_cast<int>(std::clamp<int64_t>(p, 0, size - 1));
  };
  if (whole) {
    for (int y = 0; y < scaled.Height(); ++y) {
      uint32_t* row = scaled.Row32(y);
      const int py = nearest(y, picture.Height());
      for (int x = 0; x < scaled.Width(); ++x)
        row[x] = ColorToRaw32(picture.GetPixel(nearest(x, picture.Width()), py));
    }
    return scaled;
  }
  SmoothStretch(scaled, 0, 0, scaled.Width(), scaled.Height(), picture, 0, 0, picture.Width(),
                picture.Height(), BlitState{});
  if (!shape) return scaled;
  // The smoothing repeats the picture's edge pixels past it, as here.
  const auto inside = [&](int px, int py) {
    px = std::clamp(px, 0, picture.Width() - 1);
    py = std::clamp(py, 0, picture.Height() - 1);
    return shape->Contains(px + shapeOffset.x, py + shapeOffset.y);
  };
  for (int y = 0; y < scaled.Height(); ++y) {
    // The two picture rows a smoothed device pixel mixes.
    const double v = (y + 0.5) / factor - 0.5;
    const auto top = static_cast<int>(std::floor(v));
    uint32_t* row = scaled.Row32(y);
    for (int x = 0; x < scaled.Width(); ++x) {
      const double u = (x + 0.5) / factor - 0.5;
      const auto left = static_cast<int>(std::floor(u));
      if (inside(left, top) && inside(left + 1, top) && inside(left, top + 1) &&
          inside(left + 1, top + 1))
        continue;
      row[x] =
          ColorToRaw32(picture.GetPixel(nearest(x, picture.Width()), nearest(y, picture.Height())));
    }
  }
  return scaled;
}

}  // namespace platform
