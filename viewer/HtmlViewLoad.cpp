// Loading pages and pictures, resolving names, following links, anchors,
// saved positions and META refresh.
#include <algorithm>
#include <cstdlib>

#include "base/AsciiCase.h"
#include "images/ImageCache.h"
#include "platform/Convert.h"
#include "platform/Exceptions.h"
#include "platform/Paths.h"
#include "platform/ui/Cursors.h"
#include "viewer/HtmlView.h"

namespace viewer {

namespace {

// Anchors are cut to this length in LoadDocument and to one less in LinkDestination.
constexpr size_t kMaxAnchor = 255;

using base::AsciiUpper;

// The extension of a Windows path: from the last dot after the last "\" or
// ":", empty when there is none.
std::string ExtensionOf(const std::string& path) {
  // For example, "C:\dir\page.htm" gives ".htm", and "C:\a.b\page" gives "" because its last match
  // is a backslash.
  const size_t dot = path.find_last_of(".\\:");
  if (dot == std::string::npos || path[dot] != '.') return {};
  return path.substr(dot);
}

// The directory part of a Windows path with its final backslash.
std::string DirectoryOf(const std::string& path) {
  // For example, "C:\dir\page.htm" gives "C:\dir\", and "page.htm" gives "".
  const size_t slash = path.find_last_of("\\:");
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

}  // namespace

// The meta hook is always set. The sound, include and script hooks are set only when their handler
// is assigned at the time this is built, which is once per load.
parser::TParseHooks ThtmlView::ParseHooks() {
  parser::TParseHooks hooks;
  hooks.Meta = [this](const std::string& httpEq, const std::string& name,
                      const std::string& content) { HandleMeta(httpEq, name, content); };
  if (OnSoundRequest)
    hooks.Sound = [this](const std::string& src, int loop, bool terminate) {
      OnSoundRequest(this, src, loop, terminate);
    };
  if (OnInclude)
    hooks.Include = [this](const std::string& command, std::vector<std::string> params,
                           const char*& buffer,
                           int& size) { OnInclude(this, command, params, buffer, size); };
  if (OnScript)
    hooks.Script = [this](const std::string& language, std::string script) {
      OnScript(this, language, script);
    };
  return hooks;
}

void ThtmlView::LoadFromFile(const std::string& name) {
  LoadAndRecord(name, HtmlKind);
}

void ThtmlView::ShowImageFile(const std::string& name) {
  LoadAndRecord(name, ImageKind);
}

// A load that leaves the place shown before in the history when it shows
// another file or kind.
void ThtmlView::LoadAndRecord(const std::string& name, uint8_t kind) {
  // Does nothing while processing, or when given an empty name.
  if (processing_ || name.empty()) return;
  const std::string oldFile = currentFile_, oldTitle = title_;
  const int oldPosition = SavedPosition();
  const uint8_t oldKind = currentKind_;
  LoadDocument(name, kind);
  // Reloading the same file as the same kind records no history.
  if (currentFile_ != oldFile || currentKind_ != oldKind)
    RecordHistory(oldFile, oldTitle, oldPosition, oldKind);
}

void ThtmlView::LoadDocument(const std::string& fullName, uint8_t kind) {
  const int savedCursor = platform::ScreenCursor();
  platform::SetScreenCursor(platform::crHourGlass);
  std::string name = fullName, anchor;
  // Whatever follows '#' is the anchor to scroll to once the page is loaded; the rest is the file
  // name.
  if (const size_t hash = name.find('#'); hash != std::string::npos) {
    anchor = name.substr(hash + 1, kMaxAnchor);
    name.erase(hash, kMaxAnchor);
  }
  // Reset so that only a META refresh found in this page, which HandleMeta records during parsing,
  // can fire at the end.
  refreshDelay_ = 0;
  SetProcessing(true);
  // restore runs whether loading succeeds or throws, so the cursor and processing_ always come
  // back.
  const auto restore = [&] {
    platform::SetScreenCursor(savedCursor);
    SetProcessing(false);
  };
  try {
    if (!platform::FileExists(name)) throw platform::EInOutError("Can't locate file: " + name);
    KeepKeyboardFromPage();
    document_->Clear();
    ForgetFocusTargets();
    // A UTF-8 page may have been read in another code page than the
    // viewer's; each page starts from the viewer's own.
    document_->CharSet = charSet_;
    images::ImageCache().AgeImages();
    document_->SetDefaults(defFontName_, defPreFontName_, defBackground_, defHotSpotColor_,
                           defFontColor_, defFontSize_);
    // The parser fills this table anew for the page being loaded.
    anchorNames_.clear();
    caret_ = 0;
    selAnchor_ = -1;

    parser::TParseResult result;
    // finish runs even when parsing throws, so whatever was parsed is laid out and shown, and
    // currentFile_ names it.
    const auto finish = [&] {
      // The view returns to the top only when the file changed; reloading the same file keeps the
      // scroll bar's position.
      const std::string kept = currentFile_;
      currentFile_ = platform::ExpandFileName(name);
      currentKind_ = kind;
      unshown_ = result.Lost;
      FinishLoad(result);
      AnnouncePage();
      if (!anchor.empty()) {
        ScrollToAnchor(anchor);
      } else if (currentFile_ != kept) {
        ScrollToY(0);
        HBar->SetPosition(0);
      }
      PaintPanel->update();
    };
    try {
      if (kind == HtmlKind) {
        // Stops any sound the previous page started.
        if (OnSoundRequest) OnSoundRequest(this, "", 0, true);
        const auto host = platform::MapToHost(name);
        if (!host) throw platform::EInOutError("Can't locate file: " + name);
        result = parser::ParseHtmlFile(*document_, anchorNames_, *host, ParseHooks());
      } else {
        // A picture is shown by parsing a single img tag for it, cut to 255 characters.
        const std::string tag = ("<img src=\"" + name + "\">").substr(0, 255);
        result = parser::ParseHtmlBuffer(*document_, anchorNames_, tag, ParseHooks());
      }
    } catch (...) {
      finish();
      throw;
    }
    finish();
  } catch (...) {
    restore();
    throw;
  }
  restore();
  // Fired after processing_ is cleared, so the handler can itself load a page; LoadAndRecord
  // returns at once while processing_ is set.
  if (refreshDelay_ > 0 && OnMetaRefresh) OnMetaRefresh(this, refreshDelay_, refreshUrl_);
}

void ThtmlView::FinishLoad(const parser::TParseResult& result) {
  title_ = result.Title;
  base_ = result.Base;
  baseTarget_ = result.BaseTarget;
  formatting_ = true;
  try {
    // The background bitmap is fetched before layout and painting need it.
    document_->GetBackgroundBitmap();
    LayoutDocument();
  } catch (...) {
    formatting_ = false;
    throw;
  }
  formatting_ = false;
}

// Resolves a link to a file name. One starting with '\' is expanded. One with a drive letter (a
// colon at index 1), one starting with "\\", or any link when the base is "DOSPATH", is returned
// as it is. Anything else is taken relative to the base or the current file's directory. For
// example, "b.htm" from "C:\site\a.htm" gives "C:\site\b.htm".
std::string ThtmlView::FullFileName(const std::string& reference) {
  const std::string r = base::ResolveServerPath(base::TrimBlanks(reference), serverRoot_);
  if (!r.empty() && r[0] == '\\') return platform::ExpandFileName(r);
  const size_t colon = r.find(':');
  if (colon != 1 && r.rfind("\\\\", 0) != 0 && AsciiUpper(base_) != "DOSPATH") {
    const std::string directory =
        !base_.empty() ? base::UrlToFilePath(base_) : DirectoryOf(currentFile_);
    return platform::ExpandFileName(directory + r);
  }
  return r;
}

bool ThtmlView::AskLinkHandled() {
  // false when no handler is set, or the handler leaves it false.
  bool handled = false;
  if (OnHotSpotClick) OnHotSpotClick(this, linkUrl_, handled);
  return handled;
}

ThtmlView::TLinkDestination ThtmlView::LinkDestination(const std::string& url) {
  TLinkDestination to;
  std::string s = url;
  if (!s.empty() && s[0] == '#') {
    to.Kind = TLinkDestination::ToAnchor;
    to.Anchor = s.substr(1);
    return to;
  }
  if (const size_t hash = s.find('#'); hash != std::string::npos) {
    to.Anchor = s.substr(hash + 1, kMaxAnchor - 1);
    s.erase(hash);
  }
  to.File = FullFileName(s);
  // The extension is compared in upper case, cut to 5 characters. For example, "pics\a.jpeg" gives
  // ".JPEG", a picture. Any other extension leaves the default Kind.
  const std::string extension = AsciiUpper(ExtensionOf(to.File)).substr(0, 5);
  if (extension == ".HTM" || extension == ".HTML")
    to.Kind = TLinkDestination::ToPage;
  else if (extension == ".BMP" || extension == ".GIF" || extension == ".JPG" ||
           extension == ".JPEG" || extension == ".PNG")
    to.Kind = TLinkDestination::ToPicture;
  return to;
}

void ThtmlView::FollowLink() {
  if (AskLinkHandled()) return;
  // Taken before scrolling, so the history records the place being left.
  const int kept = SavedPosition();
  const TLinkDestination to = LinkDestination(linkUrl_);
  const std::string anchor = to.Anchor.empty() ? std::string() : "#" + to.Anchor;
  switch (to.Kind) {
    case TLinkDestination::ToAnchor:
      // ScrollToAnchor strips the leading '#' itself.
      if (ScrollToAnchor(linkUrl_)) RecordHistory(currentFile_, title_, kept, currentKind_);
      break;
    case TLinkDestination::ToPage:
      // A link to the page already shown only scrolls. With no anchor, ScrollToAnchor returns
      // false and nothing is recorded.
      if (to.File != currentFile_)
        LoadFromFile(to.File + anchor);
      else if (ScrollToAnchor(anchor))
        RecordHistory(currentFile_, title_, kept, HtmlKind);
      break;
    case TLinkDestination::ToPicture:
      ShowImageFile(to.File);
      break;
    case TLinkDestination::ToNothing:
      break;
  }
}

bool ThtmlView::ScrollToAnchor(const std::string& name) {
  if (name.empty()) return false;
  std::string key = name[0] == '#' ? name.substr(1) : name;
  // The lookup uses the upper-cased name.
  const auto found = anchorNames_.find(AsciiUpper(key));
  if (found == anchorNames_.end()) return false;
  ScrollToY(found->second->Top);
  // An anchor jump also returns to the left edge.
  HBar->SetPosition(0);
  return true;
}

// Encodes the place as section index × 65536 + offset within the section, or 0 when no section is
// found. For example, position 70000 in section 3, whose top is 69000, gives 3×65536 + 1000 =
// 197608.
int ThtmlView::SavedPosition() {
  base::TExtent top = 0;
  int index = 0;
  const int position = VBar->Position32;
  if (!document_->FindSectionAt(position, top, index)) return 0;
  // Offsets are taken modulo 65536, the part a saved position has room for.
  const int64_t offset = (int64_t{position} - top) & 0xFFFF;
  return static_cast<int>(int64_t{index} * 65536 + offset);
}

void ThtmlView::SetSavedPosition(int value) {
  if (value < 0) return;
  // The inverse of SavedPosition: 197608 gives section 3, offset 1000. Negative values and indexes
  // past the last section are ignored.
  const int index = value / 65536;
  if (index < document_->Count()) ScrollToY(document_->SectionTop(index) + value % 65536);
}

void ThtmlView::HandleMeta(const std::string& httpEq, const std::string& name,
                           const std::string& content) {
  if (OnMeta) OnMeta(this, httpEq, name, content);
  if (!OnMetaRefresh || AsciiUpper(httpEq) != "REFRESH") return;
  // Content such as "5; url=next.htm" gives a delay of 5 and the URL "next.htm". A missing ';' or
  // a number that does not parse gives -1.
  const size_t semicolon = content.find(';');
  const int delay = semicolon == std::string::npos
                        ? -1
                        : platform::TryStrToInt(content.substr(0, semicolon)).value_or(-1);
  const size_t url = base::LowerCut(content, content.size()).find("url=");
  // A refresh is recorded only with a delay of at least 1 and a URL present.
  if (delay >= 1 && url != std::string::npos) {
    refreshUrl_ = content.substr(url + 4);
    refreshDelay_ = delay;
  }
}

void ThtmlView::KeepKeyboardFromPage() {
  // A form control of the page that has the keyboard goes away with the
  // page; the keys would go nowhere until the page was clicked.
  QWidget* focus = window()->focusWidget();
  // Focus moves only when it lies inside the panel.
  if (focus && PaintPanel->isAncestorOf(focus)) setFocus(Qt::OtherFocusReason);
}

// Does what a load does to the document, without parsing anything. It also empties the base,
// target and title, and hides both bars with a maximum of 0.
void ThtmlView::ClearDocument() {
  if (processing_) return;
  KeepKeyboardFromPage();
  document_->Clear();
  ForgetFocusTargets();
  document_->SetDefaults(defFontName_, defPreFontName_, defBackground_, defHotSpotColor_,
                         defFontColor_, defFontSize_);
  anchorNames_.clear();
  base_.clear();
  baseTarget_.clear();
  title_.clear();
  VBar->SetMax32(0);
  VBar->hide();
  VBar->resize(VBar->width(), PaintPanel->height());
  HBar->hide();
  caret_ = 0;
  selAnchor_ = -1;
  // Stops any sound the cleared page started.
  if (OnSoundRequest) OnSoundRequest(this, "", 0, true);
  update();
  PaintPanel->update();
}

}  // namespace viewer
