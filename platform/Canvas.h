#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "platform/Bitmap.h"
#include "platform/Color.h"
#include "platform/Geometry.h"
#include "platform/Raster.h"
#include "platform/Region.h"
#include "platform/TFont.h"

namespace platform {

enum TBkMode : int { TRANSPARENT = 1, OPAQUE = 2 };

// SetTextAlign flags.
constexpr uint32_t TA_NOUPDATECP = 0;
constexpr uint32_t TA_UPDATECP = 1;
constexpr uint32_t TA_LEFT = 0;
constexpr uint32_t TA_RIGHT = 2;
constexpr uint32_t TA_CENTER = 6;
constexpr uint32_t TA_TOP = 0;
constexpr uint32_t TA_BOTTOM = 8;
constexpr uint32_t TA_BASELINE = 24;

// ExtTextOut options.
constexpr uint32_t ETO_OPAQUE = 2;
constexpr uint32_t ETO_CLIPPED = 4;

enum TPenStyle { psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear, psInsideFrame };
enum TBrushStyle { bsSolid, bsClear };

struct TPen {
  TColor Color = clBlack;
  int Width = 1;
  TPenStyle Style = psSolid;
};

struct TBrush {
  TColor Color = clWhite;
  TBrushStyle Style = bsSolid;
  // A pattern brush: the bitmap tiled from the device origin.
  const Bitmap* Pattern = nullptr;
};

// A device context over a bitmap. Coordinates given to it are logical:
// device = logical - window origin. The clip rectangle is kept in device
// coordinates, so moving the origin afterwards does not move it.
//
// A canvas for a screen with a scale factor (SetScale) keeps the same
// logical coordinates and paints at the screen's own pixels: a logical edge
// x lands on device pixel round(x * scale) - round(origin * scale), so shapes
// that touch in logical pixels still touch; text is drawn with each font at
// the device size, every character at its logical advance; pictures are
// scaled smoothly from their own pixels where they are copied, and masked
// copies keep their pixels' exact sharing.
class TCanvas {
 public:
  explicit TCanvas(Bitmap& target);

  // Device pixels per logical pixel; 1, the default, is exactly a device
  // context. Other factors are cut to [kMinScale, kMaxScale].
  static constexpr double kMinScale = 0.25;
  static constexpr double kMaxScale = 8;
  void SetScale(double scale);
  // The scale a canvas takes for a screen's device pixel ratio: 1 for
  // ratios within a hundredth of it, which the window system rounds.
  static double ScaleFor(double devicePixelRatio);
  // The logical pixel a device pixel belongs to at a scale: the one whose
  // edges, rounded as the canvas (and the window system's shapes) round
  // them, hold it.
  static int64_t LogicalPixel(int64_t device, double scale);
  double Scale() const { return scale_; }

  Bitmap& Target() { return *target_; }
  const Bitmap& Target() const { return *target_; }

  TFont Font;
  TPen Pen;
  TBrush Brush;

  // GDI state.
  void SetTextColor(TColor color) { textColor_ = color; }
  TColor GetTextColor() const { return textColor_; }
  void SetBkColor(TColor color) { bkColor_ = color; }
  TColor GetBkColor() const { return bkColor_; }
  void SetBkMode(TBkMode mode) { bkMode_ = mode; }
  TBkMode GetBkMode() const { return bkMode_; }
  void SetTextAlign(uint32_t align) { textAlign_ = align; }
  uint32_t GetTextAlign() const { return textAlign_; }
  void SetStretchBltMode(TStretchMode mode) { stretchMode_ = mode; }
  void SetWindowOrg(int x, int y);
  TPoint GetWindowOrg() const { return origin_; }
  // Clip to a logical rectangle (intersected with the bitmap); ResetClip
  // clips to the bitmap only.
  void SetClipRect(const TRect& logical);
  void IntersectClipRect(const TRect& logical);
  void ResetClip();
  TRect ClipRect() const;  // logical
  // The device pixels a logical rectangle covers (cut to kFarCoordinate).
  TRect DeviceRect(const TRect& logical) const { return ToDevice(logical); }
  // The same on a canvas of that scale whose origin is 0: where the
  // rectangle lands on the screen.
  static TRect DeviceRectAt(const TRect& logical, double scale);

  // Text, with the selected font.
  TTextMetric GetTextMetrics() const;
  TSize GetTextExtentPoint32(std::string_view text) const;
  int TextWidth(std::string_view text) const { return GetTextExtentPoint32(text).cx; }
  int TextHeight(std::string_view text) const { return GetTextExtentPoint32(text).cy; }
  // GDI text output: DC text colour, background mode and colour, alignment.
  void TextOutA(int x, int y, std::string_view text);
  void ExtTextOutA(int x, int y, uint32_t options, const TRect* rect, std::string_view text);
  // Framework text output: the font's colour; an opaque background in the
  // brush colour unless the brush is clear.
  void TextOut(int x, int y, std::string_view text);
  void TextRect(const TRect& rect, int x, int y, std::string_view text);

  // Shapes: the pen draws outlines, the brush fills.
  void FillRect(const TRect& rect);
  void FrameRect(const TRect& rect);
  // The window system's focus mark: every other pixel of the rectangle's
  // edge inverted, so that a second call takes it away.
  void DrawFocusRect(const TRect& rect);
  void Rectangle(int left, int top, int right, int bottom);
  void Ellipse(int left, int top, int right, int bottom);
  void Polygon(std::span<const TPoint> points);
  void Polyline(std::span<const TPoint> points);
  void MoveTo(int x, int y) { penPos_ = {x, y}; }
  // A line to (x, y), the last point not drawn.
  void LineTo(int x, int y);
  TPoint PenPos() const { return penPos_; }
  TColor GetPixel(int x, int y) const;
  void SetPixel(int x, int y, TColor color);
  void FillRgn(const Region& region, TColor color);

  // Blits. A canvas source lends its origin and background colour.
  void BitBlt(int x, int y, int width, int height, const TCanvas& source, int sx, int sy,
              uint32_t rop);
  void BitBlt(int x, int y, int width, int height, const Bitmap& source, int sx, int sy,
              uint32_t rop);
  void StretchBlt(int x, int y, int width, int height, const Bitmap& source, int sx, int sy, int sw,
                  int sh, uint32_t rop);
  void PatBlt(int x, int y, int width, int height, uint32_t rop);
  // A picture with a 1-bit mask of its size (set bits transparent) over
  // the logical rectangle, scaled smoothly, its edges too: what a scaled
  // canvas draws for the mask blit and paint blit a device context takes.
  void StretchMasked(const TRect& rect, const Bitmap& picture, const Bitmap& mask);
  void Draw(int x, int y, const Bitmap& picture);
  void StretchDraw(const TRect& rect, const Bitmap& picture);

 private:
  bool Scaled() const { return scale_ != 1.0; }
  // A logical coordinate's device position, in 64 bits and not cut.
  int64_t DeviceX(int64_t x) const;
  int64_t DeviceY(int64_t y) const;
  // The pen's width in device pixels.
  int DevicePenWidth() const;
  // The selected font at the device size (the font itself at scale 1).
  const FontFace& DeviceFace() const;
  void ScaledText(const FontFace& face, int64_t left, int64_t top, std::string_view text);
  void ScaledEllipse(int left, int top, int right, int bottom);
  void ScaledPolygonFill(std::span<const TPoint> points);
  // A solid line along an axis as the logical pixels its pen squares cover.
  bool FillAxisLine(TPoint from, TPoint to);
  // Copies or stretches the source rectangle onto the device rectangle of
  // the logical one: smoothly for a plain copy of a colour picture, pixel
  // for pixel (nearest) for the raster operations that combine pixels.
  void ScaledStretch(int64_t x, int64_t y, int64_t width, int64_t height, const Bitmap& source,
                     int sx, int sy, int sw, int sh, uint32_t rop, const BlitState& state);
  BlitState MakeBlitState() const;
  // A logical rectangle in device pixels, computed in 64 bits and cut to
  // kFarCoordinate: what it covers of the bitmap is unchanged.
  TRect ToDevice(int64_t left, int64_t top, int64_t right, int64_t bottom) const;
  TRect ToDevice(const TRect& logical) const {
    return ToDevice(logical.left, logical.top, logical.right, logical.bottom);
  }
  // The logical rows and columns whose pen square can reach the clip
  // rectangle (the pen's width around them).
  TRect VisibleLogical() const;
  // The clip rectangle in logical coordinates, widened by `before` on its
  // right and bottom and by `after` on its left and top.
  TRect LogicalClip(int64_t before, int64_t after) const;
  void FillDeviceRect(const TRect& device, TColor color);
  void BrushDeviceRect(const TRect& device);
  void PlotPen(int deviceX, int deviceY, uint32_t raw);
  void DrawLineDevice(TPoint from, TPoint to);
  void DrawDeviceLine(int64_t x0, int64_t y0, int64_t x1, int64_t y1);

  Bitmap* target_;
  TColor textColor_ = clBlack;
  TColor bkColor_ = clWhite;
  TBkMode bkMode_ = OPAQUE;
  uint32_t textAlign_ = TA_TOP | TA_LEFT;
  TStretchMode stretchMode_ = BLACKONWHITE;
  TPoint origin_;
  double scale_ = 1;
  int64_t deviceOriginX_ = 0, deviceOriginY_ = 0;  // the origin in device pixels
  mutable const FontFace* logicalFace_ = nullptr;  // DeviceFace's last answer, and for what
  mutable const FontFace* deviceFace_ = nullptr;
  TRect clip_;  // device
  TPoint penPos_;
  int64_t penStep_ = 0;  // position in the dash pattern along a polyline
};

}  // namespace platform
