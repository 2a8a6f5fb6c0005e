// Tables: TABLE, TR, TD, TH and CAPTION become a table section whose cells
// and caption are filled by the body reader.
#include "base/AsciiCase.h"
#include "parser/Builder.h"
#include "tables/Table.h"

namespace parser::builder {

base::TJustify Builder::GetCellAlign() const {
  if (const TAttribute* align = Find(AlignSy)) return JustifyOf(*align, base::jtNone);
  return base::jtNone;
}

tables::TVAlign Builder::GetVAlign(tables::TVAlign fallback) const {
  if (const TAttribute* align = Find(VAlignSy)) {
    switch (base::KeywordIndex(align->StrValue, {"top", "baseline", "middle", "bottom"})) {
      case 0:
      case 1:
        return tables::TVAlign::Top;
      case 2:
        return tables::TVAlign::Middle;
      case 3:
        return tables::TVAlign::Bottom;
    }
  }
  return fallback;
}

// Fonts, a link and styles opened in a cell end with it.
void Builder::EndCellState(const TableReading& t) {
  if (linkOpen_) EndLink();
  while (fonts_.size() > t.fontDepth) PopFont();
  style_.ExtraStyles = t.savedStyles;
}

void Builder::FinishCell(TableReading& t) {
  if (!cell_) return;
  FinishSection();
  if (t.cell && cell_ == t.cell->Cell.get() && t.row) t.row->Add(std::move(t.cell));
  cell_ = nullptr;
}

void Builder::EndRow(TableReading& t) {
  FinishCell(t);
  t.table->Rows.Add(std::move(t.row));
}

void Builder::EndTable(TableReading& t) {
  if (linkOpen_) EndLink();
  while (fonts_.size() > t.fontDepth) PopFont();
  FinishCell(t);
  // Only after an error in the middle of text between the table's tags is
  // a cell still open here; its sections may hold anchors.
  if (t.cell && t.row) t.row->Add(std::move(t.cell));
  if (t.row) EndRow(t);
  cell_ = t.enclosing;
  AddSection(std::move(t.table));
  style_.ExtraStyles = t.savedStyles;
  justify_ = t.savedJustify;
}

// Text outside every cell goes before the table.
void Builder::ReadTextBesideCells(const TableReading& t) {
  layout::TCell* const open = cell_;
  cell_ = t.enclosing;
  ReadBody(0, kCellTerms);
  FinishSection();
  cell_ = open;
}

// TD or TH: a new cell, in a new row when none is open, read to the tag
// that ends it.
void Builder::ReadCell(TableReading& t, Symbol s) {
  EndCellState(t);
  FinishCell(t);
  if (!t.row) {
    t.row = std::make_unique<tables::TCellList>();
    t.rowJustify = base::jtNone;
    t.rowVAlign = tables::TVAlign::Middle;
  }
  // The row's alignment comes before the default of TH.
  justify_ = t.rowJustify != base::jtNone ? t.rowJustify
             : s == THSy                  ? base::jtCentre
                                          : base::jtLeft;
  if (s == THSy)
    style_.ExtraStyles |= platform::fsBold;
  else
    style_.ExtraStyles &= ~platform::fsBold;
  if (const base::TJustify align = GetCellAlign(); align != base::jtNone) justify_ = align;
  t.cell = std::make_unique<tables::TCellObj>(&doc_, &Attributes(), GetVAlign(t.rowVAlign));
  cell_ = t.cell->Cell.get();
  scanner_.SkipBlanks();
  Next();
  // Set after the cell's first symbol: a P that starts the cell, or follows
  // its first run of text, adds no space.
  scanner_.ParagraphSpaceJustEmitted = true;
  ReadBody(0, kCellTerms);
}

void Builder::StartRow(TableReading& t) {
  if (linkOpen_) EndLink();
  if (t.row) EndRow(t);
  t.row = std::make_unique<tables::TCellList>();
  t.rowJustify = GetCellAlign();
  t.rowVAlign = GetVAlign(tables::TVAlign::Middle);
  t.row->ReadAttributes(Attributes());
  Next();
}

void Builder::ReadCaption(TableReading& t) {
  EndCellState(t);
  FinishCell(t);
  if (const TAttribute* align = Find(AlignSy))
    t.table->CaptionOnTop = !base::EqualsIgnoringAsciiCase(align->StrValue, "bottom");
  cell_ = t.table->Caption->Cell.get();
  justify_ = base::jtCentre;
  Next();
  ReadBody(0, kCellTerms);
  FinishSection();
  cell_ = nullptr;
  if (Sym() == CaptionEndSy) Next();
}

// Entered on the start tag of TABLE; returns after its end tag, or at the
// end of input with what was read. Between cells no cell receives
// sections (cell_ is null, and so is section_).
void Builder::ReadTable(int level) {
  const NestingScope scope(*this);
  if (linkOpen_) EndLink();
  TableReading t;
  t.fontDepth = fonts_.size();
  FinishSection();
  t.enclosing = cell_;
  t.savedJustify = justify_;
  t.savedStyles = style_.ExtraStyles;
  cell_ = nullptr;
  t.table = std::make_unique<tables::ThtmlTable>(&doc_, level, t.enclosing, justify_, Attributes());

  Next();
  try {
    while (Sym() != TableEndSy && Sym() != EofSymbol) {
      if (FlattenedTableTag()) {  // a body reader ended inside a deeper table
        FinishSection();
        Next();
        continue;
      }
      switch (const Symbol s = Sym()) {
        case TextSymbol:
          ReadTextBesideCells(t);
          break;
        case TDSy:
        case THSy:
          ReadCell(t, s);
          break;
        case TDEndSy:
        case THEndSy:
          FinishCell(t);
          Next();
          break;
        case TRSy:
          StartRow(t);
          break;
        case TREndSy:
          if (linkOpen_) EndLink();
          if (t.row) EndRow(t);
          Next();
          break;
        case CaptionSy:
          ReadCaption(t);
          break;
        default:
          Next();
          break;
      }
    }
  } catch (...) {
    // What was read stays: the table joins its cell before the error goes
    // on to the entry, which finishes the document.
    if (cell_ == t.enclosing) {
      FinishSection();
      cell_ = nullptr;
    }
    EndTable(t);
    throw;
  }
  EndTable(t);
  Next();
}

}  // namespace parser::builder
