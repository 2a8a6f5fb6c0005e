/*
 * Builds and combines regions stored as bands: each band is a y range with its x spans sorted left
 * to right, kept disjoint and non-touching by the code that builds them. Every builder except
 * FromRect passes its rows through AppendBand, which drops empty bands and extends the previous
 * band when the new one touches it with identical spans. A rectangle list that is already banded
 * is read in one pass; any other list goes through a sweep line backed by a segment tree. Combine
 * cuts both regions at every band edge and applies the boolean mode to each x stretch. RgnData
 * bytes are a 32-byte header followed by 16-byte little-endian rectangles.
 */
#include "platform/Region.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

namespace platform {

namespace {

// Assembles the four bytes unsigned, lowest byte first, so a shift into the top bit stays defined;
// only then is the value reinterpreted as signed.
int32_t ReadInt32(const uint8_t* p) {
  uint32_t v = static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
               (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
  return static_cast<int32_t>(v);
}

// Appends the value as four bytes, lowest first, the inverse of ReadInt32.
void WriteInt32(std::vector<uint8_t>& out, int32_t value) {
  const uint32_t v = static_cast<uint32_t>(value);
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// Eight 32-bit fields: header size, type, rectangle count, rectangle byte size, then the four
// bounds.
constexpr uint32_t kHeaderSize = 32;
constexpr uint32_t kRectangleType = 1;  // RDH_RECTANGLES

}  // namespace

// An empty rectangle gives a region with no bands, so no band ever holds an empty span.
Region Region::FromRect(const TRect& rect) {
  Region r;
  if (!rect.IsEmpty()) r.bands_.push_back({rect.top, rect.bottom, {{rect.left, rect.right}}});
  return r;
}

namespace {

// True when the non-empty rectangles are already banded: sorted by band, each
// band one y range, its rectangles left to right without overlap. Stored
// masks always are, and then the union is a single pass.
bool IsBanded(std::span<const TRect> rects) {
  // Each non-empty rectangle is checked against the last non-empty one: in the same band it may
  // not start left of that one's right edge; in a new band it may not start above that one's
  // bottom. Touching is allowed: left 10 after right 10 passes, left 5 after right 10 fails.
  const TRect* previous = nullptr;
  for (const TRect& r : rects) {
    if (r.IsEmpty()) continue;
    if (previous) {
      const bool sameBand = r.top == previous->top && r.bottom == previous->bottom;
      if (sameBand ? r.left < previous->right : r.top < previous->bottom) return false;
    }
    previous = &r;
  }
  return true;
}

}  // namespace

Region Region::FromRects(std::span<const TRect> rects) {
  if (IsBanded(rects)) {
    Region result;
    std::vector<Span> spans;
    int top = 0, bottom = 0;
    for (const TRect& r : rects) {
      if (r.IsEmpty()) continue;
      // A change of top or bottom closes the band collected so far.
      if (!spans.empty() && (r.top != top || r.bottom != bottom)) {
        result.AppendBand(top, bottom, std::move(spans));
        spans.clear();
      }
      top = r.top;
      bottom = r.bottom;
      // Touching rectangles in one band join, so [0,10) followed by [10,20) becomes one span
      // [0,20).
      if (!spans.empty() && r.left == spans.back().right)
        spans.back().right = r.right;
      else
        spans.push_back({r.left, r.right});
    }
    // Flushes the last band; when every rectangle was empty the spans are empty, AppendBand
    // ignores them, and the region is empty.
    result.AppendBand(top, bottom, std::move(spans));
    return result;
  }
  return UnionBySweep(rects);
}

namespace {

// How many rectangles cover each stretch between neighbouring x boundaries
// while a line sweeps down: a segment tree whose nodes count the rectangles
// that cover their whole stretch (counts are never pushed down; every
// rectangle leaves exactly the nodes it entered). Each node also knows
// whether all of its stretch is covered and whether any of it is, so the
// covered spans come out in time proportional to their number.
class CoverageTree {
 public:
  // Four nodes per boundary are enough for a tree rooted at node 1 over the size-1 stretches.
  explicit CoverageTree(std::vector<int> xs)
      : xs_(std::move(xs)), count_(4 * xs_.size()), full_(4 * xs_.size()), any_(4 * xs_.size()) {}

  // Adds delta to the coverage of [left, right), both boundaries in xs.
  void Add(int left, int right, int delta) {
    // Boundaries are looked up by lower_bound and must be present in xs, so the index is the exact
    // match.
    const auto index = [&](int x) {
      return static_cast<int>(std::lower_bound(xs_.begin(), xs_.end(), x) - xs_.begin());
    };
    Update(1, 0, Stretches(), index(left), index(right), delta);
  }

  // With fewer than two boundaries there is no stretch and node 1 holds nothing.
  bool AnyCovered() const { return Stretches() > 0 && any_[1]; }

  // The covered parts as disjoint, non-touching spans from left to right.
  template <typename SpanT>
  void Spans(std::vector<SpanT>& out) const {
    if (Stretches() > 0) Collect(1, 0, Stretches(), out);
  }

 private:
  int Stretches() const { return static_cast<int>(xs_.size()) - 1; }

  // Node covers stretches [lo, hi); a delta is stored only at nodes lying wholly inside [from,
  // to), so removal touches exactly the nodes its addition did and no count goes negative.
  void Update(size_t node, int lo, int hi, int from, int to, int delta) {
    if (to <= lo || hi <= from) return;
    if (from <= lo && hi <= to) {
      count_[node] += delta;
    } else {
      const int mid = lo + (hi - lo) / 2;
      Update(2 * node, lo, mid, from, to, delta);
      Update(2 * node + 1, mid, hi, from, to, delta);
    }
    // A node that any rectangle counts is fully covered whatever its children say; an uncounted
    // leaf is bare; otherwise both flags come from the children.
    if (count_[node] > 0) {
      full_[node] = any_[node] = true;
    } else if (hi - lo == 1) {
      full_[node] = any_[node] = false;
    } else {
      full_[node] = static_cast<char>(full_[2 * node] && full_[2 * node + 1]);
      any_[node] = static_cast<char>(any_[2 * node] || any_[2 * node + 1]);
    }
  }

  template <typename SpanT>
  void Collect(size_t node, int lo, int hi, std::vector<SpanT>& out) const {
    // Skipping bare subtrees and stopping at full ones keeps the walk proportional to the number
    // of output spans.
    if (!any_[node]) return;
    if (full_[node]) {
      // Joins a span to the previous one when they touch, so the output never has two touching
      // spans.
      if (!out.empty() && out.back().right == xs_[lo])
        out.back().right = xs_[hi];
      else
        out.push_back({xs_[lo], xs_[hi]});
      return;
    }
    const int mid = lo + (hi - lo) / 2;
    Collect(2 * node, lo, mid, out);
    Collect(2 * node + 1, mid, hi, out);
  }

  std::vector<int> xs_;
  std::vector<int> count_;
  std::vector<char> full_, any_;
};

}  // namespace

Region Region::UnionBySweep(std::span<const TRect> rects) {
  // A line sweeps down over the tops and bottoms of the rectangles; between
  // two of them the covered spans are one band. O(n log n) for n
  // rectangles, plus the size of the result.
  struct Edge {
    int y;
    int left, right;
    int delta;  // +1 at a top, -1 at a bottom
  };
  std::vector<Edge> edges;
  std::vector<int> xs;
  for (const TRect& r : rects) {
    if (r.IsEmpty()) continue;
    edges.push_back({r.top, r.left, r.right, +1});
    edges.push_back({r.bottom, r.left, r.right, -1});
    xs.push_back(r.left);
    xs.push_back(r.right);
  }
  std::sort(xs.begin(), xs.end());
  xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
  // Order among equal y values does not matter, because every edge at one y is applied before the
  // spans are read.
  std::sort(edges.begin(), edges.end(), [](const Edge& a, const Edge& b) { return a.y < b.y; });

  CoverageTree coverage(std::move(xs));
  Region result;
  for (size_t i = 0; i < edges.size();) {
    const int y = edges[i].y;
    for (; i < edges.size() && edges[i].y == y; ++i)
      coverage.Add(edges[i].left, edges[i].right, edges[i].delta);
    // After the last edge nothing is covered; an uncovered stretch is a vertical gap. Example:
    // x[0,10) y[0,5) and x[5,15) y[2,8) give bands [0,2) with [0,10), [2,5) with [0,15), and [5,8)
    // with [5,15).
    if (i == edges.size() || !coverage.AnyCovered()) continue;
    std::vector<Span> spans;
    coverage.Spans(spans);
    result.AppendBand(y, edges[i].y, std::move(spans));
  }
  return result;
}

// Callers must append in increasing y order, because SpansAt binary-searches bands_ by bottom.
// Merging identical touching bands keeps the band count small.
void Region::AppendBand(int top, int bottom, std::vector<Span> spans) {
  if (spans.empty() || bottom <= top) return;
  if (!bands_.empty() && bands_.back().bottom == top && bands_.back().spans == spans) {
    bands_.back().bottom = bottom;
    return;
  }
  bands_.push_back({top, bottom, std::move(spans)});
}

Region Region::FromRowSpans(int top, const std::vector<std::vector<Span>>& rows) {
  Region r;
  for (size_t i = 0; i < rows.size(); ++i)
    r.AppendBand(top + static_cast<int>(i), top + static_cast<int>(i) + 1, rows[i]);
  return r;
}

Region Region::Ellipse(const TRect& bounds) {
  return Ellipse(bounds, bounds.top, bounds.bottom);
}

// firstRow and endRow limit the rows computed to [firstRow, endRow) without changing the shape.
Region Region::Ellipse(const TRect& bounds, int firstRow, int endRow) {
  if (bounds.IsEmpty()) return {};
  // In doubles: the width of a rectangle across the int range is no int.
  const double cx = (static_cast<double>(bounds.left) + bounds.right) / 2.0;
  const double cy = (static_cast<double>(bounds.top) + bounds.bottom) / 2.0;
  const double rx = (static_cast<double>(bounds.right) - bounds.left) / 2.0;
  const double ry = (static_cast<double>(bounds.bottom) - bounds.top) / 2.0;
  const int top = std::max(bounds.top, firstRow), bottom = std::min(bounds.bottom, endRow);
  std::vector<std::vector<Span>> rows;
  for (int y = top; y < bottom; ++y) {
    // Samples at the row's pixel centre in units of the vertical radius; the row is inside only
    // when dy*dy < 1.
    const double dy = (y + 0.5 - cy) / ry;
    std::vector<Span> row;
    if (dy * dy < 1.0) {
      // Half width at that row, rounded at both ends. For bounds 0..10 on both axes, row 0 gives
      // dy = -0.9, half = 2.18, and span [3,7).
      const double half = rx * std::sqrt(1.0 - dy * dy);
      const int left = static_cast<int>(std::lround(cx - half));
      const int right = static_cast<int>(std::lround(cx + half));
      if (right > left) row.push_back({left, right});
    }
    rows.push_back(std::move(row));
  }
  return FromRowSpans(top, rows);
}

Region Region::Polygon(std::span<const TPoint> points, TPolyFillMode mode) {
  // INT_MIN and INT_MAX leave the rows unlimited.
  return Polygon(points, mode, INT_MIN, INT_MAX);
}

Region Region::Polygon(std::span<const TPoint> points, TPolyFillMode mode, int firstRow,
                       int endRow) {
  // Fewer than three points enclose no area.
  if (points.size() < 3) return {};
  int top = points[0].y, bottom = points[0].y;
  for (const TPoint& p : points) {
    top = std::min(top, p.y);
    bottom = std::max(bottom, p.y);
  }
  top = std::max(top, firstRow);
  bottom = std::min(bottom, endRow);
  std::vector<std::vector<Span>> rows;
  for (int y = top; y < bottom; ++y) {
    const double sampleY = y + 0.5;
    struct Crossing {
      double x;
      int direction;
    };
    std::vector<Crossing> crossings;
    for (size_t i = 0; i < points.size(); ++i) {
      const TPoint& a = points[i];
      const TPoint& b = points[(i + 1) % points.size()];
      // Horizontal edges never cross a sample line.
      if (a.y == b.y) continue;
      const bool down = b.y > a.y;
      const double y0 = down ? a.y : b.y, y1 = down ? b.y : a.y;
      if (sampleY < y0 || sampleY >= y1) continue;
      // Differences in doubles: two ints may be further apart than an int.
      const double t = (sampleY - a.y) / (static_cast<double>(b.y) - a.y);
      // Direction is +1 for an edge running downward and -1 upward; it feeds the winding count.
      crossings.push_back({a.x + t * (static_cast<double>(b.x) - a.x), down ? 1 : -1});
    }
    std::sort(crossings.begin(), crossings.end(),
              [](const Crossing& l, const Crossing& r) { return l.x < r.x; });
    std::vector<Span> row;
    int winding = 0;
    // The stretch between crossings i and i+1 is inside for even i under ALTERNATE; under every
    // other mode it is inside while the running direction sum is non-zero.
    for (size_t i = 0; i + 1 < crossings.size(); ++i) {
      winding += crossings[i].direction;
      const bool inside = mode == ALTERNATE ? (i % 2 == 0) : winding != 0;
      if (!inside) continue;
      // Pixels whose centre x + 0.5 lies in [x0, x1).
      const int left = static_cast<int>(std::ceil(crossings[i].x - 0.5));
      const int right = static_cast<int>(std::ceil(crossings[i + 1].x - 0.5));
      if (right <= left) continue;
      // Under winding, neighbouring inside stretches can touch or overlap; they are joined into
      // one span.
      if (!row.empty() && left <= row.back().right)
        row.back().right = std::max(row.back().right, right);
      else
        row.push_back({left, right});
    }
    rows.push_back(std::move(row));
  }
  return FromRowSpans(top, rows);
}

std::optional<Region> Region::FromRgnData(std::span<const uint8_t> data) {
  if (data.size() < kHeaderSize) return std::nullopt;
  const uint32_t headerSize = static_cast<uint32_t>(ReadInt32(data.data()));
  const uint32_t type = static_cast<uint32_t>(ReadInt32(data.data() + 4));
  const uint32_t count = static_cast<uint32_t>(ReadInt32(data.data() + 8));
  if (headerSize != kHeaderSize || type != kRectangleType) return std::nullopt;
  // The division bounds count by the bytes present without computing count*16. The byte-size field
  // and stored bounds are not read.
  if (count > (data.size() - kHeaderSize) / 16) return std::nullopt;
  std::vector<TRect> rects;
  rects.reserve(count);
  for (uint32_t i = 0; i < count; ++i) {
    const uint8_t* p = data.data() + kHeaderSize + size_t{16} * i;
    const TRect r{ReadInt32(p), ReadInt32(p + 4), ReadInt32(p + 8), ReadInt32(p + 12)};
    // Each coordinate must lie within plus or minus kMaxCoordinate, or the whole input is
    // rejected.
    for (int v : {r.left, r.top, r.right, r.bottom})
      if (v > kMaxCoordinate || v < -kMaxCoordinate) return std::nullopt;
    rects.push_back(r);
  }
  // The rectangles may arrive in any order; FromRects picks the banded or the sweep path.
  return FromRects(rects);
}

std::vector<uint8_t> Region::ToRgnData() const {
  const std::vector<TRect> rects = Rects();
  // An empty region writes default bounds and a count of zero.
  const TRect bounds = Bounds();
  std::vector<uint8_t> out;
  out.reserve(kHeaderSize + 16 * rects.size());
  WriteInt32(out, kHeaderSize);
  WriteInt32(out, kRectangleType);
  WriteInt32(out, static_cast<int32_t>(rects.size()));
  WriteInt32(out, static_cast<int32_t>(16 * rects.size()));
  for (int v : {bounds.left, bounds.top, bounds.right, bounds.bottom}) WriteInt32(out, v);
  for (const TRect& r : rects)
    for (int v : {r.left, r.top, r.right, r.bottom}) WriteInt32(out, v);
  return out;
}

const std::vector<Region::Span>* Region::SpansAt(int y) const {
  // Finds the first band whose bottom is past y; y belongs to it only if y is not above its top.
  // With bands [0,5) and [8,10), y = 6 finds [8,10) and returns null.
  auto it = std::upper_bound(bands_.begin(), bands_.end(), y,
                             [](int value, const Band& b) { return value < b.bottom; });
  if (it == bands_.end() || y < it->top) return nullptr;
  return &it->spans;
}

Region Region::Combine(const Region& a, const Region& b, TCombineMode mode) {
  // RGN_COPY ignores b.
  if (mode == RGN_COPY) return a;
  std::vector<int> ys;
  for (const Region* r : {&a, &b})
    for (const Band& band : r->bands_) {
      ys.push_back(band.top);
      ys.push_back(band.bottom);
    }
  std::sort(ys.begin(), ys.end());
  ys.erase(std::unique(ys.begin(), ys.end()), ys.end());

  const auto inside = [mode](bool inA, bool inB) {
    switch (mode) {
      case RGN_AND:
        return inA && inB;
      case RGN_OR:
        return inA || inB;
      case RGN_XOR:
        return inA != inB;
      case RGN_DIFF:
        return inA && !inB;
      default:
        // Unlisted modes keep only a.
        return inA;
    }
  };

  Region result;
  static const std::vector<Span> kNone;
  // Between neighbouring boundaries neither region changes, so the spans at each slice's top hold
  // for the whole slice.
  for (size_t i = 0; i + 1 < ys.size(); ++i) {
    const std::vector<Span>* sa = a.SpansAt(ys[i]);
    const std::vector<Span>* sb = b.SpansAt(ys[i]);
    if (!sa) sa = &kNone;
    if (!sb) sb = &kNone;
    // Walk the x boundaries of both span lists.
    std::vector<int> xs;
    for (const Span& s : *sa) {
      xs.push_back(s.left);
      xs.push_back(s.right);
    }
    for (const Span& s : *sb) {
      xs.push_back(s.left);
      xs.push_back(s.right);
    }
    std::sort(xs.begin(), xs.end());
    xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
    // Each stretch between neighbouring boundaries lies wholly inside or outside every span, so
    // testing its left end is enough.
    const auto covers = [](const std::vector<Span>& spans, int x) {
      for (const Span& s : spans)
        if (x >= s.left && x < s.right) return true;
      return false;
    };
    std::vector<Span> spans;
    for (size_t j = 0; j + 1 < xs.size(); ++j) {
      if (!inside(covers(*sa, xs[j]), covers(*sb, xs[j]))) continue;
      if (!spans.empty() && spans.back().right == xs[j])
        spans.back().right = xs[j + 1];
      else
        spans.push_back({xs[j], xs[j + 1]});
    }
    // Empty slices are skipped, and equal neighbouring slices merge in AppendBand.
    result.AppendBand(ys[i], ys[i + 1], std::move(spans));
  }
  return result;
}

bool Region::Contains(int x, int y) const {
  const std::vector<Span>* spans = SpansAt(y);
  if (!spans) return false;
  for (const Span& s : *spans)
    if (x >= s.left && x < s.right) return true;
  return false;
}

TRect Region::Bounds() const {
  if (bands_.empty()) return {};
  // Band order gives top and bottom; each band's sorted spans give its extent, so only the first
  // and last span are read.
  TRect r{bands_.front().spans.front().left, bands_.front().top, bands_.front().spans.back().right,
          bands_.back().bottom};
  for (const Band& band : bands_) {
    r.left = std::min(r.left, band.spans.front().left);
    r.right = std::max(r.right, band.spans.back().right);
  }
  return r;
}

std::vector<TRect> Region::Rects() const {
  std::vector<TRect> rects;
  // Emits the banded form that IsBanded accepts, so FromRects(Rects()) takes the single-pass path.
  for (const Band& band : bands_)
    for (const Span& s : band.spans) rects.push_back({s.left, band.top, s.right, band.bottom});
  return rects;
}

int Region::RectCount() const {
  int n = 0;
  // Equals Rects().size() without building the rectangles.
  for (const Band& band : bands_) n += static_cast<int>(band.spans.size());
  return n;
}

Region Region::Offset(int dx, int dy) const {
  Region r = *this;
  // A uniform shift keeps band and span order, so the bands need no rebuilding.
  for (Band& band : r.bands_) {
    band.top += dy;
    band.bottom += dy;
    for (Span& s : band.spans) {
      s.left += dx;
      s.right += dx;
    }
  }
  return r;
}

}  // namespace platform
