// GraphicsPath: flattening curves into polygons, widening a path into the area a pen
// draws, the outline of the area a path fills, and warping a path onto a quadrilateral.

#include "platform/gdip/path.h"

#include "platform/gdip/path_internal.h"
#include "platform/gdip/pen.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <optional>
#include <utility>

namespace gdip {

using namespace path_internal;

namespace {

void flatten_bezier(std::vector<PointF>& out, PointF p0, PointF p1, PointF p2, PointF p3, float tolerance) {
  // The chord error of n equal steps is at most 3/4 of the larger second difference of
  // the control points divided by n squared.
  const double dx = std::max(std::fabs(p0.x - 2.0 * p1.x + p2.x), std::fabs(p1.x - 2.0 * p2.x + p3.x));
  const double dy = std::max(std::fabs(p0.y - 2.0 * p1.y + p2.y), std::fabs(p1.y - 2.0 * p2.y + p3.y));
  const double d = std::hypot(dx, dy);
  const double tol = std::max(double(tolerance), 1e-3);
  const int n = std::clamp(static_cast<int>(std::ceil(std::sqrt(0.75 * d / tol))), 1, 1000);
  for (int i = 1; i <= n; ++i) {
    const double t = double(i) / n, u = 1 - t;
    const double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, e = t * t * t;
    out.push_back({float(a * p0.x + b * p1.x + c * p2.x + e * p3.x), float(a * p0.y + b * p1.y + c * p2.y + e * p3.y)});
  }
}

// ---- Outlines: the boundary of the area a set of polygons fills ----------------------
//
// Polygon edges are cut where they cross or touch one another (a crossing is one point
// shared by both edges), and points closer than a tiny distance are merged, so the
// spans form closed chains that meet only at their ends. A span belongs to the
// outline when the area is filled on one side of it and not on the other (tested just
// beside its middle, against the spans themselves), and it is turned so that the
// filled side is on its left. The spans then join into closed rings.

struct Pt {
  double x = 0;
  double y = 0;
  bool operator==(const Pt&) const = default;
  auto operator<=>(const Pt&) const = default;
};

using Ring = std::vector<Pt>;

Pt operator+(Pt a, Pt b) { return {a.x + b.x, a.y + b.y}; }
Pt operator-(Pt a, Pt b) { return {a.x - b.x, a.y - b.y}; }
Pt operator*(Pt a, double k) { return {a.x * k, a.y * k}; }
double cross(Pt a, Pt b) { return a.x * b.y - a.y * b.x; }
double dot(Pt a, Pt b) { return a.x * b.x + a.y * b.y; }
double length(Pt a) { return std::hypot(a.x, a.y); }
Pt unit(Pt a) {
  const double l = length(a);
  return l > 0 ? a * (1 / l) : Pt{};
}
Pt left_normal(Pt d) { return {-d.y, d.x}; }

struct Edge {
  Pt a, b;
};

// Edges grouped by horizontal bands, for the winding number of a point.
class EdgeIndex {
 public:
  explicit EdgeIndex(const std::vector<Edge>& edges) : edges_(edges) {
    double lo = INFINITY, hi = -INFINITY;
    for (const Edge& e : edges) {
      lo = std::min({lo, e.a.y, e.b.y});
      hi = std::max({hi, e.a.y, e.b.y});
    }
    if (edges.empty()) return;
    top_ = lo;
    const std::size_t n = std::clamp<std::size_t>(static_cast<std::size_t>(std::sqrt(double(edges.size()))), 1, 128);
    band_ = std::max((hi - lo) / double(n), 1e-9);
    bands_.resize(n);
    for (std::size_t i = 0; i < edges.size(); ++i) {
      const auto [y0, y1] = std::minmax(edges[i].a.y, edges[i].b.y);
      for (std::size_t k = band_of(y0); k <= band_of(y1); ++k) bands_[k].push_back(i);
    }
  }

  int winding(Pt p) const {
    if (bands_.empty() || p.y < top_) return 0;
    int w = 0;
    for (std::size_t i : bands_[band_of(p.y)]) {
      const Edge& e = edges_[i];
      if (e.a.y <= p.y) {
        if (e.b.y > p.y && cross(e.b - e.a, p - e.a) > 0) ++w;
      } else if (e.b.y <= p.y && cross(e.b - e.a, p - e.a) < 0) {
        --w;
      }
    }
    return w;
  }

 private:
  std::size_t band_of(double y) const {
    const double k = std::floor((y - top_) / band_);
    return static_cast<std::size_t>(std::clamp(k, 0.0, double(bands_.size() - 1)));
  }

  const std::vector<Edge>& edges_;
  double top_ = 0;
  double band_ = 1;
  std::vector<std::vector<std::size_t>> bands_;
};

bool finite_pt(Pt p) { return std::isfinite(p.x) && std::isfinite(p.y); }

// Whether p lies within tolerance of the segment, strictly between its ends.
bool touches(Pt a, Pt b, Pt p, double tolerance) {
  if (p == a || p == b) return false;
  const Pt d = b - a;
  const double len2 = dot(d, d);
  const double t = dot(p - a, d);
  return t > 0 && t < len2 && std::fabs(cross(d, p - a)) <= tolerance * std::sqrt(len2);
}

// Merges points closer than the distance (and chains of such points): each point's
// representative.
std::vector<std::size_t> merge_close(const std::vector<Pt>& points, double distance) {
  std::vector<std::size_t> parent(points.size());
  for (std::size_t i = 0; i < parent.size(); ++i) parent[i] = i;
  const auto root = [&](std::size_t i) {
    while (parent[i] != i) i = parent[i] = parent[parent[i]];
    return i;
  };
  std::map<std::pair<long long, long long>, std::vector<std::size_t>> cells;
  const auto cell = [&](double v) { return static_cast<long long>(std::floor(v / distance)); };
  for (std::size_t i = 0; i < points.size(); ++i) {
    const long long cx = cell(points[i].x), cy = cell(points[i].y);
    for (long long dx = -1; dx <= 1; ++dx)
      for (long long dy = -1; dy <= 1; ++dy) {
        const auto it = cells.find({cx + dx, cy + dy});
        if (it == cells.end()) continue;
        for (std::size_t j : it->second)
          if (length(points[i] - points[j]) <= distance) parent[root(i)] = root(j);
      }
    cells[{cx, cy}].push_back(i);
  }
  for (std::size_t i = 0; i < parent.size(); ++i) parent[i] = root(i);
  return parent;
}

std::vector<Ring> outline_rings(const std::vector<Ring>& polygons, bool winding_rule) {
  // Points (ring vertices, then crossings) and the edges between them.
  std::vector<Pt> points;
  struct Side {
    std::size_t a, b;
  };
  std::vector<Side> sides;
  double scale = 1;
  for (const Ring& ring : polygons) {
    if (ring.size() < 2 || !std::all_of(ring.begin(), ring.end(), finite_pt)) continue;
    const std::size_t first = points.size();
    for (const Pt& p : ring) {
      points.push_back(p);
      scale = std::max({scale, std::fabs(p.x), std::fabs(p.y)});
    }
    for (std::size_t i = 0; i < ring.size(); ++i) {
      const std::size_t a = first + i, b = first + (i + 1) % ring.size();
      if (!(points[a] == points[b])) sides.push_back({a, b});
    }
  }
  const double touch = scale * 1e-9, close = scale * 1e-7;

  // Cut every edge where others cross or touch it.
  std::vector<std::vector<std::size_t>> cuts(sides.size());
  std::vector<std::size_t> order(sides.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  const auto min_x = [&](std::size_t i) { return std::min(points[sides[i].a].x, points[sides[i].b].x); };
  const auto max_x = [&](std::size_t i) { return std::max(points[sides[i].a].x, points[sides[i].b].x); };
  std::sort(order.begin(), order.end(), [&](std::size_t i, std::size_t j) { return min_x(i) < min_x(j); });
  for (std::size_t oi = 0; oi < order.size(); ++oi) {
    const std::size_t i = order[oi];
    const Pt ea = points[sides[i].a], eb = points[sides[i].b];
    for (std::size_t oj = oi + 1; oj < order.size() && min_x(order[oj]) <= max_x(i) + touch; ++oj) {
      const std::size_t j = order[oj];
      const Pt fa = points[sides[j].a], fb = points[sides[j].b];
      if (std::max(ea.y, eb.y) + touch < std::min(fa.y, fb.y) || std::max(fa.y, fb.y) + touch < std::min(ea.y, eb.y))
        continue;
      bool touching = false;
      for (std::size_t k : {sides[j].a, sides[j].b})
        if (touches(ea, eb, points[k], touch)) {
          cuts[i].push_back(k);
          touching = true;
        }
      for (std::size_t k : {sides[i].a, sides[i].b})
        if (touches(fa, fb, points[k], touch)) {
          cuts[j].push_back(k);
          touching = true;
        }
      if (touching) continue;  // two segments meet once unless they overlap
      const Pt d1 = eb - ea, d2 = fb - fa;
      const double denom = cross(d1, d2);
      if (denom == 0) continue;
      const double t = cross(fa - ea, d2) / denom, u = cross(fa - ea, d1) / denom;
      if (t <= 0 || t >= 1 || u <= 0 || u >= 1) continue;
      points.push_back(ea + d1 * t);
      cuts[i].push_back(points.size() - 1);
      cuts[j].push_back(points.size() - 1);
    }
  }

  // The spans between the cuts, their ends merged where they nearly coincide.
  const std::vector<std::size_t> rep = merge_close(points, close);
  std::vector<Edge> spans;
  std::vector<std::pair<std::size_t, std::size_t>> span_ends;
  for (std::size_t i = 0; i < sides.size(); ++i) {
    std::vector<std::size_t>& at = cuts[i];
    const Pt a = points[sides[i].a], d = points[sides[i].b] - a;
    at.push_back(sides[i].a);
    at.push_back(sides[i].b);
    std::sort(at.begin(), at.end(),
              [&](std::size_t p, std::size_t q) { return dot(points[p] - a, d) < dot(points[q] - a, d); });
    for (std::size_t k = 0; k + 1 < at.size(); ++k) {
      const std::size_t p = rep[at[k]], q = rep[at[k + 1]];
      if (p == q) continue;
      spans.push_back({points[p], points[q]});
      span_ends.emplace_back(p, q);
    }
  }
  const EdgeIndex index(spans);
  const auto filled = [&](Pt p) {
    const int w = index.winding(p);
    return winding_rule ? w != 0 : (w & 1) != 0;
  };

  // The spans on the outline, filled side on the left, each once.
  std::vector<std::pair<std::size_t, std::size_t>> kept;
  for (std::size_t i = 0; i < spans.size(); ++i) {
    const Pt p = spans[i].a, q = spans[i].b;
    const Pt mid = (p + q) * 0.5, n = left_normal(q - p) * 1e-4;
    const bool left = filled(mid + n), right = filled(mid - n);
    if (left == right) continue;
    const auto [from, to] = span_ends[i];
    kept.push_back(left ? std::pair{from, to} : std::pair{to, from});
  }
  std::sort(kept.begin(), kept.end());
  kept.erase(std::unique(kept.begin(), kept.end()), kept.end());

  // Join the spans into rings.
  std::multimap<std::size_t, std::size_t> from;
  for (std::size_t i = 0; i < kept.size(); ++i) from.emplace(kept[i].first, i);
  std::vector<bool> used(kept.size(), false);
  std::vector<Ring> rings;
  for (std::size_t first = 0; first < kept.size(); ++first) {
    if (used[first]) continue;
    std::vector<std::size_t> ring{kept[first].first};
    std::size_t at = first;
    used[at] = true;
    while (kept[at].second != ring.front()) {
      ring.push_back(kept[at].second);
      // Where several spans go on, the one turning furthest toward the filled side
      // keeps to the same filled face, so rings that touch at a point stay apart.
      const Pt in = unit(points[kept[at].second] - points[kept[at].first]);
      auto [lo, hi] = from.equal_range(kept[at].second);
      std::size_t next = kept.size();
      double best = -INFINITY;
      for (auto it = lo; it != hi; ++it) {
        if (used[it->second]) continue;
        const Pt out = unit(points[kept[it->second].second] - points[kept[it->second].first]);
        const double turn = std::atan2(cross(in, out), dot(in, out));
        if (turn > best) {
          best = turn;
          next = it->second;
        }
      }
      if (next == kept.size()) break;
      at = next;
      used[at] = true;
    }
    Ring out;
    for (std::size_t k : ring) out.push_back(points[k]);
    // Points where the ring runs straight on are dropped.
    for (bool changed = true; changed && out.size() >= 3;) {
      changed = false;
      for (std::size_t k = 0; k < out.size() && out.size() >= 3; ++k) {
        const Pt prev = out[(k + out.size() - 1) % out.size()], here = out[k], next = out[(k + 1) % out.size()];
        const Pt u = here - prev, v = next - here;
        if (std::fabs(cross(u, v)) <= 1e-12 * (length(u) * length(v)) && dot(u, v) > 0) {
          out.erase(out.begin() + static_cast<std::ptrdiff_t>(k));
          changed = true;
        }
      }
    }
    if (out.size() >= 3) rings.push_back(std::move(out));
  }
  return rings;
}

// Whether every point of the rings is a finite float.
bool representable(const std::vector<Ring>& rings) {
  for (const Ring& ring : rings)
    for (const Pt& p : ring)
      if (!std::isfinite(float(p.x)) || !std::isfinite(float(p.y))) return false;
  return true;
}

GraphicsPath path_of_rings(const std::vector<Ring>& rings, FillMode mode) {
  GraphicsPath out(mode);
  std::vector<PointF> points;
  for (const Ring& ring : rings) {
    points.clear();
    for (const Pt& p : ring) points.push_back({float(p.x), float(p.y)});
    out.start_figure();
    out.add_lines(points);
    out.close_figure();
  }
  out.start_figure();
  return out;
}

std::vector<Ring> rings_of(const std::vector<GraphicsPath::Polygon>& polygons) {
  std::vector<Ring> rings;
  for (const auto& polygon : polygons) {
    Ring ring;
    for (const PointF& p : polygon.points) ring.push_back({p.x, p.y});
    if (ring.size() >= 2) rings.push_back(std::move(ring));
  }
  return rings;
}

// ---- Widening: the area a pen draws, as convex patches turning the same way ------------

double signed_area(const Ring& ring) {
  double a = 0;
  for (std::size_t i = 0; i < ring.size(); ++i) a += cross(ring[i], ring[(i + 1) % ring.size()]);
  return a / 2;
}

class Stroker {
 public:
  Stroker(const Pen& pen, double half_width, double flatness)
      : pen_(pen), h_(half_width), flatness_(std::max(flatness, 1e-3)) {}

  // One figure: its points (consecutive repeats removed) and whether it is closed.
  void add_figure(std::vector<Pt> points, bool closed) {
    for (const Pt& p : points)
      if (!std::isfinite(p.x) || !std::isfinite(p.y)) return;
    points.erase(std::unique(points.begin(), points.end()), points.end());
    if (closed && points.size() > 1 && points.front() == points.back()) points.pop_back();
    if (points.size() < 2) return;
    if (closed) points.push_back(points.front());
    const std::vector<double> dashes = dash_lengths();
    if (dashes.empty()) {
      add_line(points, closed, closed ? std::nullopt : std::optional(start_cap()),
               closed ? std::nullopt : std::optional(end_cap()));
      return;
    }
    add_dashes(points, closed, dashes);
  }

  std::vector<Ring> take() { return std::move(patches_); }
  // False when a figure would have taken more dashes than MAX_DASHES.
  bool complete() const { return complete_; }

  static constexpr double MAX_DASHES = 1 << 16;

 private:
  enum class Cap { Flat, Square, Round, Triangle, SquareAnchor, RoundAnchor, DiamondAnchor, ArrowAnchor };

  static Cap cap_of(LineCap c) {
    switch (c) {
      case LineCap::Square:
        return Cap::Square;
      case LineCap::Round:
        return Cap::Round;
      case LineCap::Triangle:
        return Cap::Triangle;
      case LineCap::SquareAnchor:
        return Cap::SquareAnchor;
      case LineCap::RoundAnchor:
        return Cap::RoundAnchor;
      case LineCap::DiamondAnchor:
        return Cap::DiamondAnchor;
      case LineCap::ArrowAnchor:
        return Cap::ArrowAnchor;
      default:
        return Cap::Flat;
    }
  }
  Cap start_cap() const { return cap_of(pen_.start_cap()); }
  Cap end_cap() const { return cap_of(pen_.end_cap()); }
  Cap dash_cap() const {
    switch (pen_.dash_cap()) {
      case DashCap::Round:
        return Cap::Round;
      case DashCap::Triangle:
        return Cap::Triangle;
      default:
        return Cap::Flat;
    }
  }

  // The pattern's on and off lengths in path units; empty for a solid line.
  std::vector<double> dash_lengths() const {
    if (pen_.dash_style() == DashStyle::Solid || pen_.dash_array().empty()) return {};
    std::vector<double> out;
    double total = 0;
    for (float d : pen_.dash_array()) {
      out.push_back(double(d) * 2 * h_);
      total += out.back();
    }
    if (out.size() % 2) {  // an odd pattern repeats once more, so on and off alternate
      const std::vector<double> copy = out;
      out.insert(out.end(), copy.begin(), copy.end());
      total *= 2;
    }
    if (!(total > 0) || !std::isfinite(total)) return {};
    return out;
  }

  void add_patch(Ring ring) {
    if (ring.size() < 3) return;
    if (signed_area(ring) < 0) std::reverse(ring.begin(), ring.end());
    patches_.push_back(std::move(ring));
  }

  void add_circle(Pt c, double r) {
    const double step = r > flatness_ ? 2 * std::acos(std::clamp(1 - flatness_ / r, -1.0, 1.0)) : PI / 4;
    const int n = std::clamp(static_cast<int>(std::ceil(2 * PI / step)), 8, 128);
    Ring ring;
    for (int i = 0; i < n; ++i) ring.push_back(c + Pt{std::cos(2 * PI * i / n), std::sin(2 * PI * i / n)} * r);
    add_patch(std::move(ring));
  }

  // The cap at end p of a line leaving p in direction d.
  void add_cap(Pt p, Pt d, Cap cap) {
    const Pt n = left_normal(d) * h_, back = d * -h_;
    switch (cap) {
      case Cap::Flat:
        break;
      case Cap::Square:
        add_patch({p + n, p + n + back, p - n + back, p - n});
        break;
      case Cap::Round:
        add_circle(p, h_);
        break;
      case Cap::Triangle:
        add_patch({p + n, p + back, p - n});
        break;
      case Cap::SquareAnchor:
        add_patch({p + (n + back) * 2, p + (n - back) * 2, p + (n * -1 - back) * 2, p + (n * -1 + back) * 2});
        break;
      case Cap::RoundAnchor:
        add_circle(p, 2 * h_);
        break;
      case Cap::DiamondAnchor:
        add_patch({p + n * 2, p + back * 2, p - n * 2, p - back * 2});
        break;
      case Cap::ArrowAnchor:
        add_patch({p, p + d * (4 * h_) + n * 2, p + d * (4 * h_) - n * 2});
        break;
    }
  }

  void add_join(Pt v, Pt d0, Pt d1) {
    const double turn = cross(d0, d1);
    if (std::fabs(turn) < 1e-12 && dot(d0, d1) > 0) return;  // straight on
    if (pen_.line_join() == LineJoin::Round) {
      add_circle(v, h_);
      return;
    }
    const double side = turn > 0 ? -1 : 1;  // the outer side of the turn
    const Pt n0 = left_normal(d0) * side, n1 = left_normal(d1) * side;
    const Pt outer0 = v + n0 * h_, outer1 = v + n1 * h_;
    const Pt m = unit(n0 + n1);
    const double c = dot(m, n0);  // cosine of half the angle between the offset edges
    const bool miter = pen_.line_join() == LineJoin::Miter || pen_.line_join() == LineJoin::MiterClipped;
    if (miter && c > 1e-9 && 1 / c <= pen_.miter_limit())
      add_patch({v, outer0, v + m * (h_ / c), outer1});
    else
      add_patch({v, outer0, outer1});
  }

  // A polyline of distinct consecutive points; a closed one repeats its first point last.
  void add_line(std::vector<Pt> points, bool closed, std::optional<Cap> first, std::optional<Cap> last) {
    // Points that nearly coincide add no direction.
    std::vector<Pt> kept;
    for (const Pt& p : points)
      if (kept.empty() || length(p - kept.back()) > 1e-9 * std::max({1.0, std::fabs(p.x), std::fabs(p.y)}))
        kept.push_back(p);
    points = std::move(kept);
    std::vector<Pt> dirs;
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
      const Pt d = unit(points[i + 1] - points[i]);
      dirs.push_back(d);
      const Pt n = left_normal(d) * h_;
      add_patch({points[i] + n, points[i + 1] + n, points[i + 1] - n, points[i] - n});
    }
    if (dirs.empty()) return;
    for (std::size_t i = 1; i < dirs.size(); ++i) add_join(points[i], dirs[i - 1], dirs[i]);
    if (closed) add_join(points.front(), dirs.back(), dirs.front());
    if (first) add_cap(points.front(), dirs.front(), *first);
    if (last) add_cap(points.back(), dirs.back() * -1, *last);
  }

  void add_dashes(const std::vector<Pt>& points, bool closed, const std::vector<double>& dashes) {
    double total = 0;
    for (double d : dashes) total += d;
    double figure_length = 0;
    for (std::size_t i = 0; i + 1 < points.size(); ++i) figure_length += length(points[i + 1] - points[i]);
    if (!(figure_length / total * double(dashes.size()) < MAX_DASHES)) {
      complete_ = false;
      return;
    }
    double pos = std::fmod(double(pen_.dash_offset()) * 2 * h_, total);
    if (pos < 0) pos += total;
    std::size_t k = 0;
    while (pos >= dashes[k]) {
      pos -= dashes[k];
      k = (k + 1) % dashes.size();
    }
    double left = dashes[k] - pos;  // of the current dash or gap
    bool on = k % 2 == 0;
    std::vector<Pt> dash;
    bool dash_at_start = on;
    if (on) dash.push_back(points.front());
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
      Pt a = points[i];
      const Pt b = points[i + 1];
      double seg = length(b - a);
      const Pt d = unit(b - a);
      while (seg > left) {
        a = a + d * left;
        seg -= left;
        if (on) {
          dash.push_back(a);
          add_line(dash, false, dash_at_start && !closed ? start_cap() : dash_cap(), dash_cap());
          dash.clear();
          dash_at_start = false;
        } else {
          dash.push_back(a);
        }
        on = !on;
        k = (k + 1) % dashes.size();
        left = dashes[k];
      }
      left -= seg;
      if (on) dash.push_back(b);
    }
    if (on && dash.size() >= 2)
      add_line(dash, false, dash_at_start && !closed ? start_cap() : dash_cap(), closed ? dash_cap() : end_cap());
  }

  const Pen& pen_;
  double h_;
  double flatness_;
  std::vector<Ring> patches_;
  bool complete_ = true;
};

// The projective map of the unit square onto the quadrilateral q (corners at (0, 0),
// (1, 0), (1, 1), (0, 1) in that order); false when it has none.
struct Projective {
  double a, b, c, d, e, f, g, h;
};

bool square_to_quad(const std::array<Pt, 4>& q, Projective& m) {
  const double dx1 = q[1].x - q[2].x, dx2 = q[3].x - q[2].x, dx3 = q[0].x - q[1].x + q[2].x - q[3].x;
  const double dy1 = q[1].y - q[2].y, dy2 = q[3].y - q[2].y, dy3 = q[0].y - q[1].y + q[2].y - q[3].y;
  if (dx3 == 0 && dy3 == 0) {
    m = {q[1].x - q[0].x, q[2].x - q[1].x, q[0].x, q[1].y - q[0].y, q[2].y - q[1].y, q[0].y, 0, 0};
    return true;
  }
  const double det = dx1 * dy2 - dx2 * dy1;
  if (det == 0) return false;
  const double g = (dx3 * dy2 - dx2 * dy3) / det, h = (dx1 * dy3 - dx3 * dy1) / det;
  m = {q[1].x - q[0].x + g * q[1].x,
       q[3].x - q[0].x + h * q[3].x,
       q[0].x,
       q[1].y - q[0].y + g * q[1].y,
       q[3].y - q[0].y + h * q[3].y,
       q[0].y,
       g,
       h};
  return true;
}

}  // namespace

std::vector<GraphicsPath::Polygon> GraphicsPath::flatten(const Matrix& matrix, float tolerance) const {
  std::vector<Polygon> out;
  for (std::size_t i = 0; i < points_.size();) {
    const int kind = types_[i] & PATH_POINT_TYPE_MASK;
    std::size_t last = i;
    if (kind == PATH_POINT_TYPE_START || out.empty()) {
      out.push_back({{matrix.apply(points_[i])}, false});
    } else if (kind == PATH_POINT_TYPE_BEZIER && i + 2 < points_.size()) {
      flatten_bezier(out.back().points, out.back().points.back(), matrix.apply(points_[i]),
                     matrix.apply(points_[i + 1]), matrix.apply(points_[i + 2]), tolerance);
      last = i + 2;
    } else {
      out.back().points.push_back(matrix.apply(points_[i]));
    }
    if (types_[last] & PATH_POINT_TYPE_CLOSE_SUBPATH) out.back().closed = true;
    i = last + 1;
  }
  return out;
}

Status flatten_path(GraphicsPath& path, const Matrix* matrix, float flatness) {
  if (!std::isfinite(flatness)) return Status::InvalidParameter;
  const auto polygons = path.flatten(matrix ? *matrix : Matrix(), flatness);
  GraphicsPath flat(path.fill_mode());
  for (const auto& polygon : polygons) {
    flat.start_figure();
    flat.add_lines(polygon.points);
    if (polygon.closed) flat.close_figure();
  }
  flat.start_figure();
  path = flat;
  return Status::Ok;
}

Status widen_path(GraphicsPath& path, const Pen& pen, const Matrix* matrix, float flatness) {
  if (!std::isfinite(flatness) || !std::isfinite(pen.width())) return Status::InvalidParameter;
  const double half = std::max(double(pen.width()), 1.0) / 2;
  Stroker stroker(pen, half, flatness);
  for (const auto& polygon : path.flatten(matrix ? *matrix : Matrix(), flatness)) {
    std::vector<Pt> points;
    for (const PointF& p : polygon.points) points.push_back({p.x, p.y});
    stroker.add_figure(std::move(points), polygon.closed);
  }
  if (!stroker.complete()) return Status::OutOfMemory;
  const std::vector<Ring> rings = outline_rings(stroker.take(), true);
  if (!representable(rings)) return Status::ValueOverflow;
  path = path_of_rings(rings, path.fill_mode());
  return Status::Ok;
}

Status winding_mode_outline(GraphicsPath& path, const Matrix* matrix, float flatness) {
  if (!std::isfinite(flatness)) return Status::InvalidParameter;
  const auto figures = rings_of(path.flatten(matrix ? *matrix : Matrix(), flatness));
  const auto outline = outline_rings(figures, path.fill_mode() == FillMode::Winding);
  if (!representable(outline)) return Status::ValueOverflow;
  path = path_of_rings(outline, FillMode::Winding);
  return Status::Ok;
}

Status warp_path(GraphicsPath& path, const Matrix* matrix, std::span<const PointF> points, float src_x, float src_y,
                 float src_width, float src_height, WarpMode mode, float flatness) {
  if ((points.size() != 3 && points.size() != 4) || !all_finite(points) ||
      !finite({src_x, src_y, src_width, src_height, flatness}) || src_width == 0 || src_height == 0 ||
      (mode != WarpMode::Perspective && mode != WarpMode::Bilinear))
    return Status::InvalidParameter;
  const Pt ul{points[0].x, points[0].y}, ur{points[1].x, points[1].y}, ll{points[2].x, points[2].y};
  const Pt lr = points.size() == 4 ? Pt{points[3].x, points[3].y} : ur + ll - ul;
  Projective projective{};
  const bool perspective = mode == WarpMode::Perspective && square_to_quad({ul, ur, lr, ll}, projective);
  const auto map = [&](PointF p) {
    const double u = (double(p.x) - src_x) / src_width, v = (double(p.y) - src_y) / src_height;
    if (perspective) {
      const Projective& m = projective;
      const double w = m.g * u + m.h * v + 1;
      if (w != 0) return PointF{float((m.a * u + m.b * v + m.c) / w), float((m.d * u + m.e * v + m.f) / w)};
    }
    const Pt q = ul + (ur - ul) * u + (ll - ul) * v + (lr - ur - ll + ul) * (u * v);
    return PointF{float(q.x), float(q.y)};
  };
  GraphicsPath warped(path.fill_mode());
  for (const auto& polygon : path.flatten(matrix ? *matrix : Matrix(), flatness)) {
    std::vector<PointF> mapped;
    for (const PointF& p : polygon.points) {
      mapped.push_back(map(p));
      // Points on the quadrilateral's horizon have no image.
      if (!finite_point(mapped.back())) return Status::ValueOverflow;
    }
    warped.start_figure();
    warped.add_lines(mapped);
    if (polygon.closed) warped.close_figure();
  }
  warped.start_figure();
  path = warped;
  return Status::Ok;
}

}  // namespace gdip
