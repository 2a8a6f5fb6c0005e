/*
 * Resolves a font request to a shared face, caching one face per name, height, bold and italic
 * style, and character set. It also measures text by summing per-byte advances. The test font's
 * name selects TestFontFace; any other name selects QtFontFace.
 */
#include "platform/Font.h"

#include <map>
#include <memory>
#include <tuple>

#include "platform/AsciiCase.h"
#include "platform/QtFontFace.h"
#include "platform/TestFontFace.h"

namespace platform {

int FontFace::TextWidth(std::string_view text) const {
  int width = 0;
  // Each byte indexes advances_ directly, so the width is a plain sum; empty text gives 0.
  for (unsigned char c : text) width += advances_[c];
  return width;
}

namespace {

bool IsTestFont(const std::string& name) {
  return EqualsIgnoringAsciiCase(name, kTestFontName);
}

}  // namespace

const FontFace& ResolveFont(const FontRequest& request) {
  using Key = std::tuple<std::string, int, TFontStyles, uint8_t>;
  // Faces are never removed, so the reference returned stays valid.
  static std::map<Key, std::unique_ptr<FontFace>> cache;
  // Underline and strike-out are drawn by the canvas; the face is the same.
  const TFontStyles faceStyle = request.style & (fsBold | fsItalic);
  Key key{request.name, request.height, faceStyle, request.charset};
  auto it = cache.find(key);
  if (it != cache.end()) return *it->second;
  FontRequest faceRequest = request;
  faceRequest.style = faceStyle;
  std::unique_ptr<FontFace> face;
  if (IsTestFont(request.name))
    face = std::make_unique<TestFontFace>(faceRequest);
  else
    face = std::make_unique<QtFontFace>(faceRequest);
  return *cache.emplace(std::move(key), std::move(face)).first->second;
}

}  // namespace platform
