#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/HtmlUtils.h"
#include "platform/Color.h"
#include "platform/TFont.h"

namespace layout {

// What a document supplies to the fonts of its runs: the two face names,
// the base size in points, the character set and the two text colours. The
// section list (the document) keeps these; fonts are relative to them so
// that a change can be applied to a finished document.
struct TFontDefaults {
  std::string FontName;       // proportional face, at most 33 characters
  std::string FixedFontName;  // fixed-pitch face, at most 33 characters
  int BaseFontSize = 12;      // base size in points
  uint8_t CharSet = 1;
  platform::TColor FontColor = platform::clWindowText;
  platform::TColor HotSpotColor = 0x00FF0000;
};

// HTML font sizes 1..7 as twelfths of the base size.
constexpr int kFontSizes[7] = {8, 10, 12, 14, 18, 24, 36};
constexpr int kPreFontSizes[7] = {7, 8, 10, 12, 15, 20, 30};

// A font relative to the document's defaults.
class TMyFont : public platform::TFont {
 public:
  bool Fixed = false;     // the fixed-pitch face instead of the proportional one
  int RelativeSize = 12;  // twelfths of the base size

  // Copies RelativeSize and Fixed first when the source is a TMyFont, then
  // the ordinary font properties (which notifies once).
  void Assign(const platform::TFont& source) override;
  void SetRelativeSize(const TFontDefaults& document, int twelfths);
  // Face, character set and size from the document; the colour given, with
  // the palette-relative flag.
  void Refresh(const TFontDefaults& document, platform::TColor color);
};

// Where a run sits against the baseline.
enum TScript : uint8_t { scNormal = 0, scSubscript = 1, scSuperscript = 2 };

// A font with its metrics, as every run in that font shares it.
struct TRunFont {
  TMyFont Font;
  int LineHeight = 0;  // text height plus external leading
  int TextHeight = 0;  // ascent plus descent
  int Overhang = 0;
  int Descent = 0;
};

// One font run of a text section: where it starts, its font and its link.
// A page has tens of thousands of runs in a few dozen fonts, so runs hold
// a share of one interned font each, not a font of their own; the last run
// in a font frees it. Interned fonts belong to the engine's one thread, as
// the faces behind them do.
class TFontObj {
 public:
  TFontObj(const TMyFont& font, int pos);
  TFontObj(TFontObj&& other) noexcept;
  TFontObj& operator=(TFontObj&& other) noexcept;
  ~TFontObj();

  int Pos;
  TScript Script = scNormal;

  const TMyFont& Font() const { return font_->Font; }
  // Makes the run's font a copy of `font`, measured.
  void SetFont(const TMyFont& font);
  int LineHeight() const { return font_->LineHeight; }
  int TextHeight() const { return font_->TextHeight; }
  int Overhang() const { return font_->Overhang; }
  int Descent() const { return font_->Descent; }

  // The run's link; an empty URL means the run is not a link. Most runs
  // are not links, so the strings are kept only for those that are.
  const base::TUrlTarget& UrlTarget() const;
  void SetUrlTarget(const base::TUrlTarget& link);

  // The hot-spot colour for a link run, the default text colour otherwise.
  void Refresh(const TFontDefaults& document);

  // How many distinct fonts the runs alive share.
  static size_t SharedFontCount();

 private:
  const TRunFont* font_;
  std::unique_ptr<base::TUrlTarget> link_;
};

// The runs of one text section in ascending Pos, the first at 0, kept side
// by side.
class TFontList {
 public:
  TFontObj& Add(TFontObj run);
  void Clear() { runs_.clear(); }
  void RefreshAll(const TFontDefaults& document);
  int Count() const { return static_cast<int>(runs_.size()); }
  const TFontObj& operator[](int index) const { return runs_[static_cast<size_t>(index)]; }
  TFontObj& Last() { return runs_.back(); }
  // The run covering pos (the greatest Pos not above it) and its index.
  const TFontObj* GetRunAt(int pos, int& index) const;
  // The font covering pos, and the run's overhang.
  const TMyFont* GetFontAt(int pos, int& overhang) const;
  // Characters from pos to the start of the next run after the one covering
  // pos; the rest of the text when there is none.
  int RunLengthAt(int pos, int textLength) const;

 private:
  // The index of the first run whose Pos is at or after `pos` (after it,
  // when `after`); Count() when there is none.
  int FirstFrom(int pos, bool after) const;
  std::vector<TFontObj> runs_;
};

}  // namespace layout
