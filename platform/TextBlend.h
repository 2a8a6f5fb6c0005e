#pragma once

#include <cstdint>

namespace platform {

// Red, green and blue as three 16-bit lanes of one word, so that a blend
// works on all three at once.
constexpr uint64_t BlendLanes(uint32_t r, uint32_t g, uint32_t b) {
  return uint64_t{r} << 32 | uint64_t{g} << 16 | b;
}

// Text of colour `fg` with coverage `alpha` (0-255) over `bg`, both from
// BlendLanes: (fg * alpha + bg * (255 - alpha) + 127) / 255 in each channel,
// as 0x00RRGGBB. A lane's sum stays below 65153, where
// (v + 1 + (v >> 8)) >> 8 equals v / 255, and below 65536, so no lane
// carries into the next.
constexpr uint32_t BlendText(uint64_t fg, uint64_t bg, int alpha) {
  constexpr uint64_t kLow = 0x0000'00FF'00FF'00FF, kOne = 0x0000'0001'0001'0001;
  const uint64_t v =
      fg * static_cast<uint64_t>(alpha) + bg * static_cast<uint64_t>(255 - alpha) + 127 * kOne;
  const uint64_t q = (v + kOne + (v >> 8 & kLow)) >> 8 & kLow;
  return static_cast<uint32_t>((q >> 16 & 0xFF0000) | (q >> 8 & 0xFF00) | (q & 0xFF));
}

}  // namespace platform
