#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/Canvas.h"
#include "platform/PictureScale.h"
#include "platform/Raster.h"

namespace {

using namespace platform;

int64_t DevicePixel(int64_t logical, double scale) {
  return static_cast<int64_t>(std::floor(static_cast<double>(logical) * scale + 0.5));
}

// Shapes that meet in logical pixels meet in device pixels, at every scale
// and wherever the origin lies: no column is left out or painted twice.
TEST(ScaledCanvas, NeighboursMeetAtEveryScale) {
  for (const double scale : {1.0, 1.25, 1.5, 1.75, 2.0, 3.0}) {
    SCOPED_TRACE(scale);
    Bitmap bitmap(100, 4);
    bitmap.Fill(clWhite);
    TCanvas canvas(bitmap);
    canvas.SetScale(scale);
    canvas.SetWindowOrg(3, 0);
    const int edges[] = {3, 10, 17, 23, 30};
    const TColor colours[] = {clRed, clLime, clBlue, clBlack};
    for (int i = 0; i < 4; ++i) {
      canvas.Brush.Color = colours[i];
      canvas.FillRect({edges[i], 0, edges[i + 1], 1});
    }
    const int64_t origin = DevicePixel(3, scale);
    for (int i = 0; i < 4; ++i)
      for (int64_t x = DevicePixel(edges[i], scale); x < DevicePixel(edges[i + 1], scale); ++x)
        ASSERT_EQ(bitmap.GetPixel(static_cast<int>(x - origin), 0), colours[i]) << x;
    EXPECT_EQ(bitmap.GetPixel(static_cast<int>(DevicePixel(30, scale) - origin), 0), clWhite);
    // Each device pixel belongs to the logical pixel whose edges hold it.
    for (int64_t d = -20; d < 40; ++d) {
      const int64_t p = TCanvas::LogicalPixel(d, scale);
      EXPECT_TRUE(DevicePixel(p, scale) <= d && d < DevicePixel(p + 1, scale)) << d;
    }
  }
}

// Text is drawn with the font at the device size, each character where its
// logical pen lands: what the layout measured is what is covered.
TEST(ScaledCanvas, TextKeepsItsLogicalAdvancesAtTheDeviceSize) {
  for (const double scale : {1.5, 2.0}) {
    SCOPED_TRACE(scale);
    Bitmap bitmap(120, 60);
    bitmap.Fill(clWhite);
    TCanvas canvas(bitmap);
    canvas.SetScale(scale);
    canvas.Font.SetName(std::string(kTestFontName));
    canvas.Font.SetHeight(-16);  // advances of 8, ascent 13
    canvas.Brush.Style = bsClear;
    canvas.TextOut(1, 0, "ab");
    // The test face's boxes are one pixel narrower than its advance at the
    // device em, and stand on the scaled baseline.
    const int deviceAdvance = static_cast<int>(DevicePixel(16, scale)) / 2;
    const int row = static_cast<int>(DevicePixel(13, scale)) - 1;
    for (const int pen : {1, 9}) {
      const int left = static_cast<int>(DevicePixel(pen, scale));
      EXPECT_EQ(bitmap.GetPixel(left - 1, row), clWhite) << pen;
      EXPECT_EQ(bitmap.GetPixel(left, row), clBlack) << pen;
      EXPECT_EQ(bitmap.GetPixel(left + deviceAdvance - 2, row), clBlack) << pen;
    }
    EXPECT_EQ(bitmap.GetPixel(static_cast<int>(DevicePixel(17, scale)), row), clWhite);
  }
}

// A copied picture is scaled smoothly from its own pixels; one combined
// with a mask by a raster operation keeps each pixel whole, so the mask and
// the picture land on the same device pixels.
TEST(ScaledCanvas, CopiesAreSmoothMaskedCopiesExact) {
  Bitmap picture(2, 1);
  picture.SetPixel(0, 0, clBlack);
  picture.SetPixel(1, 0, clWhite);
  Bitmap bitmap(8, 2);
  TCanvas canvas(bitmap);
  canvas.SetScale(2);
  canvas.Draw(0, 0, picture);
  EXPECT_EQ(bitmap.GetPixel(0, 0), clBlack);
  EXPECT_EQ(GetRValue(bitmap.GetPixel(1, 0)), 64);   // three quarters black
  EXPECT_EQ(GetRValue(bitmap.GetPixel(2, 0)), 191);  // three quarters white
  EXPECT_EQ(bitmap.GetPixel(3, 0), clWhite);

  bitmap.Fill(clWhite);
  canvas.StretchBlt(0, 0, 2, 1, picture, 0, 0, 2, 1, SRCAND);
  for (int x = 0; x < 4; ++x) EXPECT_EQ(bitmap.GetPixel(x, 1), x < 2 ? clBlack : clWhite) << x;

  // A transparent picture: its clear pixels add nothing, the page shows
  // through at its edge by their share.
  Bitmap mask(2, 1, TPixelFormat::pf1bit);
  mask.SetRaw(1, 0, 1);
  bitmap.Fill(clRed);
  canvas.StretchMasked({0, 0, 2, 1}, picture, mask);
  EXPECT_EQ(bitmap.GetPixel(0, 0), clBlack);
  EXPECT_EQ(bitmap.GetPixel(1, 0), RGB(64, 0, 0));
  EXPECT_EQ(bitmap.GetPixel(2, 0), RGB(191, 0, 0));
  EXPECT_EQ(bitmap.GetPixel(3, 0), clRed);
}

// Rules and frames are drawn at device pixels: a one-pixel line is as
// thick as one logical pixel, the focus mark one device pixel fine.
TEST(ScaledCanvas, LinesCoverTheirLogicalPixelsAndTheFocusMarkStaysFine) {
  Bitmap bitmap(40, 20);
  bitmap.Fill(clWhite);
  TCanvas canvas(bitmap);
  canvas.SetScale(2);
  canvas.Pen.Color = clBlack;
  canvas.MoveTo(2, 3);
  canvas.LineTo(10, 3);
  for (int y = 5; y <= 8; ++y)
    for (int x = 3; x <= 21; ++x)
      EXPECT_EQ(bitmap.GetPixel(x, y), (y == 6 || y == 7) && x >= 4 && x < 20 ? clBlack : clWhite)
          << x << ", " << y;

  bitmap.Fill(clWhite);
  canvas.DrawFocusRect({1, 1, 9, 5});
  // The top edge: every other device pixel, from the corner on.
  std::string top;
  for (int x = 2; x < 18; ++x) top += bitmap.GetPixel(x, 2) == clBlack ? '#' : '.';
  EXPECT_EQ(top, "#.#.#.#.#.#.#.#.");
  EXPECT_EQ(bitmap.GetPixel(3, 3), clWhite);  // the edge is one device pixel thick
}

// A skin at a fractional scale is smooth inside the window and takes
// nothing from the key colour outside its shape; at whole factors every
// pixel becomes an equal square.
TEST(PictureScale, SmoothInsideTheShapeNearestAtItsEdge) {
  Bitmap skin(6, 2);
  skin.Fill(clRed);
  for (int y = 0; y < 2; ++y) skin.SetPixel(0, y, RGB(255, 0, 255));
  skin.SetPixel(4, 0, clBlue);
  const Region shape = Region::FromRect({1, 0, 6, 2});

  const Bitmap fractional = ScalePicture(skin, 1.5, shape);
  ASSERT_EQ(fractional.Width(), 9);
  for (int y = 0; y < fractional.Height(); ++y)
    for (int x = 0; x < fractional.Width(); ++x) {
      const auto source = static_cast<int>(TCanvas::LogicalPixel(x, 1.5));
      if (source == 0) continue;  // outside the window
      EXPECT_EQ(GetGValue(fractional.GetPixel(x, y)), 0) << x << ", " << y;
      if (source < 3) {
        EXPECT_EQ(fractional.GetPixel(x, y), clRed) << x << ", " << y;
      }
    }
  // Between the red and the blue pixel the colours mix.
  const TColor between = fractional.GetPixel(5, 0);
  EXPECT_NE(between, clRed);
  EXPECT_NE(between, clBlue);

  const Bitmap doubled = ScalePicture(skin, 2, shape);
  ASSERT_EQ(doubled.Width(), 12);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 12; ++x)
      EXPECT_EQ(doubled.GetPixel(x, y), skin.GetPixel(x / 2, y / 2)) << x << ", " << y;
}

}  // namespace
