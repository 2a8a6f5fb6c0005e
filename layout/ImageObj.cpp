/*
 * Handles a picture in the text flow: reads its tag attributes, gets its picture from the
 * document, sizes it, draws it, and tests clicks against it. CalcSize comes first. It records the
 * document and, when images are shown and nothing has been fetched yet, calls Fetch once. Fetch
 * registers animations in the document's AnimatedImages and pictures still awaited in
 * MissingImages. It also notes whether a cache use was taken, which the destructor gives back.
 * Draw then paints the placeholder, frame or border and calls DrawPicture. DrawPicture stores
 * DrawX, DrawY and Drawn in document coordinates, which Hit and the focus boxes read.
 */
#include "layout/ImageObj.h"

#include "base/AsciiCase.h"
#include "images/GifImage.h"
#include "images/ImageModule.h"
#include "layout/Fonts.h"
#include "layout/Frame3D.h"
#include "layout/SectionList.h"
#include "platform/MulDiv.h"
#include "platform/Raster.h"

namespace layout {
namespace {

// A size from a page: never below 0, and within the ceiling of every extent.
TExtent Size(int64_t value) {
  // Example: a width of -5 becomes 0.
  return std::max<int64_t>(value, 0);
}

void SetAltTextFont(platform::TCanvas& canvas) {
  canvas.Font.SetName("Arial");
  canvas.Font.SetSize(8);
  canvas.Font.SetStyle(0);
}

}  // namespace

TImageObj::TImageObj(int position, const base::TAttributeList& attributes) : Pos(position) {
  for (const auto& a : attributes) {
    switch (a->Symbol) {
      case base::SrcSy:
        Source = a->StrValue;
        break;
      case base::AltSy:
        AltText = a->StrValue;
        break;
      // A value outside the list leaves ImageAlign as it was; "absmiddle" means the same as
      // "middle".
      case base::AlignSy: {
        // Blanks around the value are allowed here alone.
        switch (base::KeywordIndex(base::TrimBlanks(a->StrValue),
                                   {"top", "middle", "absmiddle", "left", "right"})) {
          case 0:
            ImageAlign = TImageAlign::Top;
            break;
          case 1:
          case 2:
            ImageAlign = TImageAlign::Middle;
            break;
          case 3:
            ImageAlign = TImageAlign::Left;
            break;
          case 4:
            ImageAlign = TImageAlign::Right;
            break;
        }
        break;
      }
      case base::BorderSy:
        // Border is read again on every occurrence: 0 sets NoBorder, any other value clears it.
        NoBorder = a->IntValue == 0;
        break;
      case base::WidthSy:
        // Only percentages from 1 to 100 are taken; any other percentage leaves the earlier width
        // in place.
        if (a->StrValue.find('%') != std::string::npos) {
          if (a->IntValue > 0 && a->IntValue <= 100) {
            SpecWidth = a->IntValue;
            PercentWidth = true;
          }
        } else {
          SpecWidth = Size(a->IntValue);
          PercentWidth = false;
        }
        break;
      case base::TranspSy:
        Transparency = images::LLCorner;
        break;
      case base::IsMapSy:
        IsMap = true;
        break;
      case base::UseMapSy: {
        UseMap = true;
        MapName = base::UpperTrimmed(a->StrValue);
        // A leading '#' is dropped unless it is the whole name.
        if (MapName.size() > 1 && MapName.front() == '#') MapName.erase(0, 1);
        break;
      }
      case base::HeightSy:
        // After any height attribute SpecHeight is at least 1, so the sizing code's SpecHeight > 0
        // tests hold.
        SpecHeight = std::max<int64_t>(a->IntValue, 1);
        break;
      case base::HSpaceSy:
        // A negative HSPACE counts by its size, so -7 gives 7, capped at kMaxHSpace.
        HSpace = static_cast<int>(std::min<int64_t>(kMaxHSpace, std::abs(int64_t{a->IntValue})));
        break;
      default:
        break;
    }
  }
}

TImageObj::~TImageObj() {
  // Only a use this image took is given back: an image that never got its
  // picture from the cache must not take away another image's use.
  if (holdsCacheEntry_) images::ImageCache().ReleaseImage(Source);
}

void TImageObj::Fetch(TSectionList& document) {
  if (Source.empty()) {
    PictureKind = TPictureKind::Error;
  } else {
    // The expanded name becomes Source itself, so the cache, the missing list and the destructor's
    // release all use the same key.
    if (!document.Host().ServesPictures()) Source = document.Host().ExpandFileName(Source);
    bool pending = false, fromCache = false;
    images::TPicture picture;
    // A source the document already lists as missing is left waiting, with no new fetch.
    if (document.IsMissing(Source)) {
      pending = true;
    } else {
      picture = document.AcquireImage(Source, Transparency, pending, fromCache, Mask);
    }
    // A use is held whenever a picture came back, whatever kind it is.
    holdsCacheEntry_ = static_cast<bool>(picture);
    if (picture.Animated && fromCache) {
      // Each occurrence animates on its own: a cached animation is copied,
      // while the copies and the cache stay within the picture budget;
      // past it this occurrence shows the animation's first frame.
      const int64_t bytes = images::PictureBytes(picture, nullptr);
      // A private copy is made only when MakeRoom agrees; its bytes are then added to the
      // document's running total.
      if (images::ImageCache().MakeRoom(bytes, document.CopiedPictureBytes)) {
        document.CopiedPictureBytes += bytes;
        Animation =
            std::shared_ptr<images::TGIFImage>(images::TGIFImage::CreateCopy(*picture.Animated));
      } else {
        // Past the budget, the first frame and its mask alias the animation's own bitmaps, which
        // keeps the animation alive as long as they are used.
        const std::shared_ptr<images::TGIFImage> gif = std::move(picture.Animated);
        if (const platform::Bitmap* first = gif->GetBitmap())
          picture.Bitmap = std::shared_ptr<const platform::Bitmap>(gif, first);
        if (const platform::Bitmap* mask = gif->GetMask()) {
          Mask = std::shared_ptr<const platform::Bitmap>(gif, mask);
          Transparency = images::TGif;
        }
      }
    } else if (picture.Animated) {
      Animation = picture.Animated;
    }
    if (Animation) {
      // An animation paints its own background, so the mask is not used.
      Mask.reset();
      PictureKind = TPictureKind::Animated;
      document.AnimatedImages.push_back(Animation.get());
      return;
    }
    if (picture.Bitmap) {
      Picture = picture.Bitmap;
      PictureKind = TPictureKind::Bitmap;
      return;
    }
    if (pending) {
      PictureKind = TPictureKind::Wait;
      // The key lets the picture be matched to this image when it arrives.
      document.MissingImages.emplace_back(images::TStringBitmapList::KeyOf(Source), this);
      return;
    }
    PictureKind = TPictureKind::Error;
  }
  // The error placeholder is drawn through its own mask, which the image
  // module keeps.
  Mask.reset();
  // Both an empty source and a failed fetch end here.
  Transparency = images::LLCorner;
}

void TImageObj::CalcSize(TSectionList& document, platform::TCanvas& canvas, TExtent availableWidth,
                         const TFontObj& run) {
  Document = &document;
  if (document.ShowImages && PictureKind == TPictureKind::None) Fetch(document);

  TExtent naturalWidth = 0, naturalHeight = 0;
  // The wait box shows when images are off or nothing has been fetched.
  const bool showsWait = !document.ShowImages || PictureKind == TPictureKind::None;
  if (showsWait || PictureKind == TPictureKind::Wait) {
    naturalWidth = images::WaitBitmap().Width();
    naturalHeight = images::WaitBitmap().Height();
  } else if (PictureKind == TPictureKind::Error) {
    naturalWidth = images::ErrorBitmap().Width();
    naturalHeight = images::ErrorBitmap().Height();
  } else if (PictureKind == TPictureKind::Animated) {
    naturalWidth = Animation->ScreenWidth;
    naturalHeight = Animation->ScreenHeight;
  } else {
    naturalWidth = Picture->Width();
    naturalHeight = Picture->Height();
  }
  const bool placeholder = showsWait || IsPlaceholder();

  TExtent width = ImageWidth, height = ImageHeight;
  // Once SizeFixed is set the earlier size is kept. A placeholder fixes its size only when both
  // sides were given; a real picture without a percent width always fixes it.
  if (!SizeFixed) {
    if (placeholder) {
      if (SpecWidth > 0 && SpecHeight > 0) {
        width = SpecWidth;
        height = SpecHeight;
        SizeFixed = true;
      } else {
        width = naturalWidth;
        height = naturalHeight;
      }
    } else if (PercentWidth) {
      // A percent width is recomputed on each call from the width available; for example 50% of
      // 600 gives 300.
      width = Size(platform::MulDiv(availableWidth, SpecWidth, 100));
      height = SpecHeight > 0 ? SpecHeight : naturalHeight;
    } else {
      // An empty picture has no aspect to keep: MulDiv by 0 gives -1,
      // clamped to a zero side.
      if (SpecWidth > 0 && SpecHeight > 0) {
        width = SpecWidth;
        height = SpecHeight;
      } else if (SpecHeight > 0) {
        // The picture's aspect is kept: a natural 200x100 with height 50 gives width 100.
        width = Size(platform::MulDiv(SpecHeight, naturalWidth, naturalHeight));
        height = SpecHeight;
      } else if (SpecWidth > 0) {
        width = SpecWidth;
        // Likewise width 80 on a natural 200x100 gives height 40.
        height = Size(platform::MulDiv(SpecWidth, naturalHeight, naturalWidth));
      } else {
        width = naturalWidth;
        height = naturalHeight;
      }
      SizeFixed = true;
    }
    if (placeholder && !SizeFixed) {
      // The box grows to hold its alternative text.
      SetAltTextFont(canvas);
      const TExtent w = AltText.empty() ? 0 : canvas.TextWidth(AltText) + 2;
      const TExtent h = AltText.empty() ? 0 : canvas.TextHeight(AltText);
      // The box is at least kSmallestPlaceholderBox wider than the ALT text (with its two pixels),
      // and at least that size and the text's height tall.
      width = std::max(width, w + kSmallestPlaceholderBox);
      height = std::max({height, TExtent(kSmallestPlaceholderBox), h});
    }
  }
  ImageWidth = width;
  ImageHeight = height;
  // Only pictures in a link run are bordered, unless BORDER=0; the border adds one pixel on each
  // side.
  Bordered = !run.UrlTarget().Url.empty() && !NoBorder;
  ObjWidth = width + (Bordered ? 2 : 0);
  ObjHeight = height + (Bordered ? 2 : 0);
}

// Example for Middle: baseline 100, descent 4, text height 16 and object height 30 give 100 + 4 -
// 8 - 15 = 81. Bottom sits the picture on the baseline; other alignments use the line top.
TExtent TImageObj::BoxTop(const TFontObj& run, TExtent baseline, TExtent top) const {
  switch (ImageAlign) {
    case TImageAlign::Middle:
      return baseline + run.Descent() - run.TextHeight() / 2 - ObjHeight / 2;
    case TImageAlign::Bottom:
      return baseline - ObjHeight;
    default:
      return top;
  }
}

void TImageObj::DrawPicture(platform::TCanvas& canvas, TExtent x, TExtent y, bool placeholder) {
  // The picture is drawn at canvas y, but its place is stored in document coordinates by adding
  // the scroll offset back.
  const TExtent yOffset = Document ? Document->YOffset : TExtent(0);
  DrawX = x;
  DrawY = y + yOffset;
  Drawn = true;
  if (!Document || !Document->ShowImages) {
    canvas.Draw(x, y, images::WaitBitmap());
    return;
  }
  switch (PictureKind) {
    case TPictureKind::Animated: {
      Animation->Shown = true;
      Animation->SetVisible(true);
      images::TGifBackground background;
      // A cell's own colour is used for an image in a cell other than the document that has a
      // background; otherwise the document's colour and tile bitmap are used.
      const bool cellColour = Cell && Cell != Document && Cell->BkGnd;
      background.Color = cellColour ? Cell->BkColor : Document->Background;
      if (!cellColour) background.Tile = Document->BackgroundBitmap.get();
      background.DocX = x;
      background.DocY = DrawY;
      Animation->Draw(canvas, background, x, y, ImageWidth, ImageHeight);
      return;
    }
    case TPictureKind::Error:
      images::DrawTransparent(canvas, images::ErrorBitmap(), images::ErrorBitmapMask(),
                              images::ErrorBitmap().Width(), images::ErrorBitmap().Height(), x, y);
      return;
    case TPictureKind::Wait:
      canvas.Draw(x, y, images::WaitBitmap());
      return;
    case TPictureKind::Bitmap:
      // A transparent picture with a mask is drawn through it; any other picture is stretched onto
      // ImageWidth by ImageHeight.
      if (Transparency != images::NotTransp && Mask) {
        images::DrawTransparent(canvas, *Picture, *Mask, ImageWidth, ImageHeight, x, y);
      } else {
        canvas.SetStretchBltMode(platform::COLORONCOLOR);
        canvas.StretchBlt(x, y, ImageWidth, ImageHeight, *Picture, 0, 0, Picture->Width(),
                          Picture->Height(), platform::SRCCOPY);
      }
      return;
    case TPictureKind::None:
      (void)placeholder;
      return;
  }
}

void TImageObj::Draw(platform::TCanvas& canvas, TExtent x, const TFontObj& run, TExtent baseline,
                     TExtent top) {
  // baseline and top arrive in document coordinates and are moved to canvas ones.
  const TExtent yOffset = Document ? Document->YOffset : TExtent(0);
  baseline -= yOffset;
  top -= yOffset;
  const bool showImages = Document && Document->ShowImages;
  const bool placeholder = !showImages || IsPlaceholder() || PictureKind == TPictureKind::None;
  // A placeholder's icon and text are inset 4 pixels.
  const int d = placeholder ? 4 : 0;

  canvas.Brush.Style = platform::bsClear;
  // The canvas colour is saved so that ALT text without a border is written in it.
  const platform::TColor fontColour = canvas.Font.Color();
  SetAltTextFont(canvas);
  canvas.Font.SetColor(platform::clBlack);

  const TExtent t = BoxTop(run, baseline, top);
  // A placeholder smaller than kSmallestPlaceholderBox on either side gets no icon, only its frame
  // and text.
  const bool tooSmall = placeholder && (ImageWidth <= kSmallestPlaceholderBox - 1 ||
                                        ImageHeight <= kSmallestPlaceholderBox - 1);
  if (!tooSmall) {
    // A border takes the outer pixel, so the picture moves in by one.
    const int shift = Bordered ? 1 : 0;
    DrawPicture(canvas, x + d + shift, t + d + shift, placeholder);
  }
  canvas.SetTextAlign(platform::TA_TOP | platform::TA_LEFT);
  const auto writeAltText = [&] {
    // The ALT text is wrapped from 24 pixels in to the box's right edge.
    base::WrapTextInRect(canvas, x + 24, t + d, x + ImageWidth - 2, t + ImageHeight - 1, AltText);
  };
  if (placeholder && !Bordered) {
    canvas.Font.SetColor(fontColour);
    writeAltText();
    // An unbordered placeholder gets a sunken frame the size of the picture.
    DrawFrame3D(Document, canvas, x, false, t + ImageHeight - 1, x + ImageWidth - 1, t);
  }
  if (Bordered) {
    canvas.Pen.Style = platform::psSolid;
    canvas.Pen.Width = 1;
    canvas.Pen.Color = run.Font().Color();
    canvas.Font.SetColor(run.Font().Color());
    if (placeholder) writeAltText();
    // The border rectangle spans ObjWidth by ObjHeight in the run's font colour.
    canvas.Rectangle(x, t, x + ObjWidth, t + ObjHeight);
  }
}

bool TImageObj::Hit(int x, int y) const {
  if (!Drawn) return false;
  // The hit area starts at DrawX and DrawY and is the object's size less the border's two pixels;
  // nothing is hit before the first draw.
  const TExtent w = Bordered ? ObjWidth - 2 : ObjWidth;
  const TExtent h = Bordered ? ObjHeight - 2 : ObjHeight;
  return x >= DrawX && x < DrawX + w && y >= DrawY && y < DrawY + h;
}

}  // namespace layout
