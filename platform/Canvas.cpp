#include "platform/Canvas.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <utility>
#include <vector>

namespace platform {

TCanvas::TCanvas(Bitmap& target) : target_(&target) {
  ResetClip();
}

namespace {

// round(v) for the device positions of a scaled canvas: halves go up, so
// that a shape and its neighbour share one edge.
int64_t RoundDevice(double v) {
  return static_cast<int64_t>(std::floor(v + 0.5));
}

}  // namespace

void TCanvas::SetScale(double scale) {
  scale_ = scale == 1.0 || !(scale == scale) ? 1.0 : std::clamp(scale, kMinScale, kMaxScale);
  SetWindowOrg(origin_.x, origin_.y);
  logicalFace_ = deviceFace_ = nullptr;
}

double TCanvas::ScaleFor(double devicePixelRatio) {
  if (!(devicePixelRatio > 0) || std::abs(devicePixelRatio - 1) < 0.01) return 1;
  return std::clamp(devicePixelRatio, kMinScale, kMaxScale);
}

int64_t TCanvas::LogicalPixel(int64_t device, double scale) {
  // The largest p whose left edge round(p * scale) is at or left of the
  // device pixel: near its centre's pixel, put right by the edges' rounding.
  auto p = static_cast<int64_t>(std::floor((static_cast<double>(device) + 0.5) / scale));
  while (RoundDevice(static_cast<double>(p + 1) * scale) <= device) ++p;
  while (p > INT64_MIN / 2 && RoundDevice(static_cast<double>(p) * scale) > device) --p;
  return p;
}

TRect TCanvas::DeviceRectAt(const TRect& logical, double scale) {
  Bitmap none;
  TCanvas mapping(none);
  mapping.SetScale(scale);
  return mapping.DeviceRect(logical);
}

void TCanvas::SetWindowOrg(int x, int y) {
  origin_ = {x, y};
  deviceOriginX_ = RoundDevice(x * scale_);
  deviceOriginY_ = RoundDevice(y * scale_);
}

int64_t TCanvas::DeviceX(int64_t x) const {
  if (!Scaled()) return x - origin_.x;
  return RoundDevice(static_cast<double>(x) * scale_) - deviceOriginX_;
}

int64_t TCanvas::DeviceY(int64_t y) const {
  if (!Scaled()) return y - origin_.y;
  return RoundDevice(static_cast<double>(y) * scale_) - deviceOriginY_;
}

int TCanvas::DevicePenWidth() const {
  const int width = std::max(1, Pen.Width);
  if (!Scaled()) return width;
  return static_cast<int>(std::clamp<int64_t>(RoundDevice(width * scale_), 1, kFarCoordinate));
}

const FontFace& TCanvas::DeviceFace() const {
  const FontFace& logical = Font.Face();
  if (!Scaled()) return logical;
  if (&logical != logicalFace_) {
    // The em at the device size: a cell height asked for at the logical
    // size has become this em already.
    const int64_t ppem = std::max<int64_t>(1, RoundDevice(logical.Ppem() * scale_));
    deviceFace_ = &ResolveFont(
        FontRequest{Font.Name(), -static_cast<int>(ppem), Font.Style(), Font.Charset()});
    logicalFace_ = &logical;
  }
  return *deviceFace_;
}

void TCanvas::ResetClip() {
  clip_ = {0, 0, target_->Width(), target_->Height()};
}

void TCanvas::SetClipRect(const TRect& logical) {
  ResetClip();
  IntersectClipRect(logical);
}

void TCanvas::IntersectClipRect(const TRect& logical) {
  clip_ = Intersect(clip_, ToDevice(logical));
}

TRect TCanvas::ClipRect() const {
  return LogicalClip(0, 0);
}

TRect TCanvas::ToDevice(int64_t left, int64_t top, int64_t right, int64_t bottom) const {
  return ClampedRect(DeviceX(left), DeviceY(top), DeviceX(right), DeviceY(bottom));
}

TRect TCanvas::VisibleLogical() const {
  const int64_t width = std::max(1, Pen.Width);
  return LogicalClip((width - 1) / 2, width - 1 - (width - 1) / 2);
}

TRect TCanvas::LogicalClip(int64_t before, int64_t after) const {
  if (Scaled()) {
    // Every logical pixel that reaches a device pixel of the clip.
    const auto logical = [&](int64_t device, int64_t origin, bool end) {
      const double v = static_cast<double>(device + origin) / scale_;
      return static_cast<int64_t>(end ? std::ceil(v) : std::floor(v));
    };
    return {ClampToInt(logical(clip_.left, deviceOriginX_, false) - after),
            ClampToInt(logical(clip_.top, deviceOriginY_, false) - after),
            ClampToInt(logical(clip_.right, deviceOriginX_, true) + before),
            ClampToInt(logical(clip_.bottom, deviceOriginY_, true) + before)};
  }
  return {ClampToInt(int64_t{clip_.left} + origin_.x - after),
          ClampToInt(int64_t{clip_.top} + origin_.y - after),
          ClampToInt(int64_t{clip_.right} + origin_.x + before),
          ClampToInt(int64_t{clip_.bottom} + origin_.y + before)};
}

BlitState TCanvas::MakeBlitState() const {
  BlitState state;
  state.destTextColor = textColor_;
  state.destBkColor = bkColor_;
  state.brushColor = Brush.Color;
  state.brushPattern = Brush.Pattern;
  state.clip = clip_;
  state.stretchMode = stretchMode_;
  return state;
}

void TCanvas::BrushDeviceRect(const TRect& device) {
  if (Brush.Style == bsClear) return;
  platform::PatBlt(*target_, device.left, device.top, device.Width(), device.Height(), PATCOPY,
                   MakeBlitState());
}

void TCanvas::FillDeviceRect(const TRect& device, TColor color) {
  const TRect r = Intersect(device, clip_);
  if (r.IsEmpty()) return;
  const uint32_t raw = target_->RawFromColor(color);
  if (target_->Format() == TPixelFormat::pf32bit)
    return target_->FillRows32(r.left, r.top, r.right, r.bottom, raw);
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x) target_->SetRaw(x, y, raw);
}

// ---- text -----------------------------------------------------------------

TTextMetric TCanvas::GetTextMetrics() const {
  TTextMetric tm = Font.Face().Metrics();
  tm.tmUnderlined = (Font.Style() & fsUnderline) ? 1 : 0;
  tm.tmStruckOut = (Font.Style() & fsStrikeOut) ? 1 : 0;
  return tm;
}

TSize TCanvas::GetTextExtentPoint32(std::string_view text) const {
  const FontFace& face = Font.Face();
  return {face.TextWidth(text), face.Metrics().tmHeight};
}

void TCanvas::TextOutA(int x, int y, std::string_view text) {
  ExtTextOutA(x, y, 0, nullptr, text);
}

void TCanvas::ExtTextOutA(int x, int y, uint32_t options, const TRect* rect,
                          std::string_view text) {
  const FontFace& face = Font.Face();
  const TTextMetric& tm = face.Metrics();
  const int width = face.TextWidth(text);
  if (textAlign_ & TA_UPDATECP) {
    x = penPos_.x;
    y = penPos_.y;
  }
  // Reference point to the cell's left and top, in 64 bits: a text far
  // out must not wrap round into view.
  int64_t left = x;
  if ((textAlign_ & TA_CENTER) == TA_CENTER)
    left = int64_t{x} - width / 2;
  else if (textAlign_ & TA_RIGHT)
    left = int64_t{x} - width;
  int64_t top = y;
  if ((textAlign_ & TA_BASELINE) == TA_BASELINE)
    top = int64_t{y} - tm.tmAscent;
  else if (textAlign_ & TA_BOTTOM)
    top = int64_t{y} - tm.tmHeight;
  if (textAlign_ & TA_UPDATECP) {
    const int64_t next = (textAlign_ & TA_RIGHT) ? left : left + width;
    penPos_.x = ClampToInt(next);
  }

  const TRect savedClip = clip_;
  if (rect && (options & ETO_CLIPPED)) IntersectClipRect(*rect);
  if (rect && (options & ETO_OPAQUE)) FillDeviceRect(ToDevice(*rect), bkColor_);
  const TRect cell = ToDevice(left, top, left + width, top + tm.tmHeight);
  if (bkMode_ == OPAQUE) FillDeviceRect(cell, bkColor_);
  if (Scaled()) {
    ScaledText(face, left, top, text);
    clip_ = savedClip;
    return;
  }

  // Glyphs, underline and strike-out stay within about a line height of
  // the cell; a cell further away than that from the clip draws nothing,
  // and a nearer one has coordinates well inside the int range.
  const int reach = std::max(1, tm.tmHeight);
  const TRect around{clip_.left - reach, clip_.top - reach, clip_.right + reach,
                     clip_.bottom + reach};
  if (!Intersect(cell, around).IsEmpty()) {
    const int baseline = cell.top + tm.tmAscent;
    face.DrawGlyphs(*target_, cell.left, baseline, text, textColor_, clip_);
    if (Font.Style() & fsUnderline) {
      const int lineTop = baseline + face.UnderlineOffset();
      FillDeviceRect({cell.left, lineTop, cell.right, lineTop + face.UnderlineThickness()},
                     textColor_);
    }
    if (Font.Style() & fsStrikeOut) {
      const int lineTop = baseline - face.StrikeoutOffset();
      FillDeviceRect({cell.left, lineTop, cell.right, lineTop + face.StrikeoutThickness()},
                     textColor_);
    }
  }
  clip_ = savedClip;
}

void TCanvas::ScaledText(const FontFace& face, int64_t left, int64_t top, std::string_view text) {
  const FontFace& device = DeviceFace();
  const int64_t baseline = DeviceY(top + face.Metrics().tmAscent);
  const int64_t cellLeft = DeviceX(left), cellRight = DeviceX(left + face.TextWidth(text));
  // Far from the clip nothing of the text can show; near it every device
  // coordinate is well inside the int range.
  const int64_t reach = std::max(1, device.Metrics().tmHeight);
  if (text.empty() || cellRight < int64_t{clip_.left} - reach ||
      cellLeft > int64_t{clip_.right} + reach || baseline < int64_t{clip_.top} - 2 * reach ||
      baseline > int64_t{clip_.bottom} + 2 * reach)
    return;
  // Each character where its logical pen lands, so the text covers what it
  // measures, and selections and neighbours meet it where they should.
  thread_local std::vector<int64_t> pens;
  pens.clear();
  int64_t pen = left;
  for (unsigned char c : text) {
    pens.push_back(DeviceX(pen));
    pen += face.Advance(c);
  }
  const int baselineY = static_cast<int>(baseline);
  device.DrawPlacedGlyphs(*target_, pens.data(), baselineY, text, textColor_, clip_);
  if (Font.Style() & fsUnderline) {
    const int64_t lineTop = baseline + device.UnderlineOffset();
    FillDeviceRect(ClampedRect(cellLeft, lineTop, cellRight, lineTop + device.UnderlineThickness()),
                   textColor_);
  }
  if (Font.Style() & fsStrikeOut) {
    const int64_t lineTop = baseline - device.StrikeoutOffset();
    FillDeviceRect(ClampedRect(cellLeft, lineTop, cellRight, lineTop + device.StrikeoutThickness()),
                   textColor_);
  }
}

void TCanvas::TextOut(int x, int y, std::string_view text) {
  textColor_ = Font.Color();
  if (Brush.Style == bsClear) {
    bkMode_ = TRANSPARENT;
  } else {
    bkMode_ = OPAQUE;
    bkColor_ = Brush.Color;
  }
  const uint32_t saved = textAlign_;
  textAlign_ = textAlign_ & ~TA_UPDATECP;
  ExtTextOutA(x, y, 0, nullptr, text);
  textAlign_ = saved;
  penPos_ = {ClampToInt(int64_t{x} + TextWidth(text)), y};
}

void TCanvas::TextRect(const TRect& rect, int x, int y, std::string_view text) {
  textColor_ = Font.Color();
  uint32_t options = ETO_CLIPPED;
  if (Brush.Style == bsClear) {
    bkMode_ = TRANSPARENT;
  } else {
    bkMode_ = OPAQUE;
    bkColor_ = Brush.Color;
    options |= ETO_OPAQUE;
  }
  ExtTextOutA(x, y, options, &rect, text);
}

// ---- shapes ---------------------------------------------------------------

void TCanvas::FillRect(const TRect& rect) {
  BrushDeviceRect(ToDevice(rect));
}

void TCanvas::FrameRect(const TRect& rect) {
  if (rect.IsEmpty()) return;
  const int64_t l = rect.left, t = rect.top, r = rect.right, b = rect.bottom;
  BrushDeviceRect(ToDevice(l, t, r, t + 1));
  BrushDeviceRect(ToDevice(l, b - 1, r, b));
  BrushDeviceRect(ToDevice(l, t, l + 1, b));
  BrushDeviceRect(ToDevice(r - 1, t, r, b));
}

void TCanvas::Rectangle(int left, int top, int right, int bottom) {
  if (right < left) std::swap(left, right);
  if (bottom < top) std::swap(top, bottom);
  const int64_t l = left, t = top, r = right, b = bottom;
  if (Pen.Style == psClear) {
    // Without a pen the filled area is one pixel smaller, as in GDI.
    BrushDeviceRect(ToDevice(l, t, r - 1, b - 1));
    return;
  }
  BrushDeviceRect(ToDevice(l + 1, t + 1, r - 1, b - 1));
  // The outline as a closed polyline; it leaves out its last point, the
  // corner already drawn.
  if (Scaled()) {
    const TPoint corners[] = {{left, top},
                              {ClampToInt(r - 1), top},
                              {ClampToInt(r - 1), ClampToInt(b - 1)},
                              {left, ClampToInt(b - 1)},
                              {left, top}};
    Polyline(corners);
    return;
  }
  const int64_t ox = origin_.x, oy = origin_.y;
  penStep_ = 0;
  DrawDeviceLine(l - ox, t - oy, r - 1 - ox, t - oy);
  DrawDeviceLine(r - 1 - ox, t - oy, r - 1 - ox, b - 1 - oy);
  DrawDeviceLine(r - 1 - ox, b - 1 - oy, l - ox, b - 1 - oy);
  DrawDeviceLine(l - ox, b - 1 - oy, l - ox, t - oy);
}

void TCanvas::Ellipse(int left, int top, int right, int bottom) {
  if (right < left) std::swap(left, right);
  if (bottom < top) std::swap(top, bottom);
  if (right == left || bottom == top) return;  // no pixel inside
  if (Pen.Style == psClear) {
    --right;
    --bottom;
  }
  if (Scaled()) return ScaledEllipse(left, top, right, bottom);
  // Only the rows the pen can reach in the clip rectangle, and one more on
  // each side to tell the edge pixels.
  const TRect visible = VisibleLogical();
  const int firstRow = visible.top == INT32_MIN ? visible.top : visible.top - 1;
  const int endRow = visible.bottom == INT32_MAX ? visible.bottom : visible.bottom + 1;
  const Region shape = Region::Ellipse({left, top, right, bottom}, firstRow, endRow);
  if (Brush.Style != bsClear) FillRgn(shape, Brush.Color);
  if (Pen.Style == psClear) return;
  const uint32_t raw = target_->RawFromColor(Pen.Color);
  for (const TRect& r : shape.Rects())
    for (int y = std::max(r.top, visible.top); y < std::min(r.bottom, visible.bottom); ++y)
      for (int x = std::max(r.left, visible.left); x < std::min(r.right, visible.right); ++x) {
        const bool edge = !shape.Contains(x - 1, y) || !shape.Contains(x + 1, y) ||
                          !shape.Contains(x, y - 1) || !shape.Contains(x, y + 1);
        if (edge) PlotPen(x - origin_.x, y - origin_.y, raw);
      }
}

void TCanvas::Polygon(std::span<const TPoint> points) {
  if (points.size() < 2) return;
  if (Brush.Style != bsClear && Scaled()) {
    ScaledPolygonFill(points);
  } else if (Brush.Style != bsClear) {
    const TRect visible = VisibleLogical();
    FillRgn(Region::Polygon(points, ALTERNATE, visible.top, visible.bottom), Brush.Color);
  }
  std::vector<TPoint> closed(points.begin(), points.end());
  closed.push_back(points.front());
  Polyline(closed);
}

void TCanvas::Polyline(std::span<const TPoint> points) {
  if (points.empty()) return;
  penStep_ = 0;
  for (size_t i = 1; i < points.size(); ++i) DrawLineDevice(points[i - 1], points[i]);
}

void TCanvas::LineTo(int x, int y) {
  penStep_ = 0;
  DrawLineDevice(penPos_, {x, y});
  penPos_ = {x, y};
}

void TCanvas::ScaledEllipse(int left, int top, int right, int bottom) {
  // The same shape made at the device size, inside the device rectangle.
  const TRect device = ToDevice(left, top, right, bottom);
  if (device.IsEmpty()) return;
  const int firstRow = clip_.top - 1, endRow = clip_.bottom + 1;
  const Region shape = Region::Ellipse(device, firstRow, endRow);
  if (Brush.Style != bsClear)
    for (const TRect& r : shape.Rects()) FillDeviceRect(r, Brush.Color);
  if (Pen.Style == psClear) return;
  // The outline: the shape's pixels within a pen's width of its edge.
  const int width = DevicePenWidth();
  const uint32_t raw = target_->RawFromColor(Pen.Color);
  for (const TRect& r : shape.Rects())
    for (int y = std::max(r.top, clip_.top); y < std::min(r.bottom, clip_.bottom); ++y)
      for (int x = std::max(r.left, clip_.left); x < std::min(r.right, clip_.right); ++x) {
        bool edge = false;
        for (int d = 1; d <= width && !edge; ++d)
          edge = !shape.Contains(x - d, y) || !shape.Contains(x + d, y) ||
                 !shape.Contains(x, y - d) || !shape.Contains(x, y + d);
        if (edge) target_->SetRaw(x, y, raw);
      }
}

void TCanvas::ScaledPolygonFill(std::span<const TPoint> points) {
  std::vector<TPoint> device;
  device.reserve(points.size());
  for (const TPoint& p : points)
    device.push_back({static_cast<int>(std::clamp(DeviceX(p.x), -kFarCoordinate, kFarCoordinate)),
                      static_cast<int>(std::clamp(DeviceY(p.y), -kFarCoordinate, kFarCoordinate))});
  const Region shape = Region::Polygon(device, ALTERNATE, clip_.top, clip_.bottom);
  for (const TRect& r : shape.Rects()) FillDeviceRect(r, Brush.Color);
}

void TCanvas::PlotPen(int deviceX, int deviceY, uint32_t raw) {
  const int64_t width = DevicePenWidth();
  const int64_t x0 = int64_t{deviceX} - (width - 1) / 2, y0 = int64_t{deviceY} - (width - 1) / 2;
  const int left = static_cast<int>(std::max<int64_t>(x0, clip_.left));
  const int right = static_cast<int>(std::min<int64_t>(x0 + width, clip_.right));
  const int top = static_cast<int>(std::max<int64_t>(y0, clip_.top));
  const int bottom = static_cast<int>(std::min<int64_t>(y0 + width, clip_.bottom));
  for (int y = top; y < bottom; ++y)
    for (int x = left; x < right; ++x) target_->SetRaw(x, y, raw);
}

namespace {

// A line stepped the Bresenham way: every step moves one pixel along the
// major axis, and the minor axis follows by the rounded slope. Position k
// is computed directly, so a line can start drawing where it enters the
// clip rectangle instead of walking there; the products need 128 bits for
// lines across the whole int range.
struct LineSteps {
  int64_t major = 0;  // |extent| along the major axis: the number of steps
  int64_t minor = 0;
  bool xMajor = true;

  // How far the minor axis has moved after k steps (0 <= k <= major).
  int64_t MinorAt(int64_t k) const {
    if (major == 0) return 0;
    // Unsigned: every term is non-negative, and the sanitizers' checked
    // signed 128-bit multiply needs a runtime helper that libgcc lacks.
    using Wide = unsigned __int128;
    const Wide numerator = 2 * static_cast<Wide>(minor) * static_cast<Wide>(k) + major;
    return static_cast<int64_t>(numerator / (2 * static_cast<Wide>(major)));
  }
  int64_t XMoved(int64_t k) const { return xMajor ? k : MinorAt(k); }
  int64_t YMoved(int64_t k) const { return xMajor ? MinorAt(k) : k; }
};

// The steps k in [0, count) whose moved distance, which never shrinks as k
// grows, lies in [low, high]: [first, last), empty when first >= last.
template <typename Moved>
std::pair<int64_t, int64_t> StepsWithin(int64_t count, int64_t low, int64_t high, Moved moved) {
  const auto firstAtLeast = [&](int64_t value) {
    int64_t lo = 0, hi = count;  // the answer lies in [lo, hi]
    while (lo < hi) {
      const int64_t mid = lo + (hi - lo) / 2;
      if (moved(mid) >= value)
        hi = mid;
      else
        lo = mid + 1;
    }
    return lo;
  };
  if (high < low) return {0, 0};
  return {firstAtLeast(low), high == INT64_MAX ? count : firstAtLeast(high + 1)};
}

}  // namespace

bool TCanvas::FillAxisLine(TPoint from, TPoint to) {
  if (Pen.Style != psSolid && Pen.Style != psInsideFrame) return false;
  if (from.x != to.x && from.y != to.y) return false;
  if (from.x == to.x && from.y == to.y) return true;  // no point is drawn
  // The pixels the logical line covers, its last one left out, with the
  // pen's square around each, filled at their device edges.
  const int64_t width = std::max(1, Pen.Width);
  const int64_t before = (width - 1) / 2, after = width - 1 - before;
  int64_t l = from.x, r = to.x, t = from.y, b = to.y;
  if (from.y == to.y) {
    if (l < r)
      --r;
    else
      ++r;
  } else {
    if (t < b)
      --b;
    else
      ++b;
  }
  if (r < l) std::swap(l, r);
  if (b < t) std::swap(t, b);
  FillDeviceRect(ToDevice(l - before, t - before, r + after + 1, b + after + 1), Pen.Color);
  return true;
}

void TCanvas::DrawLineDevice(TPoint from, TPoint to) {
  if (Scaled()) {
    if (FillAxisLine(from, to)) return;
    DrawDeviceLine(DeviceX(from.x), DeviceY(from.y), DeviceX(to.x), DeviceY(to.y));
    return;
  }
  DrawDeviceLine(int64_t{from.x} - origin_.x, int64_t{from.y} - origin_.y,
                 int64_t{to.x} - origin_.x, int64_t{to.y} - origin_.y);
}

void TCanvas::DrawDeviceLine(int64_t x0, int64_t y0, int64_t x1, int64_t y1) {
  if (Pen.Style == psClear) return;
  const uint32_t raw = target_->RawFromColor(Pen.Color);
  const int64_t dx = x1 > x0 ? x1 - x0 : x0 - x1, dy = y1 > y0 ? y1 - y0 : y0 - y1;
  const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
  LineSteps line;
  line.xMajor = dx >= dy;
  line.major = line.xMajor ? dx : dy;
  line.minor = line.xMajor ? dy : dx;
  const int64_t steps = line.major;  // the last point is not drawn

  // Cosmetic dash patterns, in pixels on and off.
  static const std::vector<int> kDash = {18, 6}, kDot = {3, 3}, kDashDot = {9, 6, 3, 6},
                                kDashDotDot = {9, 3, 3, 3, 3, 3};
  const std::vector<int>* pattern = Pen.Style == psDash         ? &kDash
                                    : Pen.Style == psDot        ? &kDot
                                    : Pen.Style == psDashDot    ? &kDashDot
                                    : Pen.Style == psDashDotDot ? &kDashDotDot
                                                                : nullptr;
  // At a screen's scale the dashes keep their logical lengths.
  std::vector<int> scaledPattern;
  if (pattern && Scaled()) {
    for (int n : *pattern)
      scaledPattern.push_back(static_cast<int>(std::max<int64_t>(1, RoundDevice(n * scale_))));
    pattern = &scaledPattern;
  }
  int period = 0;
  if (pattern)
    for (int n : *pattern) period += n;

  // Only the steps whose pen square can touch the clip rectangle are drawn:
  // the square around (x, y) reaches from x - before to x + after.
  const int64_t width = DevicePenWidth();
  const int64_t before = (width - 1) / 2, after = width - 1 - before;
  const auto within = [&](int64_t start, int sign, int64_t low, int64_t high, auto moved) {
    // Positions start + sign * moved(k) in [low, high].
    return sign > 0 ? StepsWithin(steps, low - start, high - start, moved)
                    : StepsWithin(steps, start - high, start - low, moved);
  };
  std::pair<int64_t, int64_t> range{0, 0};
  if (!clip_.IsEmpty()) {
    const auto xs = within(x0, sx, clip_.left - after, clip_.right - 1 + before,
                           [&](int64_t k) { return line.XMoved(k); });
    const auto ys = within(y0, sy, clip_.top - after, clip_.bottom - 1 + before,
                           [&](int64_t k) { return line.YMoved(k); });
    range = {std::max(xs.first, ys.first), std::min(xs.second, ys.second)};
  }
  for (int64_t k = range.first; k < range.second; ++k) {
    bool on = true;
    if (pattern) {
      int phase = static_cast<int>((penStep_ + k) % period), i = 0;
      while (phase >= (*pattern)[i]) phase -= (*pattern)[i++];
      on = i % 2 == 0;
    }
    if (on)
      PlotPen(static_cast<int>(x0 + sx * line.XMoved(k)),
              static_cast<int>(y0 + sy * line.YMoved(k)), raw);
  }
  penStep_ += steps;
}

namespace {

// A device coordinate in the int range, or nothing: beyond it no pixel of a
// bitmap can be reached from there by an int extent.
std::optional<int> DeviceInt(int64_t value) {
  if (value < INT32_MIN || value > INT32_MAX) return std::nullopt;
  return static_cast<int>(value);
}

}  // namespace

TColor TCanvas::GetPixel(int x, int y) const {
  const auto dx = DeviceInt(DeviceX(x)), dy = DeviceInt(DeviceY(y));
  if (!dx || !dy) return 0xFFFFFFFF;  // outside, as GetPixel says
  return target_->GetPixel(*dx, *dy);
}

void TCanvas::SetPixel(int x, int y, TColor color) {
  if (Scaled()) return FillDeviceRect(ToDevice(x, y, int64_t{x} + 1, int64_t{y} + 1), color);
  const auto dx = DeviceInt(int64_t{x} - origin_.x), dy = DeviceInt(int64_t{y} - origin_.y);
  if (dx && dy && clip_.Contains(*dx, *dy)) target_->SetPixel(*dx, *dy, color);
}

void TCanvas::FillRgn(const Region& region, TColor color) {
  for (const TRect& r : region.Rects()) FillDeviceRect(ToDevice(r), color);
}

// ---- blits ----------------------------------------------------------------

void TCanvas::BitBlt(int x, int y, int width, int height, const TCanvas& source, int sx, int sy,
                     uint32_t rop) {
  BlitState state = MakeBlitState();
  state.sourceBkColor = source.bkColor_;
  if (Scaled() || source.Scaled()) {
    // The source's device rectangle onto this one's: pixel for pixel where
    // the two have the same size, stretched where rounding made them differ.
    const int64_t sw = int64_t{sx} + width, sh = int64_t{sy} + height;
    const TRect from = source.ToDevice(sx, sy, sw, sh);
    if (from.IsEmpty() && RopUsesSource(rop)) return;
    const int64_t left = DeviceX(x), top = DeviceY(y);
    const int64_t right = DeviceX(int64_t{x} + width), bottom = DeviceY(int64_t{y} + height);
    const auto dx = DeviceInt(left), dy = DeviceInt(top);
    if (!dx || !dy || right - left > INT32_MAX || bottom - top > INT32_MAX) return;
    state.stretchMode = COLORONCOLOR;
    platform::StretchBlt(*target_, *dx, *dy, static_cast<int>(right - left),
                         static_cast<int>(bottom - top), *source.target_, from.left, from.top,
                         from.Width(), from.Height(), rop, state);
    return;
  }
  const auto dx = DeviceInt(int64_t{x} - origin_.x), dy = DeviceInt(int64_t{y} - origin_.y);
  auto fromX = DeviceInt(int64_t{sx} - source.origin_.x);
  auto fromY = DeviceInt(int64_t{sy} - source.origin_.y);
  if (!dx || !dy) return;
  if (!fromX || !fromY) {
    if (RopUsesSource(rop)) return;  // no source pixel lies that far out
    fromX = fromY = 0;
  }
  platform::BitBlt(*target_, *dx, *dy, width, height, source.target_, *fromX, *fromY, rop, state);
}

void TCanvas::BitBlt(int x, int y, int width, int height, const Bitmap& source, int sx, int sy,
                     uint32_t rop) {
  if (Scaled())
    return ScaledStretch(x, y, width, height, source, sx, sy, width, height, rop, MakeBlitState());
  const auto dx = DeviceInt(int64_t{x} - origin_.x), dy = DeviceInt(int64_t{y} - origin_.y);
  if (!dx || !dy) return;
  platform::BitBlt(*target_, *dx, *dy, width, height, &source, sx, sy, rop, MakeBlitState());
}

void TCanvas::StretchBlt(int x, int y, int width, int height, const Bitmap& source, int sx, int sy,
                         int sw, int sh, uint32_t rop) {
  if (Scaled())
    return ScaledStretch(x, y, width, height, source, sx, sy, sw, sh, rop, MakeBlitState());
  const auto dx = DeviceInt(int64_t{x} - origin_.x), dy = DeviceInt(int64_t{y} - origin_.y);
  // TODO: a mirrored stretch (negative extent) that starts beyond the int
  // range and reaches back into the bitmap is not drawn.
  if (!dx || !dy) return;
  platform::StretchBlt(*target_, *dx, *dy, width, height, source, sx, sy, sw, sh, rop,
                       MakeBlitState());
}

void TCanvas::ScaledStretch(int64_t x, int64_t y, int64_t width, int64_t height,
                            const Bitmap& source, int sx, int sy, int sw, int sh, uint32_t rop,
                            const BlitState& state) {
  const int64_t left = DeviceX(x), top = DeviceY(y);
  const int64_t right = DeviceX(x + width), bottom = DeviceY(y + height);
  const bool plainCopy = (rop & 0x00FF0000) == (SRCCOPY & 0x00FF0000) && width > 0 && height > 0 &&
                         sw > 0 && sh > 0 && source.Format() != TPixelFormat::pf1bit;
  if (plainCopy) {
    SmoothStretch(*target_, left, top, right - left, bottom - top, source, sx, sy, sw, sh, state);
    return;
  }
  // Raster operations combine a picture with its mask pixel by pixel: both
  // must land on the same device pixels, which the nearest pixel keeps.
  const auto dx = DeviceInt(left), dy = DeviceInt(top);
  if (!dx || !dy || right - left > INT32_MAX || right - left < INT32_MIN ||
      bottom - top > INT32_MAX || bottom - top < INT32_MIN)
    return;
  BlitState nearest = state;
  if (nearest.stretchMode == HALFTONE) nearest.stretchMode = COLORONCOLOR;
  platform::StretchBlt(*target_, *dx, *dy, static_cast<int>(right - left),
                       static_cast<int>(bottom - top), source, sx, sy, sw, sh, rop, nearest);
}

void TCanvas::PatBlt(int x, int y, int width, int height, uint32_t rop) {
  // Extents may be negative here, so a start beyond the int range can still
  // reach into the bitmap: the rectangle is made in 64 bits and cut.
  int64_t l = DeviceX(x), t = DeviceY(y), r = DeviceX(int64_t{x} + width),
          b = DeviceY(int64_t{y} + height);
  if (r < l) std::swap(l, r);
  if (b < t) std::swap(t, b);
  const TRect device = ClampedRect(l, t, r, b);
  platform::PatBlt(*target_, device.left, device.top, device.Width(), device.Height(), rop,
                   MakeBlitState());
}

void TCanvas::DrawFocusRect(const TRect& rect) {
  if (rect.right <= rect.left || rect.bottom <= rect.top) return;
  // At the device's pixels: on a scaled canvas the mark stays one device
  // pixel fine. Only the part of each edge inside the clip is visited,
  // however far the rectangle reaches.
  const int64_t left = DeviceX(rect.left), top = DeviceY(rect.top);
  const int64_t right = std::max(left + 1, DeviceX(rect.right));
  const int64_t bottom = std::max(top + 1, DeviceY(rect.bottom));
  const uint32_t mask = target_->Format() == TPixelFormat::pf32bit  ? 0x00FFFFFF
                        : target_->Format() == TPixelFormat::pf8bit ? 0xFF
                                                                    : 1;
  const auto invert = [&](int64_t x, int64_t y) {
    if ((x - left + y - top) % 2 == 0) {
      const int px = static_cast<int>(x), py = static_cast<int>(y);
      target_->SetRaw(px, py, ~target_->GetRaw(px, py) & mask);
    }
  };
  const auto row = [&](int64_t y) {
    if (y < clip_.top || y >= clip_.bottom) return;
    for (int64_t x = std::max<int64_t>(left, clip_.left),
                 end = std::min<int64_t>(right, clip_.right);
         x < end; ++x)
      invert(x, y);
  };
  const auto column = [&](int64_t x) {
    if (x < clip_.left || x >= clip_.right) return;
    for (int64_t y = std::max<int64_t>(top + 1, clip_.top),
                 end = std::min<int64_t>(bottom - 1, clip_.bottom);
         y < end; ++y)
      invert(x, y);
  };
  row(top);
  if (bottom - 1 > top) row(bottom - 1);
  column(left);
  if (right - 1 > left) column(right - 1);
}

void TCanvas::StretchMasked(const TRect& rect, const Bitmap& picture, const Bitmap& mask) {
  if (rect.right <= rect.left || rect.bottom <= rect.top) return;
  const int64_t left = DeviceX(rect.left), top = DeviceY(rect.top);
  SmoothStretch(*target_, left, top, DeviceX(rect.right) - left, DeviceY(rect.bottom) - top,
                picture, 0, 0, picture.Width(), picture.Height(), MakeBlitState(), &mask);
}

void TCanvas::Draw(int x, int y, const Bitmap& picture) {
  BitBlt(x, y, picture.Width(), picture.Height(), picture, 0, 0, SRCCOPY);
}

void TCanvas::StretchDraw(const TRect& rect, const Bitmap& picture) {
  StretchBlt(rect.left, rect.top, rect.Width(), rect.Height(), picture, 0, 0, picture.Width(),
             picture.Height(), SRCCOPY);
}

}  // namespace platform
