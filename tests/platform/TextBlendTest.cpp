// The three-lane text blend against the one-channel formula it replaces,
// for every coverage and every pair of channel values. The lanes carry
// different values so that a carry from one lane into the next shows.
#include "platform/TextBlend.h"

#include <gtest/gtest.h>

namespace {

using platform::BlendLanes;
using platform::BlendText;

uint32_t Mix(uint32_t fg, uint32_t bg, uint32_t alpha) {
  return (fg * alpha + bg * (255 - alpha) + 127) / 255;
}

TEST(TextBlend, EqualsTheRoundedMixInEveryChannel) {
  int wrong = 0;
  for (uint32_t alpha = 0; alpha <= 255; ++alpha)
    for (uint32_t fg = 0; fg <= 255; ++fg)
      for (uint32_t bg = 0; bg <= 255; ++bg) {
        const uint32_t got = BlendText(BlendLanes(fg, 255 - fg, bg), BlendLanes(bg, 255 - bg, fg),
                                       static_cast<int>(alpha));
        const uint32_t want =
            Mix(fg, bg, alpha) << 16 | Mix(255 - fg, 255 - bg, alpha) << 8 | Mix(bg, fg, alpha);
        if (got != want && ++wrong <= 5)
          ADD_FAILURE() << "alpha " << alpha << " fg " << fg << " bg " << bg << ": " << std::hex
                        << got << " against " << want;
      }
  EXPECT_EQ(wrong, 0);
}

}  // namespace
