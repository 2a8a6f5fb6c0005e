/*
 * Interns run fonts, so that all runs in the same font share one measured face. Each TFontObj
 * holds a counted share of a pooled font, keyed by every property that tells fonts apart. Share
 * finds or creates the pool entry and measures a new one once; Release drops a share and erases
 * the entry with its last one. Construction, SetFont, moves and destruction of runs pair these
 * calls so the counts stay balanced. TFontList keeps one section's runs in ascending Pos and
 * answers position lookups by binary search. The pool has no lock, so runs are made and freed on
 * one thread.
 */
#include "layout/Fonts.h"

#include <algorithm>
#include <unordered_map>
#include <utility>

#include "platform/MulDiv.h"

namespace layout {

// RelativeSize and Fixed are copied only from a TMyFont; from a plain font they keep their current
// values.
void TMyFont::Assign(const platform::TFont& source) {
  if (const auto* my = dynamic_cast<const TMyFont*>(&source)) {
    RelativeSize = my->RelativeSize;
    Fixed = my->Fixed;
  }
  platform::TFont::Assign(source);
}

// Example: base size 10 at 18 twelfths gives 15 points.
void TMyFont::SetRelativeSize(const TFontDefaults& document, int twelfths) {
  RelativeSize = twelfths;
  SetSize(platform::MulDiv(document.BaseFontSize, twelfths, 12));
}

void TMyFont::Refresh(const TFontDefaults& document, platform::TColor color) {
  SetName(Fixed ? document.FixedFontName : document.FontName);
  SetCharset(document.CharSet);
  SetSize(platform::MulDiv(document.BaseFontSize, RelativeSize, 12));
  SetColor(color | platform::kPaletteRelative);
}

namespace {

// Everything that tells two run fonts apart; the face and the metrics
// follow from it.
struct FontKey {
  // The name is compared by the address Name() returns, not by its characters.
  const std::string* name;
  int height;
  platform::TColor color;
  platform::TFontStyles style;
  uint8_t charset;
  bool fixed;
  int relativeSize;
  bool operator==(const FontKey&) const = default;
};

FontKey KeyOf(const TMyFont& font) {
  return {&font.Name(),   font.Height(), font.Color(),     font.Style(),
          font.Charset(), font.Fixed,    font.RelativeSize};
}

struct FontKeyHash {
  size_t operator()(const FontKey& key) const {
    // Each remaining field is folded into the name's hash by xor then multiply; charset and the
    // fixed flag share one part, with charset shifted left above the flag.
    size_t h = std::hash<const void*>()(key.name);
    for (const uint64_t part :
         {uint64_t(uint32_t(key.height)), uint64_t(key.color), uint64_t(key.style),
          uint64_t(key.charset) << 1 | key.fixed, uint64_t(uint32_t(key.relativeSize))})
      h = (h ^ part) * 0x100000001b3ull;
    return h;
  }
};

struct SharedFont : TRunFont {
  // Mutable so that Release can count down through the const pointer that runs hold.
  mutable int shares = 0;  // the runs in this font
};

using FontPool = std::unordered_map<FontKey, SharedFont, FontKeyHash>;

// Never destroyed: runs of documents that outlive main still give theirs
// back.
FontPool& Pool() {
  static FontPool* pool = new FontPool;
  return *pool;
}

const TRunFont* Share(const TMyFont& font) {
  // try_emplace creates an entry only for a new key; an existing entry is returned untouched.
  const auto [it, added] = Pool().try_emplace(KeyOf(font));
  SharedFont& shared = it->second;
  if (added) {
    // Metrics are measured once, when the entry is created; line height is text height plus
    // external leading.
    shared.Font.Assign(font);
    const platform::TTextMetric& tm = shared.Font.Face().Metrics();
    shared.TextHeight = tm.tmHeight;
    shared.LineHeight = tm.tmHeight + tm.tmExternalLeading;
    shared.Descent = tm.tmDescent;
    shared.Overhang = tm.tmOverhang;
  }
  ++shared.shares;
  return &shared;
}

void Release(const TRunFont* font) {
  if (!font) return;
  // This cast holds because every pointer a run holds comes from Share, which points into a
  // SharedFont.
  const auto& shared = static_cast<const SharedFont&>(*font);
  // The key is recomputed from the stored font, so the stored font must not change while shared.
  if (--shared.shares == 0) Pool().erase(KeyOf(shared.Font));
}

}  // namespace

TFontObj::TFontObj(const TMyFont& font, int pos) : Pos(pos), font_(Share(font)) {}

// The moved-from run is left with a null font, so its destructor's Release does nothing.
TFontObj::TFontObj(TFontObj&& other) noexcept
    : Pos(other.Pos),
      Script(other.Script),
      font_(std::exchange(other.font_, nullptr)),
      link_(std::move(other.link_)) {}

TFontObj& TFontObj::operator=(TFontObj&& other) noexcept {
  if (this != &other) {
    // The run's own share is given back before it takes the other run's.
    Release(font_);
    Pos = other.Pos;
    Script = other.Script;
    font_ = std::exchange(other.font_, nullptr);
    link_ = std::move(other.link_);
  }
  return *this;
}

TFontObj::~TFontObj() {
  Release(font_);
}

void TFontObj::SetFont(const TMyFont& font) {
  // Shared first: the old font may be the very one asked for.
  const TRunFont* next = Share(font);
  Release(font_);
  font_ = next;
}

size_t TFontObj::SharedFontCount() {
  return Pool().size();
}

const base::TUrlTarget& TFontObj::UrlTarget() const {
  static const base::TUrlTarget kNoLink;
  return link_ ? *link_ : kNoLink;
}

// Only a link with both strings empty frees its storage; a link with only a window target is kept,
// though UrlTarget().Url stays empty.
void TFontObj::SetUrlTarget(const base::TUrlTarget& link) {
  if (link.Url.empty() && link.Target.empty())
    link_.reset();
  else
    link_ = std::make_unique<base::TUrlTarget>(link);
}

void TFontObj::Refresh(const TFontDefaults& document) {
  TMyFont font = Font();
  // A shared font cannot change in place, so a copy is recoloured and shared anew; a link run gets
  // the hot-spot colour.
  font.Refresh(document, UrlTarget().Url.empty() ? document.FontColor : document.HotSpotColor);
  SetFont(font);
}

TFontObj& TFontList::Add(TFontObj run) {
  return runs_.emplace_back(std::move(run));
}

void TFontList::RefreshAll(const TFontDefaults& document) {
  for (TFontObj& run : runs_) run.Refresh(document);
}

// Runs are in ascending Pos, so the walks the lookups describe are binary
// searches here: a long section with many runs stays linear to lay out.
int TFontList::FirstFrom(int pos, bool after) const {
  // upper_bound finds the first Pos above pos, lower_bound the first at or above it; for runs at
  // 0, 5 and 9, pos 5 gives 2 and 1 respectively.
  const auto found = after
                         ? std::upper_bound(runs_.begin(), runs_.end(), pos,
                                            [](int p, const TFontObj& run) { return p < run.Pos; })
                         : std::lower_bound(runs_.begin(), runs_.end(), pos,
                                            [](const TFontObj& run, int p) { return run.Pos < p; });
  return static_cast<int>(found - runs_.begin());
}

const TFontObj* TFontList::GetRunAt(int pos, int& index) const {
  const int count = Count();
  if (count == 0) {
    index = -1;
    return nullptr;
  }
  const int first = FirstFrom(pos, false);
  // Examples with runs at 0, 5 and 9: pos 12 gives index 2; pos 7 gives 1 (first is 2); pos 5
  // gives 1. A pos below the first run's Pos still gives run 0.
  if (first == count)
    index = count - 1;
  else
    index = ((*this)[first].Pos == pos || first == 0) ? first : first - 1;
  return &(*this)[index];
}

const TMyFont* TFontList::GetFontAt(int pos, int& overhang) const {
  int index = 0;
  const TFontObj* run = GetRunAt(pos, index);
  overhang = run ? run->Overhang() : 0;
  return run ? &run->Font() : nullptr;
}

int TFontList::RunLengthAt(int pos, int textLength) const {
  const int next = FirstFrom(pos, true);
  // Example with runs at 0, 5 and 9 and text length 20: pos 6 gives 3, and pos 10 gives 10.
  return next < Count() ? (*this)[next].Pos - pos : textLength - pos;
}

}  // namespace layout
