/*
 * Draws a one-pixel bevelled rectangle: the left and top edges in one colour and the right and
 * bottom in the other, swapped between raised and sunken.
 */
#include "layout/Frame3D.h"

#include "layout/SectionList.h"

namespace layout {

void DrawFrame3D(const TSectionList* document, platform::TCanvas& canvas, int left, bool raised,
                 int bottom, int right, int top) {
  // Without a document the background counts as white.
  const platform::TColor background = document ? document->Background : platform::clWhite;
  // The background counts as white when its RGB bits are all set, or when it is the system window
  // colour and that colour is currently white; silver then takes the highlight's place.
  const bool white =
      (background & 0xFFFFFF) == 0xFFFFFF ||
      (background == platform::clWindow && platform::ColorToRGB(platform::clWindow) == 0xFFFFFF);
  const platform::TColor light = white ? platform::clSilver : platform::clBtnHighlight;
  const platform::TColor dark = platform::clBtnShadow;
  canvas.Pen.Width = 1;
  canvas.Pen.Style = platform::psSolid;
  canvas.Pen.Color = raised ? light : dark;
  // The pen runs from the bottom-left corner up and across the top, then down the right side and
  // back along the bottom.
  canvas.MoveTo(left, bottom);
  canvas.LineTo(left, top);
  canvas.LineTo(right, top);
  canvas.Pen.Color = raised ? dark : light;
  canvas.LineTo(right, bottom);
  canvas.LineTo(left, bottom);
}

}  // namespace layout
