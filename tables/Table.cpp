// Tables: reading their attributes, preparing the grid, measuring columns
// and laying rows and cells out.
#include "tables/Table.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "base/AsciiCase.h"
#include "base/ParseColor.h"
#include "layout/SectionList.h"
#include "platform/MulDiv.h"

namespace tables {

using platform::MulDiv;

namespace {

// Clamps on what a page may ask of a table: the padding inside a cell, the
// space between cells, the space left and right of a floating table, and
// the narrowest its cells are laid out in.
constexpr int kMaxCellPadding = 50, kMaxCellSpacing = 40, kMaxHSpace = 20;
// This is the floor ContentWidth puts under the width the columns are fitted into.
constexpr int kMinContentWidth = 20;

// A width counts as a percentage when its text holds a '%' anywhere; the number itself comes from
// IntValue.
bool HasPercent(const base::TAttribute& a) {
  return a.StrValue.find('%') != std::string::npos;
}

// has is overwritten on every call, so a colour that fails to parse clears a background set by an
// earlier attribute and leaves color as it was.
void ReadBackground(const base::TAttribute& a, bool& has, platform::TColor& color) {
  const std::optional<platform::TColor> parsed = base::ParseColor(a.StrValue);
  has = parsed.has_value();
  if (parsed) color = *parsed;
}

[[noreturn]] void TooManyColumns() {
  throw layout::EProcessError("Table has too many Columns");
}

}  // namespace

// ---- Cells and rows

TCellObj::TCellObj(layout::TSectionList* document, const base::TAttributeList* attributes,
                   TVAlign vAlign)
    : VAlign(vAlign), Cell(std::make_unique<layout::TCell>(document)) {
  // Captions and fillers have no attributes and keep their defaults.
  if (!attributes) return;
  for (const auto& a : *attributes) {
    switch (a->Symbol) {
      case base::BGColorSy:
        ReadBackground(*a, Cell->BkGnd, Cell->BkColor);
        break;
      case base::ColSpanSy:
        // A span of 1 or less, including zero and negatives, leaves the default.
        if (a->IntValue > 1) ColSpan = a->IntValue;
        break;
      case base::RowSpanSy:
        if (a->IntValue > 1) RowSpan = a->IntValue;
        break;
      case base::WidthSy:
        if (HasPercent(*a)) {
          if (a->IntValue >= 1 && a->IntValue <= 100) {
            // Percentages are kept in tenths: WIDTH="50%" gives 500. A percentage outside 1..100
            // is ignored, and a positive pixel width replaces an earlier percentage.
            SpecWidth = a->IntValue * 10;
            WidthIsPercent = true;
          }
        } else if (a->IntValue > 0) {
          SpecWidth = a->IntValue;
          WidthIsPercent = false;
        }
        break;
      case base::HeightSy:
        // HEIGHT is taken as given; RowHeights subtracts the padding from it.
        SpecHeight = a->IntValue;
        break;
      default:
        break;
    }
  }
}

// A filler holds the place of a column or row covered by a spanning cell; its ColSpan of 0 makes
// RowHeights and PlaceRows skip it.
std::unique_ptr<TCellObj> TCellObj::Filler(layout::TSectionList* document, int rowSpan) {
  auto filler = std::make_unique<TCellObj>(document, nullptr, TVAlign::Middle);
  filler->ColSpan = 0;
  filler->RowSpan = rowSpan;
  return filler;
}

// A row's BGCOLOR is kept here and passed down to its cells by PrepareGrid.
void TCellList::ReadAttributes(const base::TAttributeList& attributes) {
  for (const auto& a : attributes)
    if (a->Symbol == base::BGColorSy) ReadBackground(*a, HasBackground, BkColor);
}

// ---- The table

ThtmlTable::ThtmlTable(layout::TSectionList* document, int listLevel, layout::TCell* enclosingCell,
                       base::TJustify justify, const base::TAttributeList& attributes)
    : Caption(std::make_unique<TCellObj>(document, nullptr, TVAlign::Middle)),
      Justify(justify),
      ListLevel(listLevel),
      EnclosingCell(enclosingCell) {
  Owner = document;
  for (const auto& a : attributes) {
    switch (a->Symbol) {
      case base::AlignSy: {
        // Any other result from KeywordIndex leaves Justify as it was passed in.
        const int value = base::KeywordIndex(a->StrValue, {"center", "left", "right"});
        if (value == 0) {
          Justify = base::jtCentre;
        } else if (value == 1) {
          Justify = base::jtLeft;
          // Left and right also float; a later CENTER leaves Float set, and the check after the
          // loop clears it.
          Float = true;
        } else if (value == 2) {
          Justify = base::jtRight;
          Float = true;
        }
        break;
      }
      case base::BGColorSy:
        ReadBackground(*a, HasBackground, BkColor);
        break;
      case base::BorderSy:
        Border = a->IntValue > 0;
        break;
      case base::CellPaddingSy:
        // Negative values are ignored and large ones capped: CELLPADDING=80 gives 50.
        if (a->IntValue >= 0) CellPadding = std::min(a->IntValue, kMaxCellPadding);
        break;
      case base::CellSpacingSy:
        if (a->IntValue >= 0) CellSpacing = std::min(a->IntValue, kMaxCellSpacing);
        break;
      case base::WidthSy:
        if (HasPercent(*a)) {
          if (a->IntValue >= 1 && a->IntValue <= 100) SpecWidth = a->IntValue * 10;
          WidthIsPercent = true;
        } else {
          SpecWidth = a->IntValue;
        }
        break;
      case base::BorderColorSy:
        ReadBackground(*a, HasBorderColor, BorderColor);
        break;
      case base::HSpaceSy:
        // The absolute value is taken in 64 bits, so the most negative int cannot overflow, and
        // then capped: HSPACE=-7 gives 7, and -35 gives 20.
        HSpace = static_cast<int>(std::min<int64_t>(kMaxHSpace, std::llabs(int64_t{a->IntValue})));
        break;
      default:
        break;
    }
  }
  // A border widens the space between cells by 2: CELLSPACING=3 with BORDER gives 5.
  if (Border) CellSpacing = std::max<TExtent>(1, CellSpacing + 2);
  // Only a table at the left or right floats: ALIGN=RIGHT followed by
  // ALIGN=CENTER would otherwise float a centred table that reserves no
  // room, and the text after it would be drawn over it.
  Float = Float && (Justify == base::jtLeft || Justify == base::jtRight);
}

ThtmlTable::~ThtmlTable() = default;

// ---- Grid preparation

void ThtmlTable::PrepareGrid() {
  // The colour of the enclosing cell reaches a table without its own on
  // every measurement.
  if (!HasBackground && EnclosingCell && EnclosingCell->BkGnd) {
    // This runs on every call, before the Initialized check, so the enclosing cell's colour
    // reaches the table even when it is set after the grid was built.
    HasBackground = true;
    BkColor = EnclosingCell->BkColor;
  }
  // The grid, with its fillers, is built only once; later calls only reapply the colour above.
  if (Initialized) return;
  NumCols = 0;
  for (const auto& row : Rows) {
    for (const auto& cell : *row)
      if (row->HasBackground && !cell->Cell->BkGnd) {
        cell->Cell->BkGnd = true;
        cell->Cell->BkColor = row->BkColor;
      }
    // Walking right to left means fillers inserted after i never shift cells still to be visited:
    // [A colspan=3, B] becomes [A, F, F, B].
    for (int i = row->Count() - 1; i >= 0; --i) {
      TCellObj* cell = (*row)[i];
      // One cell with a pixel width is enough to let GetMinMaxWidth and SetColumnWidths choose
      // MeasureFixed.
      if (cell->SpecWidth > 0 && !cell->WidthIsPercent) HasPixelCellWidths = true;
      if (HasBackground && !cell->Cell->BkGnd) {
        cell->Cell->BkGnd = true;
        cell->Cell->BkColor = BkColor;
      }
      if (cell->ColSpan > 1) {
        // A row can never hold more than the column limit: stop before
        // making the fillers of a huge span.
        if (int64_t{row->Count()} + cell->ColSpan - 1 > kMaxColumns) TooManyColumns();
        // Each filler carries the spanning cell's RowSpan, so the row-span pass below also
        // reserves the covered columns in the rows beneath.
        for (int f = 1; f < cell->ColSpan; ++f)
          row->InsertCell(i + 1, TCellObj::Filler(Owner, cell->RowSpan));
      }
    }
    NumCols = std::max(NumCols, row->Count());
  }
  const int rowCount = Rows.Count();
  // Columns are handled in order, so fillers inserted below at column i are in place before later
  // columns are looked at.
  for (int i = 0; i < NumCols; ++i) {
    for (int j = 0; j < rowCount; ++j) {
      TCellList& row = *Rows[j];
      if (i >= row.Count()) continue;
      TCellObj* cell = row[i];
      // A span is clipped to the rows that are left: ROWSPAN=5 on the fourth of five rows becomes
      // 2.
      cell->RowSpan = std::min(cell->RowSpan, rowCount - j);
      if (cell->RowSpan <= 1) continue;
      for (int k = j + 1; k < j + cell->RowSpan; ++k) {
        TCellList& below = *Rows[k];
        // Rows only grow here; one past the limit fails as it would after.
        if (std::max(below.Count(), i) + 1 > kMaxColumns) TooManyColumns();
        while (below.Count() < i) below.Add(TCellObj::Filler(Owner, 0));
        below.InsertCell(i, TCellObj::Filler(Owner, 0));
      }
    }
  }
  // Cells the fillers pushed right of the columns handled above keep
  // their spans; those end at the last row too, so that row heights make
  // room for every cell's content.
  for (int j = 0; j < rowCount; ++j)
    for (const auto& cell : *Rows[j]) cell->RowSpan = std::min(cell->RowSpan, rowCount - j);
  // The count is taken again because the row-span fillers have lengthened rows.
  NumCols = 0;
  for (const auto& row : Rows) NumCols = std::max(NumCols, row->Count());
  if (NumCols > kMaxColumns) TooManyColumns();
  Initialized = true;
}

// ---- Column measurement

namespace {

// The cells of span `s`, row by row, left to right, with their column.
template <typename Visit>
bool ForCellsOfSpan(const base::TFreeList<TCellList>& rows, int s, Visit visit) {
  // wider reports whether any cell spans more than s, so callers keep raising s until no cell is
  // left.
  bool wider = false;
  for (const auto& row : rows)
    for (int i = 0; i < row->Count(); ++i) {
      TCellObj* cell = (*row)[i];
      if (cell->ColSpan > s) wider = true;
      if (cell->ColSpan == s) visit(*cell, i);
    }
  return wider;
}

// Sums the half-open range [from, from + count).
TExtent Sum(const std::array<TExtent, kMaxColumns + 1>& values, int from, int count) {
  TExtent total = 0;
  for (int c = from; c < from + count; ++c) total += values[c];
  return total;
}

}  // namespace

// Spans are handled smallest first, so a spanning cell sees the column widths that narrower cells
// have already set. For a spanning cell's shortfall, each column gets a share in proportion to its
// current value, or an equal share when all are zero. Example: minima 30 and 10 with a spanning
// minimum of 80 give 30+30·40/40=60 and 10+10·40/40=20.
void ThtmlTable::MeasureFixed(platform::TCanvas& canvas, Measure& m) {
  m = Measure{};
  bool more = true;
  for (int s = 1; more; ++s) {
    more = ForCellsOfSpan(Rows, s, [&](TCellObj& cell, int i) {
      TExtent cmin = 0, cmax = 0;
      cell.Cell->GetMinMaxWidth(canvas, cmin, cmax);
      cmin += Pad();
      cmax += Pad();
      if (s == 1) {
        if (cell.SpecWidth > 0 && !cell.WidthIsPercent) {
          cmin = std::max(cmin, cell.SpecWidth + Pad());
          // cmin is already at least SpecWidth + Pad(), so the maximum becomes equal to the
          // minimum: content 40..200 with WIDTH=100 and a padding of 4 gives 104 for both.
          cmax = std::max(cmin, cell.SpecWidth + Pad());
        }
        m.Min[i] = std::max(m.Min[i], cmin);
        m.Max[i] = std::max(m.Max[i], cmax);
        return;
      }
      const TExtent sumMin = Sum(m.Min, i, s), sumMax = Sum(m.Max, i, s);
      for (int c = i; c < i + s; ++c) {
        if (sumMin < cmin)
          m.Min[c] = sumMin == 0 ? cmin / s : m.Min[c] + MulDiv(m.Min[c], cmin - sumMin, sumMin);
        if (sumMax < cmax)
          m.Max[c] = sumMax == 0 ? cmax / s : m.Max[c] + MulDiv(m.Max[c], cmax - sumMax, sumMax);
      }
    });
  }
  m.TotalMin = Sum(m.Min, 0, NumCols);
  m.TotalMax = Sum(m.Max, 0, NumCols);
}

// Also collects each column's percentage in tenths into Percents, the largest any single-column
// cell asks for. When w > 0, a pixel width becomes a share of w: 150 in 600 gives 250, capped at
// 1000.
void ThtmlTable::MeasurePercent(platform::TCanvas& canvas, TExtent w, Measure& m) {
  m = Measure{};
  Percents.fill(0);
  bool more = true;
  for (int s = 1; more; ++s) {
    more = ForCellsOfSpan(Rows, s, [&](TCellObj& cell, int i) {
      TExtent cmin = 0, cmax = 0;
      cell.Cell->GetMinMaxWidth(canvas, cmin, cmax);
      cmin += Pad();
      cmax += Pad();
      int p = 0;
      if (cell.WidthIsPercent)
        p = cell.SpecWidth;
      else if (cell.SpecWidth > 0 && w > 0)
        p = std::min(1000, MulDiv(cell.SpecWidth, 1000, w));
      if (s == 1) {
        m.Max[i] = std::max(m.Max[i], cmax);
        m.Min[i] = std::max(m.Min[i], cmin);
        Percents[i] = std::max(Percents[i], p);
        return;
      }
      const TExtent sumMin = Sum(m.Min, i, s), sumMax = Sum(m.Max, i, s);
      int pctSum = 0, unspec = 0;
      for (int c = i; c < i + s; ++c) {
        if (Percents[c] > 0)
          pctSum += Percents[c];
        else
          ++unspec;
      }
      const TExtent dMin = cmin - sumMin, dMax = cmax - sumMax;
      if (p > 0 || pctSum > 0) {
        // share is the spanning cell's percentage left over after the columns that have one,
        // divided among the unspecified columns. Example: p=600 over columns 200 and 0 gives the
        // second column 400.
        const int share = unspec > 0 ? std::max(0, (p - pctSum) / unspec) : 0;
        if (unspec == 0 && pctSum < p) {
          // When every column has a percentage but their total is below the spanning cell's, they
          // are scaled up: 200 and 100 with p=600 become 400 and 200.
          for (int c = i; c < i + s; ++c) Percents[c] = MulDiv(Percents[c], p, pctSum);
        } else if (share > 0) {
          for (int c = i; c < i + s; ++c)
            if (Percents[c] == 0) Percents[c] = share;
        }
        const int pctTotal = std::max(pctSum, p);
        if (dMin > 0) {
          if (unspec == 0) {
            for (int c = i; c < i + s; ++c)
              m.Min[c] = std::max<TExtent>(m.Min[c], MulDiv(cmin, Percents[c], pctTotal));
          } else {
            // Otherwise the extra minimum goes only to unspecified columns, in proportion to their
            // maxima.
            TExtent unspecMaxSum = 0;
            for (int c = i; c < i + s; ++c)
              if (Percents[c] == 0) unspecMaxSum += m.Max[c];
            for (int c = i; c < i + s; ++c)
              if (Percents[c] == 0) m.Min[c] += MulDiv(dMin, m.Max[c], unspecMaxSum);
          }
        }
        if (dMax > 0) {
          if (unspec == 0) {
            for (int c = i; c < i + s; ++c)
              m.Max[c] = std::max<TExtent>(m.Max[c], MulDiv(cmax, Percents[c], pctTotal));
          } else {
            for (int c = i; c < i + s; ++c)
              if (Percents[c] == 0) m.Max[c] += dMax / unspec;
          }
        }
      } else {
        // Without any percentages, the spanning cell's value is divided in proportion to the
        // current values, which it replaces: cmin 90 over 20 and 10 gives 60 and 30.
        for (int c = i; c < i + s; ++c) {
          if (dMin > 0) m.Min[c] = sumMin == 0 ? cmin / s : TExtent(MulDiv(cmin, m.Min[c], sumMin));
          if (dMax > 0) m.Max[c] = sumMax == 0 ? cmax / s : TExtent(MulDiv(cmax, m.Max[c], sumMax));
        }
      }
    });
  }
  m.TotalMin = Sum(m.Min, 0, NumCols);
  m.TotalMax = Sum(m.Max, 0, NumCols);
}

void ThtmlTable::GetMinMaxWidth(platform::TCanvas& canvas, TExtent& narrowest, TExtent& widest) {
  PrepareGrid();
  Measure m;
  // A table with a percentage width is measured with w=0, so cell pixel widths are not turned into
  // percentages.
  if (!HasPixelCellWidths || SpecWidth != 0)
    MeasurePercent(canvas, WidthIsPercent ? TExtent(0) : SpecWidth, m);
  else
    MeasureFixed(canvas, m);
  TExtent totalMin = m.TotalMin + CellSpacing, totalMax = m.TotalMax + CellSpacing;
  // A pixel width on the table raises both bounds to at least that width.
  if (!WidthIsPercent) {
    totalMin = std::max(totalMin, SpecWidth);
    totalMax = std::max(totalMax, SpecWidth);
  }
  TExtent captionMax = 0;
  Caption->Cell->GetMinMaxWidth(canvas, CaptionMinWidth, captionMax);
  narrowest = std::max(CaptionMinWidth, totalMin);
  // Spanning cells can raise a column's minimum past its maximum; a table
  // is never asked to be narrower than it can be.
  widest = std::max({CaptionMinWidth, totalMax, narrowest});
}

// ---- Column widths for a width

void ThtmlTable::FitToWidth(TExtent w, const Measure& m) {
  // Fits the columns into the table's own width w. Percentage columns start at their share of w
  // and are pinned at their minimum when that is larger. Unspecified columns start at their
  // minimum. A shortfall goes to the percentage columns when all columns have one, and otherwise
  // to the unspecified columns, in proportion to their max-min range. An excess is taken from the
  // unpinned percentage columns.
  std::array<bool, kMaxColumns + 1> pinned{};
  int unspecified = 0, pctTotal = 0;
  TExtent unspecRange = 0;
  for (int i = 0; i < NumCols; ++i) {
    if (Percents[i] == 0) {
      Widths[i] = m.Min[i];
      ++unspecified;
      unspecRange += m.Max[i] - m.Min[i];
    } else {
      // Example: w=600 with 250 tenths gives 150.
      const int pw = MulDiv(w, Percents[i], 1000);
      if (m.Min[i] < pw) {
        Widths[i] = pw;
        pctTotal += Percents[i];
      } else {
        Widths[i] = m.Min[i];
        pinned[i] = true;
      }
    }
  }
  TExtent excess = Sum(Widths, 0, NumCols) - w;
  if (excess < 0) {
    const TExtent give = -excess;
    for (int i = 0; i < NumCols; ++i) {
      if (unspecified == 0) {
        if (Percents[i] > 0 && !pinned[i]) Widths[i] += MulDiv(give, Percents[i], pctTotal);
      } else if (Percents[i] == 0) {
        Widths[i] += unspecRange < 1 ? give / unspecified
                                     : TExtent(MulDiv(give, m.Max[i] - m.Min[i], unspecRange));
      }
    }
  } else if (excess > 0) {
    // Each pass pins the columns that would drop below their minimum and takes from the excess
    // only what they could give; at most four passes are made.
    for (int pass = 0; pass < 4; ++pass) {
      bool changed = false;
      for (int i = 0; i < NumCols; ++i) {
        if (Percents[i] == 0 || pinned[i]) continue;
        if (Widths[i] - MulDiv(excess, Percents[i], pctTotal) < m.Min[i]) {
          pinned[i] = true;
          pctTotal -= Percents[i];
          excess -= Widths[i] - m.Min[i];
          Widths[i] = m.Min[i];
          changed = true;
        }
      }
      if (!changed) break;
    }
    for (int i = 0; i < NumCols; ++i)
      if (Percents[i] > 0 && !pinned[i]) Widths[i] -= MulDiv(excess, Percents[i], pctTotal);
  }
  // MulDiv rounding leaves a remainder: a gap is added to the first column, and an overshoot is
  // taken from the first unpinned column.
  const TExtent sum = Sum(Widths, 0, NumCols);
  if (sum <= w) {
    if (NumCols > 0) Widths[0] += w - sum;
  } else {
    for (int i = 0; i < NumCols; ++i)
      if (!pinned[i]) {
        Widths[i] -= sum - w;
        break;
      }
  }
}

// For a table without its own width: finds the narrowest width need at which each percentage
// column's maximum fills its share and the unspecified columns' maxima fill the rest. If need fits
// in w, the table is laid out at need. Example: a column at 500 with maximum 100 and an
// unspecified column with maximum 150 give need = max(200, 300) = 300 and widths 150 and 150.
void ThtmlTable::SpreadByPercents(TExtent w, Measure& m) {
  int pctSum = 0;
  for (int i = 0; i < NumCols; ++i) pctSum += Percents[i];
  if (pctSum >= 1 && pctSum <= 1000) {
    TExtent unspecMax = 0, pctNeed = 0;
    for (int i = 0; i < NumCols; ++i) {
      if (Percents[i] == 0)
        unspecMax += m.Max[i];
      else
        pctNeed = std::max<TExtent>(pctNeed, MulDiv(m.Max[i], 1000, Percents[i]));
    }
    const TExtent unspecNeed = pctSum < 1000   ? MulDiv(unspecMax, 1000, 1000 - pctSum)
                               : unspecMax < 1 ? 0
                                               : 30000;
    const TExtent need = std::max(pctNeed, unspecNeed);
    if (need <= w) {
      const TExtent rest = MulDiv(need, 1000 - pctSum, 1000);
      for (int i = 0; i < NumCols; ++i) {
        if (Percents[i] > 0)
          Widths[i] = MulDiv(need, Percents[i], 1000);
        else
          Widths[i] = unspecMax < 1 ? 0 : MulDiv(m.Max[i], rest, unspecMax);
      }
      return;
    }
    // Percentages that cannot be met at this width give up theirs; those
    // left are scaled until they fit beside the rest.
    for (int round = 0; round <= kMaxColumns + 1; ++round) {
      int64_t pctPix = 0, unspecMin = 0;
      bool kept = false;
      for (int i = 0; i < NumCols; ++i) {
        if (Percents[i] == 0) {
          unspecMin += m.Min[i];
          continue;
        }
        // The share is taken one pixel short, which leaves room for rounding.
        const int pw = MulDiv(w, Percents[i], 1000) - 1;
        if (pw < m.Min[i]) {
          Percents[i] = 0;
          unspecMin += m.Min[i];
        } else {
          pctPix += pw;
          kept = true;
        }
      }
      if (!kept) break;
      if (w < pctPix + unspecMin) {
        for (int i = 0; i < NumCols; ++i)
          Percents[i] = static_cast<int>(int64_t{Percents[i]} * (int64_t{w} - unspecMin) / pctPix);
        continue;
      }
      for (int i = 0; i < NumCols; ++i)
        if (Percents[i] > 0) m.Min[i] = m.Max[i] = MulDiv(w, Percents[i], 1000);
      m.TotalMin = Sum(m.Min, 0, NumCols);
      m.TotalMax = Sum(m.Max, 0, NumCols);
      break;
    }
  }
  // Below the total maximum, the widths are interpolated; otherwise each column takes its maximum,
  // even when the table ends up narrower than w.
  if (w < m.TotalMax && m.TotalMax != m.TotalMin) {
    InterpolateWidths(w, m);
  } else {
    for (int i = 0; i < NumCols; ++i) Widths[i] = m.Max[i];
  }
}

// Each column gets its minimum plus the same fraction of its own range. Example: minima 50 and
// 100, maxima 150 and 300 (totals 150 and 450) at w=300 give a fraction of 150/300, so 100 and
// 200.
void ThtmlTable::InterpolateWidths(TExtent w, const Measure& m) {
  for (int i = 0; i < NumCols; ++i)
    Widths[i] = m.Min[i] + MulDiv(m.Max[i] - m.Min[i], w - m.TotalMin, m.TotalMax - m.TotalMin);
}

// ---- Layout

TExtent ThtmlTable::ContentWidth(TExtent avail) const {
  // Example: avail 800, WIDTH="50%" (500) and spacing 2 give 400-2=398, but never less than
  // kMinContentWidth.
  TExtent wanted = avail;
  // A percentage is held in tenths of a percent.
  if (SpecWidth >= 1) wanted = WidthIsPercent ? TExtent(MulDiv(avail, SpecWidth, 1000)) : SpecWidth;
  return std::max<TExtent>(wanted - CellSpacing, kMinContentWidth);
}

void ThtmlTable::SetColumnWidths(platform::TCanvas& canvas, TExtent w) {
  Widths.fill(0);
  Measure m;
  if (!HasPixelCellWidths || SpecWidth != 0) {
    MeasurePercent(canvas, w, m);
    // When even the minima do not fit, the table overflows at its minimum widths.
    if (m.TotalMin >= w)
      Widths = m.Min;
    else if (SpecWidth != 0)
      FitToWidth(w, m);
    else
      SpreadByPercents(w, m);
  } else {
    MeasureFixed(canvas, m);
    if (m.TotalMin >= w) {
      Widths = m.Min;
    } else if (w >= m.TotalMax) {
      Widths = m.Max;
    } else {
      InterpolateWidths(w, m);
    }
  }
}

std::vector<TExtent> ThtmlTable::RowHeights(platform::TCanvas& canvas) {
  const int rowCount = Rows.Count();
  std::vector<TExtent> heights(static_cast<size_t>(rowCount), 0);
  // What a row needs for its cells of row span s: the tallest content
  // (or HEIGHT) of those cells, with padding and spacing.
  const auto needOf = [&](TCellList& row, int s) {
    TExtent need = 0;
    for (const auto& cell : row) {
      if (cell->ColSpan <= 0 || cell->RowSpan != s) continue;
      cell->ContentHeight =
          cell->Cell->MeasureHeight(canvas, cell->SpanWidth - 2 * CellPadding - CellSpacing);
      // HEIGHT includes the padding, so the padding is taken off before it is compared with the
      // content.
      need = std::max({need, cell->ContentHeight, cell->SpecHeight - 2 * CellPadding});
    }
    return need + Pad();
  };
  // Pass 1 sizes every row by its single-row cells. A pass for a larger
  // span changes only rows holding a cell of that span (every row is
  // already at least the padding high), so those passes visit just them,
  // by span, smallest first.
  std::map<int, std::vector<int>> rowsBySpan;
  for (int k = 0; k < rowCount; ++k) {
    TCellList& row = *Rows[k];
    for (int i = 0; i < row.Count(); ++i) {
      TCellObj& cell = *row[i];
      if (cell.ColSpan <= 0) continue;
      // The count is clipped so the sum never reads past the end of the Widths array.
      cell.SpanWidth = Sum(Widths, i, std::min(cell.ColSpan, kMaxColumns + 1 - i));
      if (cell.RowSpan > 1) {
        std::vector<int>& rows = rowsBySpan[cell.RowSpan];
        // Rows are added in increasing order and only once per span, even when a row holds several
        // cells of that span.
        if (rows.empty() || rows.back() != k) rows.push_back(k);
      }
    }
    heights[k] = needOf(row, 1);
  }
  for (const auto& [span, rows] : rowsBySpan) {
    for (const int k : rows) {
      // A cell pushed right of the columns the grid clipped keeps its
      // span: a pass for a span reaching past the last row stops there.
      if (int64_t{k} + span > rowCount) break;
      const TExtent need = needOf(*Rows[k], span);
      TExtent sum = 0;
      for (int r = k; r < k + span; ++r) sum += heights[r];
      if (sum < need) {
        // The shortfall is spread evenly and the remainder goes to the last row: need 100, sum 70
        // over 4 rows gives each +7 and the last +2 more.
        const TExtent grow = (need - sum) / span;
        for (int r = k; r < k + span; ++r) heights[r] += grow;
        heights[k + span - 1] += need - sum - grow * span;
      }
    }
  }
  return heights;
}

TExtent ThtmlTable::LayOutCaption(platform::TCanvas& canvas, TExtent y, bool measuring,
                                  int& position) {
  TExtent captionWidth = 0;
  // The caption is laid out across the whole outer width, which may be wider than the grid.
  return measuring ? Caption->Cell->MeasureHeight(canvas, OuterWidth)
                   : Caption->Cell->Layout(canvas, y, OuterWidth, position, captionWidth);
}

TExtent ThtmlTable::PlaceRows(platform::TCanvas& canvas, const std::vector<TExtent>& heights,
                              TExtent y, TExtent height, bool measuring, int& position) {
  const int rowCount = Rows.Count();
  TExtent rowY = y;
  for (int k = 0; k < rowCount; ++k) {
    TCellList& row = *Rows[k];
    row.RowHeight = heights[k];
    row.RowSpanHeight = 0;
    height += row.RowHeight;
    for (int i = 0; i < row.Count(); ++i) {
      TCellObj& cell = *row[i];
      TExtent spanHeight = 0;
      if (cell.ColSpan > 0)
        for (int r = k; r < std::min<int64_t>(int64_t{k} + cell.RowSpan, rowCount); ++r)
          spanHeight += heights[r];
      cell.SpanHeight = spanHeight;
      row.RowSpanHeight = std::max(row.RowSpanHeight, spanHeight);
      // An empty cell gets no indent and no layout.
      if (cell.Cell->Count() == 0) continue;
      // d is the free height in the cell's span; Middle takes half of it, Bottom all of it, and
      // Top none.
      const TExtent d = cell.SpanHeight - cell.ContentHeight - CellSpacing - 2 * CellPadding;
      cell.YIndent = cell.VAlign == TVAlign::Middle   ? d / 2
                     : cell.VAlign == TVAlign::Bottom ? d
                                                      : TExtent(0);
      if (measuring) continue;
      TExtent cellWidth = 0;
      // The cell's content starts below the row top, after the spacing, the padding and the
      // alignment indent.
      cell.Cell->Layout(canvas, rowY + CellSpacing + CellPadding + cell.YIndent,
                        cell.SpanWidth - CellSpacing - 2 * CellPadding, position, cellWidth);
    }
    rowY += row.RowHeight;
  }
  IndexRows();
  // The spacing is added once more below the last row.
  return height + CellSpacing;
}

// rowReach_ is a running maximum of the lowest bottom reached by any row's spans up to that row,
// so each entry is at least the one before it.
void ThtmlTable::IndexRows() {
  const int rowCount = Rows.Count();
  rowTops_.assign(static_cast<size_t>(rowCount), 0);
  rowReach_.assign(static_cast<size_t>(rowCount), 0);
  TExtent rowTop = 0, reach = 0;
  for (int k = 0; k < rowCount; ++k) {
    rowTops_[k] = rowTop;
    reach = std::max(reach, rowTop + Rows[k]->RowSpanHeight);
    rowReach_[k] = reach;
    rowTop += Rows[k]->RowHeight;
  }
}

TExtent ThtmlTable::AlignOrFloat(layout::IndentManager& margins, TExtent avail, TExtent height) {
  Indent = 0;
  // Example: avail 600 with an outer width of 400 gives an indent of 100 when centred and 200 when
  // right-aligned.
  if (OuterWidth < avail) {
    if (Justify == base::jtCentre)
      Indent = (avail - OuterWidth) / 2;
    else if (Justify == base::jtRight)
      Indent = avail - OuterWidth;
  }
  Indent += margins.LeftEdge(Top);
  // When a caption is wider than the grid, the grid is centred within the outer width.
  TableIndent = (OuterWidth - TableWidth) / 2 + Indent;
  if (Float) {
    // A floating table reserves its width plus HSpace in the margins and reports a height of 0, so
    // the text that follows runs beside it; DrawnHeight keeps the real height.
    margins.AddRect(Top, OuterWidth + HSpace + 1, Justify, height);
    DrawnHeight = height;
    Height = 0;
    return 0;
  }
  Height = DrawnHeight = height;
  return height;
}

TExtent ThtmlTable::Layout(platform::TCanvas& canvas, TExtent y, layout::IndentManager& margins,
                           TExtent& maxWidth, int& position) {
  Top = y;
  StartPos = position;
  // The list level is set before the edges at y are read, so avail reflects it.
  margins.SetLevel(y, ListLevel);
  const TExtent avail = margins.RightEdge(y) - margins.LeftEdge(y);
  // The grid must be prepared before the widths are set, and the widths before RowHeights, which
  // reads them into SpanWidth.
  PrepareGrid();
  SetColumnWidths(canvas, ContentWidth(avail));
  TableWidth = CellSpacing + Sum(Widths, 0, NumCols);
  TExtent captionMax = 0;
  Caption->Cell->GetMinMaxWidth(canvas, CaptionMinWidth, captionMax);
  OuterWidth = std::max(TableWidth, CaptionMinWidth);

  // A layout that only measures (an enclosing table asking for heights)
  // needs the heights of the cells, not their final places: those come
  // once, when the enclosing cell itself is placed.
  const bool measuring = Owner && Owner->Measuring > 0;
  const std::vector<TExtent> heights = RowHeights(canvas);
  CaptionHeight = CaptionOnTop ? LayOutCaption(canvas, y, measuring, position) : TExtent(0);
  TExtent height = CaptionHeight;
  height = PlaceRows(canvas, heights, y + CaptionHeight, height, measuring, position);
  BodyHeight = height - CaptionHeight;
  if (!CaptionOnTop) {
    // A caption below the rows is laid out at Top plus the body height, after the rows have taken
    // their positions.
    CaptionHeight = LayOutCaption(canvas, Top + BodyHeight, measuring, position);
    height += CaptionHeight;
  }
  // Length is how many positions the table's content has used.
  Length = position - StartPos;
  maxWidth = OuterWidth;
  return AlignOrFloat(margins, avail, height);
}

}  // namespace tables
