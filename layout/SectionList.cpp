/*
 * Implements the document around its body cell. Layout and Draw both stop the animation clock, run
 * the cell's own pass, then call PlaceControls so that only the controls the pass placed keep
 * windows, and restart the clock when animated pictures exist. Pictures come through AcquireImage,
 * which tries the shared image cache first, then the host or the file, and caches new decodes
 * within a byte budget. The background picture is fetched lazily after each new name. Clear
 * releases it, unhooks control events and empties every per-page list before the cell clears.
 */
#include "layout/SectionList.h"

#include <algorithm>
#include <optional>
#include <span>

#include "images/GifImage.h"
#include "images/GifLoad.h"
#include "images/ImageLoad.h"
#include "platform/Paths.h"

namespace layout {

// The base cell gets this document as its owner; stateOnlyParent_ is what ControlParent falls back
// to when the host gives no parent.
TSectionList::TSectionList()
    : TCell(this), stateOnlyParent_(platform::NewStateOnlyControlParent()) {
  FontName = "Times New Roman";
  FixedFontName = "Courier New";
}

TSectionList::~TSectionList() {
  // Clear releases the background's cache entry and unhooks control events before the members are
  // destroyed.
  Clear();
}

TExtent TSectionList::Layout(platform::TCanvas& canvas, TExtent y, TExtent width, int& position,
                             TExtent& maxWidth) {
  SetAnimationTimer(false);
  // Bumped before anything is measured, so measurements from the previous layout count as stale.
  ++LayoutGeneration;
  // Pictures are fetched as they are measured, many at a time.
  const platform::TLookupBatch lookups;
  // Every control is measured before TCell::Layout runs.
  for (TFormControlObj* control : Controls) control->MeasureControl(canvas);
  const TExtent height = TCell::Layout(canvas, y, width, position, maxWidth);
  // Animations start again from their first frame at every layout.
  for (images::TGIFImage* image : AnimatedImages) {
    image->SetCurrentFrame(1);
    image->SetAnimate(false);
    image->SetAnimate(true);
  }
  // The clock runs only while AnimatedImages is non-empty.
  SetAnimationTimer(!AnimatedImages.empty());
  // Nothing here clears Placed, so this hides only the shown controls that are already unplaced.
  PlaceControls();
  return height;
}

TExtent TSectionList::Draw(platform::TCanvas& canvas, const platform::TRect& clip,
                           TExtent clipWidth, TExtent x, TExtent y) {
  SetAnimationTimer(false);
  // Only what this draw shows is stepped afterwards, and only the controls
  // it places keep their windows.
  for (images::TGIFImage* image : AnimatedImages) image->Shown = false;
  // Only shownControls_ is visited, not every control, so this costs only as much as the controls
  // in sight.
  for (TFormControlObj* control : shownControls_) control->Placed = false;
  // Pictures were mapped to the shared palette when they were loaded; the
  // canvas takes their colours as they are.
  const TExtent bottom = TCell::Draw(canvas, clip, clipWidth, x, y);
  // Whatever the draw did not mark Placed is now hidden, or parked when it has the focus.
  PlaceControls();
  SetAnimationTimer(!AnimatedImages.empty());
  return bottom;
}

const TMapItem* TSectionList::MapNamed(const std::string& name) const {
  // Linear scan in list order; the first exact name match wins.
  for (const auto& map : Maps)
    if (map->MapName == name) return map.get();
  return nullptr;
}

void TSectionList::SetYOffset(TExtent y) {
  // Only stored; sections subtract it from their y positions when they draw.
  YOffset = y;
}

void TSectionList::ShowControl(TFormControlObj* control) {
  // The Shown flag keeps a control from entering shownControls_ twice; SetVisible still runs on
  // every call.
  if (!control->Shown) {
    control->Shown = true;
    shownControls_.push_back(control);
  }
  control->Control->SetVisible(true);
}

void TSectionList::ParkControl(TFormControlObj* control) {
  // The control stays shown and listed, but stands at kParkedLeft, out of view.
  control->Control->SetLeft(TFormControlObj::kParkedLeft);
  ShowControl(control);
}

void TSectionList::SetHost(TDocumentHost* host) {
  // Null falls back to noHost_, so host_ is never null and every host_ call below is valid.
  host_ = host ? host : &noHost_;
}

platform::TControlParent& TSectionList::ControlParent() {
  platform::TControlParent* parent = host_->ControlParent();
  return parent ? *parent : *stateOnlyParent_;
}

void TSectionList::SetAnimationTimer(bool on) {
  // The host hears only real changes, so an off-then-on pair costs at most two calls.
  if (on == animationTimerOn_) return;
  animationTimerOn_ = on;
  host_->AnimationTimerChanged(on);
}

void TSectionList::SetDefaults(const std::string& fontName, const std::string& fixedFontName,
                               platform::TColor background, platform::TColor hotSpotColor,
                               platform::TColor fontColor, int baseSize) {
  // Face names are cut to kMaxFaceName (33) characters: a 40-character name keeps its first 33.
  FontName = fontName.substr(0, kMaxFaceName);
  FixedFontName = fixedFontName.substr(0, kMaxFaceName);
  BaseFontSize = baseSize;
  FontColor = fontColor;
  HotSpotColor = hotSpotColor;
  SetBackground(background);
  // Fonts refresh once, after every default has been set.
  RefreshFonts();
}

void TSectionList::SetBackground(platform::TColor color) {
  Background = color;
  host_->BackgroundChanged(*this);
}

void TSectionList::SetBackgroundImage(const std::string& name) {
  // Clearing the bitmap and BackgroundFetched makes the next GetBackgroundBitmap fetch the new
  // name.
  BackgroundBitmap.reset();
  BackgroundName = name;
  BackgroundFetched = false;
}

const platform::Bitmap* TSectionList::GetBackgroundBitmap() {
  // BackgroundFetched is set even when the fetch fails, so a failed name is not retried until
  // SetBackgroundImage is called again.
  if (ShowImages && !BackgroundFetched && !BackgroundName.empty() && !BackgroundBitmap) {
    // The expanded name is stored, so Clear later releases the same cache entry that was acquired.
    if (!host_->ServesPictures()) BackgroundName = host_->ExpandFileName(BackgroundName);
    images::TTransparency mode = images::NotTransp;
    bool pending = false, fromCache = false;
    images::BitmapPtr mask;
    const images::TPicture picture = AcquireImage(BackgroundName, mode, pending, fromCache, mask);
    // An animated background shows its first frame (composed when it was
    // loaded or last laid out), and stays in the
    // cache's keeping: the entry is released when the document is cleared.
    if (picture.Bitmap)
      BackgroundBitmap = picture.Bitmap;
    else if (picture.Animated && picture.Animated->ImageDC)
      BackgroundBitmap = std::make_shared<const platform::Bitmap>(*picture.Animated->ImageDC);
    // The document itself is recorded as the one waiting for a pending background.
    if (pending) MissingImages.emplace_back(images::TStringBitmapList::KeyOf(BackgroundName), this);
    BackgroundFetched = true;
  }
  return BackgroundBitmap.get();
}

bool TSectionList::IsMissing(const std::string& name) const {
  // Names are compared by cache key, the same key AcquireImage files entries under.
  const std::string key = images::TStringBitmapList::KeyOf(name);
  for (const auto& [missing, waiting] : MissingImages)
    if (missing == key) return true;
  return false;
}

images::TPicture TSectionList::AcquireImage(const std::string& name, images::TTransparency& mode,
                                            bool& pending, bool& fromCache,
                                            images::BitmapPtr& mask) {
  // Outputs are reset first, so every early return reports no mask, nothing pending and no cache
  // hit.
  mask.reset();
  pending = fromCache = false;
  if (name.empty()) return {};
  images::TStringBitmapList& cache = images::ImageCache();
  const std::string key = images::TStringBitmapList::KeyOf(name);
  if (images::TBitmapItem* entry = cache.Find(key)) {
    images::TPicture picture = cache.UseImage(*entry);
    fromCache = true;
    if (picture.Bitmap) {
      // A GIF or PNG transparency on the entry overrides the caller's mode. A lower-left-corner
      // request builds its mask once and stores it on the entry for later callers.
      if (entry->Transparency == images::TGif || entry->Transparency == images::TPng) {
        mode = entry->Transparency;
      } else if (mode == images::LLCorner) {
        if (!entry->Mask)
          if (auto made = images::MakeMask(*picture.Bitmap))
            entry->Mask = std::make_shared<const platform::Bitmap>(std::move(*made));
        if (entry->Mask) entry->Transparency = images::LLCorner;
      }
      // Only plain bitmaps come back with a mask; animated pictures come without one.
      mask = entry->Mask;
    }
    return picture;
  }

  images::TPicture picture;
  std::unique_ptr<images::TGIFImage> gif;
  bool notAnimated = true;
  if (host_->ServesPictures()) {
    platform::TMemoryStream* stream = nullptr;
    host_->RequestImage(name, stream);
    // The host's pending sentinel stream means the picture arrives later; nothing is cached yet.
    if (stream == images::PendingImageStream()) {
      pending = true;
      return {};
    }
    if (!stream || stream->Bytes().empty()) return {};
    const std::span<const uint8_t> data(stream->Bytes());
    // Host pictures are recognised as GIF by their content, file pictures by their extension.
    const images::TImageKind kind = images::GetImageKind(data);
    if (kind == images::ikGif87 || kind == images::ikGif89)
      gif = images::LoadGifFromStream(data, notAnimated);
    if (!gif) picture.Bitmap = images::LoadImageStream(data, mode, mask);
  } else {
    // A name that failed once on this page is not read again until Clear.
    if (unreadablePictures_.contains(key)) return {};
    // Read once, whichever decoder takes it.
    const std::optional<std::string> bytes = platform::ReadWholeFile(name);
    if (!bytes) {
      unreadablePictures_.insert(key);
      return {};
    }
    const std::span<const uint8_t> data(reinterpret_cast<const uint8_t*>(bytes->data()),
                                        bytes->size());
    // The extension is taken from the last dot, lowercased and cut to 5 characters, so "photo.GIF"
    // gives ".gif"; a name without a dot gives "".
    const std::string extension =
        name.rfind('.') == std::string::npos ? "" : base::LowerCut(name.substr(name.rfind('.')), 5);
    if (extension == ".gif") gif = images::LoadGifFromStream(data, notAnimated);
    if (!gif) picture.Bitmap = images::LoadImageBytes(name, data, mode, mask);
    if (!gif && !picture.Bitmap) {
      unreadablePictures_.insert(key);
      return {};
    }
  }
  if (gif && notAnimated) {
    // A still GIF is kept as a plain picture: the composed one, its frame
    // placed on the logical screen.
    if (gif->ImageDC)
      picture.Bitmap =
          std::make_shared<const platform::Bitmap>(images::ConvertToDDB(*gif->ImageDC));
    // A transparent GIF brings its own mask and reports TGif; otherwise a corner mask is made only
    // on request.
    if (gif->IsTransparent) {
      if (gif->MaskDC) {
        mask = std::make_shared<const platform::Bitmap>(*gif->MaskDC);
        mode = images::TGif;
      }
    } else if (mode == images::LLCorner && picture.Bitmap) {
      if (auto made = images::MakeMask(*picture.Bitmap))
        mask = std::make_shared<const platform::Bitmap>(std::move(*made));
    }
  } else if (gif) {
    // An animated GIF stays a shared TGIFImage instead of a bitmap.
    picture.Animated = std::shared_ptr<images::TGIFImage>(std::move(gif));
  }
  if (picture) {
    auto entry = std::make_unique<images::TBitmapItem>();
    entry->Bytes = images::PictureBytes(picture, mask.get());
    // Past the budget the picture is not kept: the missing-picture sign.
    if (!cache.MakeRoom(entry->Bytes, CopiedPictureBytes)) {
      mask.reset();
      return {};
    }
    entry->Image = picture;
    // With no mask the entry records NotTransp, so a later cache hit never reports a mode without
    // a mask.
    entry->Transparency = mask ? mode : images::NotTransp;
    entry->Mask = mask;
    cache.AddObject(key, std::move(entry));
  }
  return picture;
}

TExtent TSectionList::SectionTop(int index) const {
  // The index is clamped to the last section, and the heights of the sections before it are
  // summed: heights 10, 20 and 30 with index 2 give 30. An index of 0 or less gives 0.
  index = std::min(index, Count() - 1);
  TExtent top = 0;
  for (int i = 0; i < index; ++i) top += (*this)[i]->Height;
  return top;
}

void TSectionList::PlaceControls() {
  if (shownControls_.empty()) return;
  // Hiding the focused control would take the focus away: out of sight, it
  // waits parked. The others are hidden, which frees their windows.
  const platform::TWinControl* focused = ControlParent().FocusedControl();
  // Kept controls are compacted to the front in their old order, then the tail is cut.
  size_t kept = 0;
  for (TFormControlObj* control : shownControls_) {
    if (!control->Placed) {
      // The focused control is not hidden, only moved out of sight, so it keeps the focus.
      if (control->GetControl() != focused) {
        control->Control->SetVisible(false);
        control->Shown = false;
        continue;
      }
      control->Control->SetLeft(TFormControlObj::kParkedLeft);
    }
    shownControls_[kept++] = control;
  }
  shownControls_.resize(kept);
}

void TSectionList::Clear() {
  // Bumped first, so any code that calls out during the teardown sees that its page is gone.
  ++PageGeneration;
  BackgroundBitmap.reset();
  // The cache entry is released only when the background was actually fetched.
  if (BackgroundFetched && !BackgroundName.empty())
    images::ImageCache().ReleaseImage(BackgroundName);
  BackgroundName.clear();
  BackgroundFetched = false;
  // Windows going away move the focus and send events: the page's
  // controls hear nothing more while they are freed.
  for (TFormControlObj* control : Controls)
    if (platform::TWinControl* window = control->Control.get()) {
      window->OnEnter = window->OnExit = window->OnClick = nullptr;
      window->OnKeyDown = nullptr;
    }
  shownControls_.clear();
  Forms.Clear();
  Controls.clear();
  AnimatedImages.clear();
  CopiedPictureBytes = 0;
  SetAnimationTimer(false);
  SelStart = SelEnd = 0;
  Maps.Clear();
  MissingImages.clear();
  unreadablePictures_.clear();
  // The base cell clears after the document's own lists. Removed sections are freed last.
  TCell::Clear();
  Removed.Clear();
}

}  // namespace layout
