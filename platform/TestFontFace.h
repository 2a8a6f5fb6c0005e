#pragma once

#include "platform/Font.h"

namespace platform {

// The deterministic face named kTestFontName (see Font.h).
class TestFontFace : public FontFace {
 public:
  explicit TestFontFace(const FontRequest& request);

 private:
  void Draw(Bitmap& target, int64_t x, const int64_t* pens, int baselineY, std::string_view text,
            TColor color, const TRect& clip) const override;
};

}  // namespace platform
