// Windows bitmap files from a medium are untrusted bytes. Each picture read
// is drawn as pictures are drawn on a page: whole at an offset that clips it,
// and scaled into a box smaller than itself.
#include <cstddef>
#include <cstdint>

#include "platform/BmpReader.h"
#include "platform/Canvas.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto bitmap = platform::ReadBmp(std::span(data, size));
  if (!bitmap || bitmap->Empty()) return 0;
  (void)bitmap->GetPixel(bitmap->Width() - 1, bitmap->Height() - 1);
  platform::Bitmap target(48, 40);
  platform::TCanvas canvas(target);
  canvas.Draw(-bitmap->Width() / 2, 7, *bitmap);
  canvas.StretchDraw({3, 2, 45, 31}, *bitmap);
  return 0;
}
