/*
 * Builds the window's layout from the built-in one and the medium's [Skin] and [Buttons] settings.
 * BrandLayout runs three steps in order. It applies the skin picture, whose pixels that are not
 * the key colour become a region stored in mask2. It cuts the six buttons' pictures out of one
 * buttons picture. It draws the captions on whatever faces the buttons then have. The picture
 * steps check that the file lies in the HTML folder, can be read, is a BMP and has the exact size,
 * and on any failure they add a problem and leave that part of the layout as it came in.
 */
#include "app/BrandedLayout.h"

#include <cstdio>
#include <optional>
#include <span>
#include <string_view>

#include "platform/AsciiCase.h"
#include "platform/BmpReader.h"
#include "platform/CodePage.h"
#include "platform/Paths.h"
#include "platform/Region.h"
#include "platform/ui/ButtonLook.h"

namespace app {

namespace {

using Problems = std::vector<TBranding::Problem>;

// Larger files are not pictures of the window's size.
constexpr size_t kMostPictureBytes = size_t{16} << 20;

// A caption smaller than this is hard to read.
constexpr int kSmallestReadableCaption = 9;

// Prints the lowest byte first: the default key 0x00FF00FF gives "#FF00FF". Each part is masked to
// one byte, so the text is always seven characters and fits the eight-byte buffer with its
// terminator.
std::string HexColor(platform::TColor color) {
  char text[8];
  std::snprintf(text, sizeof text, "#%02X%02X%02X", color & 0xFF, (color >> 8) & 0xFF,
                (color >> 16) & 0xFF);
  return text;
}

// True when the name, resolved below the HTML folder as any path on the
// medium is, ends up outside it ("../skin.bmp"; "skin..bmp" stays).
bool LeavesTheHtmlFolder(const std::string& name) {
  // Both paths are expanded the same way, so the expanded folder is a prefix of every name that
  // stays inside it; a result no longer than the folder (the folder itself, or above it) counts as
  // outside.
  const std::string folder = platform::ExpandFileName("\\HTML\\");
  const std::string path = platform::ExpandFileName("\\HTML\\" + name);
  return path.size() <= folder.size() ||
         !platform::EqualsIgnoringAsciiCase(std::string_view(path).substr(0, folder.size()),
                                            folder);
}

// The picture a [Skin] key names, a file in the HTML folder; nothing (and a
// problem) when it cannot be read or is not a BMP.
std::optional<platform::Bitmap> LoadPicture(const TSetting<std::string>& name, const char* keeps,
                                            Problems& problems) {
  const std::string& file = name.Value;
  // Besides climbing out with "..", a name is refused when it starts at a root ("\skin.bmp",
  // "/skin.bmp") or holds a colon, as a drive name does ("C:skin.bmp").
  const bool outsideTheFolder = LeavesTheHtmlFolder(file) || file[0] == '\\' || file[0] == '/' ||
                                file.find(':') != std::string::npos;
  if (outsideTheFolder) {
    problems.push_back(
        {name.Line,
         "'" + file + "' is not a file in the HTML folder (name it as skin.bmp is): " + keeps,
         false});
    return std::nullopt;
  }
  std::string path = "\\HTML\\" + file;
  // Forward slashes become backslashes, so "skins/a.bmp" is read as \HTML\skins\a.bmp.
  for (char& c : path)
    if (c == '/') c = '\\';
  platform::TReadError error;
  const std::optional<std::string> bytes = platform::ReadWholeFile(path, kMostPictureBytes, &error);
  if (!bytes) {
    problems.push_back({name.Line,
                        "cannot read " + path.substr(1) + " (" +
                            (error.TooLarge ? std::string("larger than 16 MB") : error.Reason) +
                            "): " + keeps,
                        false});
    return std::nullopt;
  }
  // A nullopt from the BMP reader is reported here but still returned, so callers test one result
  // for every kind of failure.
  std::optional<platform::Bitmap> picture =
      platform::ReadBmp(std::span(reinterpret_cast<const uint8_t*>(bytes->data()), bytes->size()));
  if (!picture)
    problems.push_back(
        {name.Line, path.substr(1) + " is not a BMP picture the launcher reads: " + keeps, false});
  return picture;
}

bool HasSize(const platform::Bitmap& picture, int width, int height, const char* what,
             const char* keeps, int line, Problems& problems) {
  // Only an exact match passes; the message quotes both sizes, as "the skin picture is 640 x 480,
  // not 647 x 486".
  if (picture.Width() == width && picture.Height() == height) return true;
  problems.push_back({line,
                      std::string(what) + " is " + std::to_string(picture.Width()) + " x " +
                          std::to_string(picture.Height()) + ", not " + std::to_string(width) +
                          " x " + std::to_string(height) + ": " + keeps,
                      false});
  return false;
}

// The window's shape: every pixel not of the key colour, row by row, in
// bands as a stored mask keeps them.
platform::Region ShapeOf(const platform::Bitmap& skin, platform::TColor key) {
  // Each row is split into maximal runs of non-key pixels, each kept as a one-pixel-high
  // rectangle: a row K K A A K A (K the key) gives x from 2 to 4 and from 5 to 6. A row of only
  // key pixels adds nothing.
  std::vector<platform::TRect> spans;
  for (int y = 0; y < skin.Height(); ++y) {
    int x = 0;
    while (x < skin.Width()) {
      while (x < skin.Width() && skin.GetPixel(x, y) == key) ++x;
      const int left = x;
      while (x < skin.Width() && skin.GetPixel(x, y) != key) ++x;
      if (x > left) spans.push_back({left, y, x, y + 1});
    }
  }
  return platform::Region::FromRects(spans);
}

// Says so when more of a part lies outside the shape than a rounded corner
// would cut.
void CheckHeld(const platform::Region& shape, const TPlace& part, const std::string& name, int line,
               Problems& problems) {
  // The limit is kMostOfAPartOutside thousandths, compared in integers. A 201 x 39 button has 7839
  // pixels, so 157 pixels outside are reported (157000 > 156780) and 156 are not. These are
  // errors, yet ApplySkin still applies the skin.
  int outside = 0;
  for (int y = part.top; y < part.top + part.height; ++y)
    for (int x = part.left; x < part.left + part.width; ++x)
      if (!shape.Contains(x, y)) ++outside;
  const int pixels = part.width * part.height;
  if (outside * 1000 > pixels * kMostOfAPartOutside)
    problems.push_back({line,
                        "the skin's shape leaves " + std::to_string(outside) + " of the " +
                            std::to_string(pixels) + " pixels of " + name +
                            " outside the window: draw them in other colours than the key",
                        false});
}

// Runs only when the file named a Picture. The layout changes only after every check that refuses
// the skin has passed, and skin and mask2 change together, so a refused skin leaves the built-in
// pair intact.
void ApplySkin(StoredLayout& layout, const TBranding& branding, Problems& problems) {
  const TSetting<std::string>& name = *branding.SkinPicture;
  const char* const kKeeps = "the window keeps its own skin";
  std::optional<platform::Bitmap> skin = LoadPicture(name, kKeeps, problems);
  if (!skin || !HasSize(*skin, TForm1::kClientWidth, TForm1::kClientHeight, "the skin picture",
                        kKeeps, name.Line, problems))
    return;
  const platform::TColor key = branding.SkinKey.Value;
  const platform::Region shape = ShapeOf(*skin, key);
  // No window at all: an empty mask would show nothing, or everything.
  if (shape.IsEmpty()) {
    problems.push_back(
        {name.Line,
         "every pixel of the skin picture is of the key colour " + HexColor(key) + ": " + kKeeps,
         false});
    return;
  }
  const platform::Region whole =
      platform::Region::FromRect({0, 0, TForm1::kClientWidth, TForm1::kClientHeight});
  // A shape that fills the whole client rectangle is only a warning: the skin is still applied,
  // with a rectangular window.
  if (shape == whole)
    problems.push_back({name.Line,
                        "the skin picture has no pixel of the key colour " + HexColor(key) +
                            ": the window is a whole rectangle",
                        true});
  // Parts are named as in [Buttons], buttons 1 to 6.
  for (size_t k = 0; k < kButtonPlaces.size(); ++k)
    CheckHeld(shape, kButtonPlaces[k], "button " + std::to_string(k + 1), name.Line, problems);
  CheckHeld(shape, kViewerPlace, "the page", name.Line, problems);
  CheckHeld(shape, kTitlePlace, "the title picture", name.Line, problems);

  // mask2 is a four-byte length, least significant byte first, then the region data: a region of
  // 0x1234 bytes is preceded by 34 12 00 00. The window reads it back through a memory stream.
  const std::vector<uint8_t> data = shape.ToRgnData();
  layout.mask2.clear();
  for (int i = 0; i < 4; ++i) layout.mask2.push_back(static_cast<uint8_t>(data.size() >> (8 * i)));
  layout.mask2.insert(layout.mask2.end(), data.begin(), data.end());
  layout.skin = std::move(*skin);
}

// Copies a width x height block starting at (left, top) pixel by pixel; the source must hold the
// whole block, which the exact size check of the buttons picture assures for the places cut here.
platform::Bitmap Cut(const platform::Bitmap& source, int left, int top, int width, int height) {
  platform::Bitmap part(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) part.SetPixel(x, y, source.GetPixel(left + x, top + y));
  return part;
}

// True when the medium's pictures are the buttons' now.
bool ApplyButtonsPicture(StoredLayout& layout, const TBranding& branding, Problems& problems) {
  const TSetting<std::string>& name = *branding.ButtonsPicture;
  const char* const kKeeps = "the buttons keep their own pictures";
  const std::optional<platform::Bitmap> buttons = LoadPicture(name, kKeeps, problems);
  if (!buttons || !HasSize(*buttons, kButtonsPictureWidth, kButtonsPictureHeight,
                           "the buttons picture", kKeeps, name.Line, problems))
    return false;
  // A button's row (k / 3) picks its pair of strips, and left sums the widths of the earlier
  // buttons of that row. For k = 4 (button 5): row 1, left 201, normal face from top 78 and
  // highlighted face from 117.
  for (size_t k = 0; k < kButtonPlaces.size(); ++k) {
    const TPlace& place = kButtonPlaces[k];
    const int row = static_cast<int>(k / 3);
    int left = 0;
    for (size_t before = k - k % 3; before < k; ++before) left += kButtonPlaces[before].width;
    const int top = row * 2 * place.height;
    layout.normal[k] = Cut(*buttons, left, top, place.width, place.height);
    layout.highlighted[k] = Cut(*buttons, left, top + place.height, place.width, place.height);
  }
  return true;
}

// A caption on blank faces, or on the medium's own buttons as they are.
void ApplyCaption(StoredLayout& layout, size_t k, const TSetting<std::string>& caption,
                  bool ownFaces, Problems& problems) {
  const TPlace& place = kButtonPlaces[k];
  // Without the medium's buttons both pictures are first replaced by blank faces; with them the
  // caption is drawn over the cut-out pictures.
  if (!ownFaces) {
    layout.normal[k] = platform::ButtonFace(place.width, place.height, false);
    layout.highlighted[k] = platform::ButtonFace(place.width, place.height, true);
  }
  // The caption is read in the code page and kept as UTF-8, both for drawing and as the text the
  // window gives screen readers.
  const std::string text = platform::BytesToUtf8(caption.Value, platform::AnsiCodePage());
  const int pixels = platform::DrawButtonCaption(layout.normal[k], text, false);
  platform::DrawButtonCaption(layout.highlighted[k], text, true);
  layout.captions[k] = text;
  // pixels is the size the normal face's caption was drawn at; only a size below
  // kButtonCaptionPixels is reported. At 9 pixels or more it is a warning, below 9 an error that
  // asks for a shorter caption.
  if (pixels >= platform::kButtonCaptionPixels) return;
  const bool readable = pixels >= kSmallestReadableCaption;
  problems.push_back({caption.Line,
                      "the caption of button " + std::to_string(k + 1) +
                          " is too wide for it: drawn at " + std::to_string(pixels) +
                          (pixels == 1 ? " pixel, not " : " pixels, not ") +
                          std::to_string(platform::kButtonCaptionPixels) +
                          (readable ? "" : ", too small to read: make it shorter"),
                      readable});
}

}  // namespace

// Captions come last, so they land on the faces the buttons step left; ownFaces is false when no
// buttons picture was named or it was refused. The layout is taken by value and returned changed.
StoredLayout BrandLayout(StoredLayout layout, const TBranding& branding, Problems& problems) {
  if (branding.SkinPicture) ApplySkin(layout, branding, problems);
  const bool ownFaces = branding.ButtonsPicture && ApplyButtonsPicture(layout, branding, problems);
  for (size_t k = 0; k < branding.Captions.size(); ++k)
    if (branding.Captions[k]) ApplyCaption(layout, k, *branding.Captions[k], ownFaces, problems);
  return layout;
}

}  // namespace app
