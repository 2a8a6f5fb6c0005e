#pragma once

#include <string>

#include "platform/Bitmap.h"

namespace platform {

// The look of the launcher's built-in buttons: a shaded face with a raised
// edge, and a caption in bold sans-serif lettering with a shadow, centred.
// The stored button pictures are made with these, so a caption drawn here
// on a blank face looks as the stored ones do.

// The lettering's height in pixels, and the room kept free at each end.
inline constexpr int kButtonCaptionPixels = 17;
inline constexpr int kButtonCaptionMargin = 6;

// A blank face, normal or highlighted.
Bitmap ButtonFace(int width, int height, bool highlighted);

// Draws the caption (UTF-8) centred on the picture, normal or highlighted
// lettering. A caption too wide for the picture at kButtonCaptionPixels is
// drawn smaller, at the largest size that fits (only one that does not fit
// even at 1 pixel is clipped); returns the pixel size it took.
int DrawButtonCaption(Bitmap& picture, const std::string& caption, bool highlighted);

}  // namespace platform
