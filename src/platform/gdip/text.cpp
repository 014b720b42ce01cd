#include "platform/gdip/text.h"

#include "platform/text/utf8.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <utility>

namespace gdip {

namespace {

constexpr double PU = PANGO_SCALE;  // pango units per pixel
// Extent of "no limit" where a rectangle has a width or height of 0.
// Kept so that UNLIMITED in pango units (x 1024) fits an int.
constexpr double UNLIMITED = 1 << 20;
// Laid-out texts each thread keeps for reuse.
constexpr std::size_t CACHED_LAYOUTS = 64;
// ... and at most about this many bytes of them.
constexpr std::size_t CACHED_BYTES = std::size_t{1} << 20;
// Tab stops laid out from a format's list (the last distance repeats).
constexpr int TAB_STOPS = 64;

struct GObjectUnref {
  void operator()(gpointer p) const {
    if (p) g_object_unref(p);
  }
};
using LayoutPtr = std::unique_ptr<PangoLayout, GObjectUnref>;

bool finite(std::initializer_list<float> values) {
  return std::all_of(values.begin(), values.end(), [](float v) { return std::isfinite(v); });
}

const StringFormat& default_format() {
  static const StringFormat format;
  return format;
}

bool is_trailing_space(std::string_view s) { return s == " " || s == "\t" || s == "\xE3\x80\x80"; }

// The text pango lays out, with where each of its bytes came from in the caller's text.
struct PreparedText {
  std::string text;
  // source[i]: the caller's byte offset of the character byte i belongs to; one more
  // entry, the caller's text length, stands for the end.
  std::vector<std::size_t> source;
  std::vector<std::size_t> underlined;  // byte offsets of characters a hotkey prefix marks
  std::string_view original;
};

PreparedText prepare(std::string_view original, HotkeyPrefix prefix, bool keep_trailing_spaces) {
  PreparedText p;
  p.original = original;
  p.text.reserve(original.size());
  p.source.reserve(original.size() + 1);
  const auto emit = [&p](std::string_view piece, std::size_t from) {
    p.text.append(piece);
    p.source.insert(p.source.end(), piece.size(), from);
  };
  bool mark_next = false;
  for (std::size_t pos = 0; pos < original.size();) {
    const std::size_t len = text::char_length(original, pos);
    std::string_view piece = original.substr(pos, len);
    if (text::decode_char(original, pos) == 0xFFFD && piece != text::REPLACEMENT_CHARACTER)
      piece = text::REPLACEMENT_CHARACTER;
    if (prefix != HotkeyPrefix::None && piece == "&") {
      if (pos + 1 < original.size() && original[pos + 1] == '&') {
        emit("&", pos);  // "&&" is one literal "&"
        pos += 2;
        mark_next = false;
        continue;
      }
      mark_next = prefix == HotkeyPrefix::Show;
      pos += 1;
      continue;
    }
    if (mark_next) p.underlined.push_back(p.text.size());
    mark_next = false;
    emit(piece, pos);
    pos += len;
  }
  if (!keep_trailing_spaces) {
    for (;;) {
      const std::size_t last = text::previous_char_boundary(p.text, p.text.size());
      if (p.text.empty() || !is_trailing_space(std::string_view(p.text).substr(last))) break;
      p.text.resize(last);
      p.source.resize(last);
    }
    while (!p.underlined.empty() && p.underlined.back() >= p.text.size()) p.underlined.pop_back();
  }
  p.source.push_back(original.size());
  return p;
}

// The text without the byte ranges given (sorted, not overlapping).
void remove_ranges(PreparedText& p, const std::vector<std::pair<std::size_t, std::size_t>>& ranges) {
  std::string text;
  std::vector<std::size_t> source;
  std::vector<std::size_t> underlined;
  std::size_t at = 0, u = 0;
  const auto keep = [&](std::size_t from, std::size_t to) {
    for (; u < p.underlined.size() && p.underlined[u] < to; ++u)
      if (p.underlined[u] >= from) underlined.push_back(text.size() + p.underlined[u] - from);
    text.append(p.text, from, to - from);
    source.insert(source.end(), p.source.begin() + static_cast<std::ptrdiff_t>(from),
                  p.source.begin() + static_cast<std::ptrdiff_t>(to));
  };
  for (const auto& [from, to] : ranges) {
    keep(at, from);
    at = to;
  }
  keep(at, p.text.size());
  source.push_back(p.source.back());
  p.text = std::move(text);
  p.source = std::move(source);
  p.underlined = std::move(underlined);
}

// Everything that shapes a layout except where its rectangle lies.
struct Shape {
  bool antialias = true;
  bool rtl = false;
  int width = 0;   // pango units, 0: no limit
  int height = 0;  // pango units, 0: no limit
  const StringFormat* format = nullptr;
  const Font* font = nullptr;

  bool wraps() const { return width > 0 && !has_flag(format->flags, StringFormatFlags::NoWrap); }
  bool ellipsizes() const {
    return width > 0 && (format->trimming == StringTrimming::EllipsisCharacter ||
                         format->trimming == StringTrimming::EllipsisWord ||
                         format->trimming == StringTrimming::EllipsisPath);
  }
  bool line_limit() const { return has_flag(format->flags, StringFormatFlags::LineLimit); }
};

struct LineBox {
  PangoLayoutLine* line = nullptr;  // owned by the layout
  PangoRectangle ink{};             // layout coordinates, pango units
  PangoRectangle logical{};
  int top = 0;  // the line's band, layout coordinates
  int bottom = 0;
  int baseline = 0;
  int start = 0;  // bytes of the laid-out text
  int end = 0;    // excluding the paragraph separator
  int next = 0;   // where the next line starts (the text's end for the last)
};

// A laid-out text, positioned relative to its rectangle's origin.
struct LaidOut {
  LayoutPtr layout;
  PreparedText prepared;
  std::string original;  // the caller's text, which prepared refers to
  std::vector<LineBox> lines;  // the lines shown
  bool all_lines = true;
  double origin_x = 0;  // where the layout's origin goes, pixels
  double origin_y = 0;
  RectF box;          // what measure_string reports
  RectF ink;          // the drawn ink
  int fitted = 0;     // UTF-16 units shown
  bool empty = true;  // nothing to draw
  bool trimmed = false;  // characters were dropped by character or word trimming
};

PangoAlignment pango_alignment(StringAlignment a, bool rtl) {
  switch (a) {
    case StringAlignment::Center:
      return PANGO_ALIGN_CENTER;
    case StringAlignment::Far:
      return rtl ? PANGO_ALIGN_LEFT : PANGO_ALIGN_RIGHT;
    default:
      return rtl ? PANGO_ALIGN_RIGHT : PANGO_ALIGN_LEFT;
  }
}

LayoutPtr build_layout(const PreparedText& p, const Shape& shape) {
  LayoutPtr layout(pango_layout_new(text_context(shape.antialias, shape.rtl, shape.font->family().source())));
  PangoLayout* l = layout.get();
  const StringFormat& f = *shape.format;
  if (shape.rtl) pango_layout_set_auto_dir(l, FALSE);
  pango_layout_set_font_description(l, shape.font->description());

  PangoAttrList* attrs = pango_attr_list_new();
  if (has_style(shape.font->style(), FontStyle::Underline))
    pango_attr_list_insert(attrs, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
  if (has_style(shape.font->style(), FontStyle::Strikeout))
    pango_attr_list_insert(attrs, pango_attr_strikethrough_new(TRUE));
  for (std::size_t at : p.underlined) {
    PangoAttribute* a = pango_attr_underline_new(PANGO_UNDERLINE_SINGLE);
    a->start_index = static_cast<guint>(at);
    a->end_index = static_cast<guint>(at + text::char_length(p.text, at));
    pango_attr_list_insert(attrs, a);
  }
  pango_layout_set_attributes(l, attrs);
  pango_attr_list_unref(attrs);

  if (!f.tab_stops.empty()) {
    PangoTabArray* tabs = pango_tab_array_new(TAB_STOPS, FALSE);
    double at = f.first_tab_offset;
    for (int i = 0; i < TAB_STOPS; ++i) {
      at += f.tab_stops[std::min<std::size_t>(static_cast<std::size_t>(i), f.tab_stops.size() - 1)];
      pango_tab_array_set_tab(tabs, i, PANGO_TAB_LEFT, static_cast<int>(std::lround(std::min<double>(at, UNLIMITED) * PU)));
    }
    pango_layout_set_tabs(l, tabs);
    pango_tab_array_free(tabs);
  }

  pango_layout_set_text(l, p.text.data(), static_cast<int>(p.text.size()));
  pango_layout_set_wrap(l, PANGO_WRAP_WORD_CHAR);
  pango_layout_set_alignment(l, pango_alignment(f.alignment, shape.rtl));
  if (shape.wraps() || shape.ellipsizes()) pango_layout_set_width(l, shape.width);
  if (shape.ellipsizes()) {
    pango_layout_set_ellipsize(
        l, f.trimming == StringTrimming::EllipsisPath ? PANGO_ELLIPSIZE_MIDDLE : PANGO_ELLIPSIZE_END);
    // Without wrapping each paragraph is one line; with it the last line that fits the
    // height takes the ellipsis.
    pango_layout_set_height(l, !shape.wraps() ? -1 : shape.height > 0 ? shape.height : INT_MAX / 2);
  }
  return layout;
}

// The lines shown, in order.
std::vector<LineBox> shown_lines(PangoLayout* layout, const PreparedText& p, const Shape& shape, bool& all) {
  std::vector<LineBox> lines;
  all = true;
  PangoLayoutIter* it = pango_layout_get_iter(layout);
  do {
    LineBox b;
    b.line = pango_layout_iter_get_line_readonly(it);
    pango_layout_iter_get_line_extents(it, &b.ink, &b.logical);
    pango_layout_iter_get_line_yrange(it, &b.top, &b.bottom);
    b.baseline = pango_layout_iter_get_baseline(it);
    b.start = b.line->start_index;
    b.end = b.line->start_index + b.line->length;
    if (shape.height > 0 && (shape.line_limit() ? b.bottom > shape.height : b.top >= shape.height)) {
      all = false;
      break;
    }
    lines.push_back(b);
  } while (pango_layout_iter_next_line(it));
  pango_layout_iter_free(it);
  for (std::size_t i = 0; i < lines.size(); ++i)
    lines[i].next = i + 1 < lines.size() ? lines[i + 1].start : static_cast<int>(p.text.size());
  if (!all && !lines.empty()) {
    // The next line's start is unknown past the last shown one: the text up to the
    // following line break counts as shown only where pango put it on this line.
    lines.back().next = lines.back().end;
  }
  return lines;
}

// Character or word trimming: the byte ranges of lines wider than the width that do
// not fit, to be dropped.
std::vector<std::pair<std::size_t, std::size_t>> trimmed_ranges(PangoLayout* layout, const PreparedText& p,
                                                                 const std::vector<LineBox>& lines,
                                                                 const Shape& shape) {
  std::vector<std::pair<std::size_t, std::size_t>> cuts;
  const StringFormat& f = *shape.format;
  if (shape.width <= 0 || shape.wraps() || shape.ellipsizes() ||
      (f.trimming != StringTrimming::Character && f.trimming != StringTrimming::Word))
    return cuts;
  int n_attrs = 0;
  const PangoLogAttr* attrs = nullptr;
  for (const LineBox& b : lines) {
    if (b.logical.width <= shape.width) continue;
    int index = 0, trailing = 0;
    pango_layout_line_x_to_index(b.line, shape.width, &index, &trailing);
    int cut = std::clamp(index, b.start, b.end);  // the character at the edge does not fit
    if (f.trimming == StringTrimming::Word) {
      if (!attrs) attrs = pango_layout_get_log_attrs_readonly(layout, &n_attrs);
      const std::size_t first = text::byte_offset_to_char_index(p.text, static_cast<std::size_t>(b.start));
      for (std::size_t k = text::byte_offset_to_char_index(p.text, static_cast<std::size_t>(cut)); k > first; --k) {
        if (k < static_cast<std::size_t>(n_attrs) && attrs[k].is_line_break) {
          cut = static_cast<int>(text::char_index_to_byte_offset(p.text, static_cast<std::ptrdiff_t>(k)));
          break;
        }
      }
      // The spaces before a word cut go too.
      while (cut > b.start) {
        const std::size_t space = text::previous_char_boundary(p.text, static_cast<std::size_t>(cut));
        if (!is_trailing_space(std::string_view(p.text).substr(space, static_cast<std::size_t>(cut) - space))) break;
        cut = static_cast<int>(space);
      }
    }
    if (cut < b.end) cuts.emplace_back(static_cast<std::size_t>(cut), static_cast<std::size_t>(b.end));
  }
  return cuts;
}

// UTF-16 units of the caller's characters behind the laid-out bytes from .. to.
int source_units(const PreparedText& p, std::size_t from, std::size_t to) {
  int units = 0;
  for (std::size_t i = from; i < to; i += text::char_length(p.text, i)) {
    const std::size_t s = p.source[i];
    units += text::char_length(p.original, s) == 4 ? 2 : 1;
  }
  return units;
}

int fitted_units(PangoLayout* layout, const LaidOut& t) {
  const PreparedText& p = t.prepared;
  if (t.lines.empty()) return 0;
  const bool ellipsized = pango_layout_is_ellipsized(layout);
  if (t.all_lines && !ellipsized && !t.trimmed) return static_cast<int>(text::utf16_length(p.original));
  int units = source_units(p, 0, static_cast<std::size_t>(t.lines.back().next));
  if (ellipsized) {
    // The ellipsis run stands for the characters it replaces.
    for (const LineBox& b : t.lines)
      for (GSList* r = b.line->runs; r; r = r->next) {
        const PangoItem* item = static_cast<PangoGlyphItem*>(r->data)->item;
        if (item->analysis.flags & PANGO_ANALYSIS_FLAG_IS_ELLIPSIS)
          units -= source_units(p, static_cast<std::size_t>(item->offset),
                                static_cast<std::size_t>(item->offset + item->length));
      }
  }
  return std::max(units, 0);
}

double aligned_start(StringAlignment a, double room, double extent) {
  if (room > 0) {
    if (extent > room) return 0;
    return a == StringAlignment::Center ? (room - extent) / 2 : a == StringAlignment::Far ? room - extent : 0;
  }
  return a == StringAlignment::Center ? -extent / 2 : a == StringAlignment::Far ? -extent : 0;
}

std::unique_ptr<LaidOut> lay_out(std::string_view original, const Shape& shape, double width_px, double height_px) {
  auto t = std::make_unique<LaidOut>();
  const StringFormat& f = *shape.format;
  t->original.assign(original);
  t->prepared = prepare(t->original, f.hotkey_prefix, has_flag(f.flags, StringFormatFlags::MeasureTrailingSpaces));
  t->layout = build_layout(t->prepared, shape);
  t->lines = shown_lines(t->layout.get(), t->prepared, shape, t->all_lines);
  const auto cuts = trimmed_ranges(t->layout.get(), t->prepared, t->lines, shape);
  t->trimmed = !cuts.empty();
  if (t->trimmed) {
    remove_ranges(t->prepared, cuts);
    t->layout = build_layout(t->prepared, shape);
    t->lines = shown_lines(t->layout.get(), t->prepared, shape, t->all_lines);
  }

  const bool rtl = shape.rtl;
  StringAlignment align = f.alignment;
  if (rtl && align != StringAlignment::Center)
    align = align == StringAlignment::Near ? StringAlignment::Far : StringAlignment::Near;

  // The block shown: logical extents and ink of the shown lines.
  double lo = 0, hi = 0, top = 0, bottom = 0, ink_lo = 0, ink_hi = 0, ink_top = 0, ink_bottom = 0;
  bool any_ink = false;
  t->empty = t->prepared.text.empty() || t->lines.empty();
  if (!t->empty) {
    lo = top = ink_lo = ink_top = 1e300;
    hi = bottom = ink_hi = ink_bottom = -1e300;
    for (const LineBox& b : t->lines) {
      lo = std::min(lo, b.logical.x / PU);
      hi = std::max(hi, (b.logical.x + b.logical.width) / PU);
      top = std::min(top, b.top / PU);
      bottom = std::max(bottom, b.bottom / PU);
      if (b.ink.width > 0 && b.ink.height > 0) {
        any_ink = true;
        ink_lo = std::min(ink_lo, b.ink.x / PU);
        ink_hi = std::max(ink_hi, (b.ink.x + b.ink.width) / PU);
        ink_top = std::min(ink_top, b.ink.y / PU);
        ink_bottom = std::max(ink_bottom, (b.ink.y + b.ink.height) / PU);
      }
    }
    if (any_ink) {
      lo = std::min(lo, ink_lo);
      hi = std::max(hi, ink_hi);
      top = std::min(top, ink_top);
      bottom = std::max(bottom, ink_bottom);
    }
  }

  if (shape.wraps() || shape.ellipsizes()) {
    // pango placed the lines within the width; keep overhanging ink inside it.
    t->origin_x = lo < 0 ? -lo : hi > width_px ? std::max(width_px - hi, -lo) : 0.0;
  } else {
    t->origin_x = aligned_start(align, width_px, hi - lo) - lo;
  }
  t->origin_y = aligned_start(f.line_alignment, height_px, bottom - top) - top;

  t->box = {static_cast<float>(t->origin_x + lo), static_cast<float>(t->origin_y + top),
            static_cast<float>(hi - lo), static_cast<float>(bottom - top)};
  if (height_px > 0 && t->box.y < height_px && t->box.y + t->box.height > height_px)
    t->box.height = static_cast<float>(height_px - t->box.y);
  if (any_ink)
    t->ink = {static_cast<float>(t->origin_x + ink_lo), static_cast<float>(t->origin_y + ink_top),
              static_cast<float>(ink_hi - ink_lo), static_cast<float>(ink_bottom - ink_top)};
  t->fitted = fitted_units(t->layout.get(), *t);
  return t;
}

int to_pango(float v) { return static_cast<int>(std::lround(std::min<double>(v, UNLIMITED) * PU)); }

// The calling thread's recently laid-out texts, most recent first, each with its key's
// hash, which is compared first.
struct LayoutCache {
  struct Entry {
    std::size_t hash;
    std::string key;
    std::unique_ptr<LaidOut> text;
  };
  std::vector<Entry> entries;
};

template <class T>
void append_bytes(std::string& key, const T& value) {
  key.append(reinterpret_cast<const char*>(&value), sizeof value);
}

const LaidOut& laid_out(bool antialias, std::string_view text, const Font& font, const RectF& layout,
                        const StringFormat* format) {
  Shape shape;
  shape.format = format ? format : &default_format();
  shape.font = &font;
  shape.antialias = antialias;
  shape.rtl = has_flag(shape.format->flags, StringFormatFlags::DirectionRightToLeft);
  shape.width = layout.width > 0 ? std::max(to_pango(layout.width), 1) : 0;
  shape.height = layout.height > 0 ? std::max(to_pango(layout.height), 1) : 0;
  text = text.substr(0, text.find('\0'));

  // The font's description (with its length), the shape's fields and the tab stops as
  // their bytes, then the text.
  const StringFormat& f = *shape.format;
  const std::string& face = font.description_key();
  std::string key;
  key.reserve(face.size() + text.size() + 64 + f.tab_stops.size() * sizeof(float));
  append_bytes(key, face.size());
  key += face;
  for (int v : {int(shape.antialias), int(shape.rtl), shape.width, shape.height, int(f.flags), int(f.alignment),
                int(f.line_alignment), int(f.trimming), int(f.hotkey_prefix)})
    append_bytes(key, v);
  append_bytes(key, f.tab_stops.size());
  if (!f.tab_stops.empty()) {
    append_bytes(key, f.first_tab_offset);
    for (float stop : f.tab_stops) append_bytes(key, stop);
  }
  key.append(text);
  const std::size_t hash = std::hash<std::string>{}(key);

  thread_local LayoutCache cache;
  auto& entries = cache.entries;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (entries[i].hash == hash && entries[i].key == key) {
      std::rotate(entries.begin(), entries.begin() + static_cast<std::ptrdiff_t>(i),
                  entries.begin() + static_cast<std::ptrdiff_t>(i) + 1);
      return *entries.front().text;
    }
  }
  auto made = lay_out(text, shape, shape.width > 0 ? layout.width : 0.0, shape.height > 0 ? layout.height : 0.0);
  if (entries.size() >= CACHED_LAYOUTS) entries.pop_back();
  entries.insert(entries.begin(), LayoutCache::Entry{hash, std::move(key), std::move(made)});
  // Long texts are kept too, but not many: a laid-out text costs about ten bytes per
  // byte of text (the text twice and a position map).
  const auto weight = [&] {
    std::size_t bytes = 0;
    for (const auto& e : entries) bytes += e.key.size() * 10;
    return bytes;
  };
  while (entries.size() > 1 && weight() > CACHED_BYTES) entries.pop_back();
  return *entries.front().text;
}

const LaidOut& laid_out(const Graphics& graphics, std::string_view text, const Font& font, const RectF& layout,
                        const StringFormat* format) {
  const TextRenderingHint hint = graphics.text_rendering_hint();
  return laid_out(hint != TextRenderingHint::SingleBitPerPixel && hint != TextRenderingHint::SingleBitPerPixelGridFit,
                  text, font, layout, format);
}

Status check_layout(const RectF& layout) {
  if (!finite({layout.x, layout.y, layout.width, layout.height})) return Status::InvalidParameter;
  if (layout.width < 0 || layout.height < 0) return Status::InvalidParameter;
  if (std::fabs(layout.x) > UNLIMITED || std::fabs(layout.y) > UNLIMITED) return Status::InvalidParameter;
  return Status::Ok;
}

// Appends cairo's path (moves, lines, curves and closes) to points and types: each
// figure starts at its first drawn segment, so a lone move adds nothing.
void append_cairo_path(const cairo_path_t* cp, std::vector<PointF>& points, std::vector<std::uint8_t>& types) {
  PointF pending{};
  bool have_pending = false;
  bool in_figure = false;
  const auto start = [&] {
    if (!have_pending) return;
    points.push_back(pending);
    types.push_back(PATH_POINT_TYPE_START);
    have_pending = false;
    in_figure = true;
  };
  for (int i = 0; i < cp->num_data; i += cp->data[i].header.length) {
    const cairo_path_data_t* d = &cp->data[i];
    const auto at = [d](int k) { return PointF{float(d[k].point.x), float(d[k].point.y)}; };
    switch (d->header.type) {
      case CAIRO_PATH_MOVE_TO:
        pending = at(1);
        have_pending = true;
        in_figure = false;
        break;
      case CAIRO_PATH_LINE_TO:
        if (!in_figure && !have_pending) break;
        start();
        points.push_back(at(1));
        types.push_back(PATH_POINT_TYPE_LINE);
        break;
      case CAIRO_PATH_CURVE_TO:
        if (!in_figure && !have_pending) break;
        start();
        for (int k = 1; k <= 3; ++k) {
          points.push_back(at(k));
          types.push_back(PATH_POINT_TYPE_BEZIER);
        }
        break;
      case CAIRO_PATH_CLOSE_PATH:
        if (in_figure) types.back() |= PATH_POINT_TYPE_CLOSE_SUBPATH;
        in_figure = false;
        break;
    }
  }
}

}  // namespace

Status add_path_string(GraphicsPath& path, std::string_view text, const FontFamily& family, FontStyle style,
                       float em_size, const RectF& layout, const StringFormat* format) {
  if (const Status s = check_layout(layout); s != Status::Ok) return s;
  std::unique_ptr<Font> font;
  if (const Status s = create_font(family, em_size, style, Unit::World, font); s != Status::Ok) return s;
  const LaidOut& t = laid_out(true, text, *font, layout, format);
  if (t.empty) return Status::Ok;

  SurfacePtr surface(cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1));
  ContextPtr cr(cairo_create(surface.get()));
  const double ox = layout.x + t.origin_x, oy = layout.y + t.origin_y;
  if (t.all_lines) {
    cairo_move_to(cr.get(), ox, oy);
    pango_cairo_layout_path(cr.get(), t.layout.get());
  } else {
    for (const LineBox& b : t.lines) {
      cairo_move_to(cr.get(), ox + b.logical.x / PU, oy + b.baseline / PU);
      pango_cairo_layout_line_path(cr.get(), b.line);
    }
  }
  cairo_path_t* cp = cairo_copy_path(cr.get());
  if (!cp || cp->status != CAIRO_STATUS_SUCCESS) {
    if (cp) cairo_path_destroy(cp);
    return Status::OutOfMemory;
  }
  std::vector<PointF> points;
  std::vector<std::uint8_t> types;
  append_cairo_path(cp, points, types);
  cairo_path_destroy(cp);
  GraphicsPath outlines(path.fill_mode());
  if (!outlines.assign(points, types)) return Status::GenericError;
  path.append_path(outlines, false);
  path.start_figure();
  return Status::Ok;
}

Status add_path_string_i(GraphicsPath& path, std::string_view text, const FontFamily& family, FontStyle style,
                         float em_size, const Rect& layout, const StringFormat* format) {
  const RectF r{float(layout.x), float(layout.y), float(layout.width), float(layout.height)};
  return add_path_string(path, text, family, style, em_size, r, format);
}

Status draw_string(Graphics& graphics, std::string_view text, const Font& font, const RectF& layout,
                   const StringFormat* format, const Brush& brush) {
  if (const Status s = check_layout(layout); s != Status::Ok) return s;
  const LaidOut& t = laid_out(graphics, text, font, layout, format);
  if (t.empty) return Status::Ok;
  const StringFormat& f = format ? *format : default_format();

  cairo_t* cr = graphics.context();
  cairo_save(cr);
  if (!has_flag(f.flags, StringFormatFlags::NoClip) && (layout.width > 0 || layout.height > 0)) {
    const double x0 = layout.width > 0 ? std::floor(layout.x) : -UNLIMITED;
    const double x1 = layout.width > 0 ? std::ceil(double(layout.x) + layout.width) : UNLIMITED;
    const double y0 = layout.height > 0 ? std::floor(layout.y) : -UNLIMITED;
    const double y1 = layout.height > 0 ? std::ceil(double(layout.y) + layout.height) : UNLIMITED;
    // A clip that holds all the ink, and a margin for the smoothing around it, changes
    // nothing drawn.
    constexpr double INK_MARGIN = 2;
    const bool inside = t.ink.width > 0 && layout.x + t.ink.x - INK_MARGIN >= x0 && layout.y + t.ink.y - INK_MARGIN >= y0 &&
                        double(layout.x) + t.ink.x + t.ink.width + INK_MARGIN <= x1 &&
                        double(layout.y) + t.ink.y + t.ink.height + INK_MARGIN <= y1;
    if (!inside) {
      cairo_rectangle(cr, x0, y0, x1 - x0, y1 - y0);
      cairo_clip(cr);
    }
  }
  cairo_set_operator(cr, graphics.drawing_operator());
  brush.set_as_source(cr);
  const double ox = layout.x + t.origin_x, oy = layout.y + t.origin_y;
  if (t.all_lines) {
    cairo_move_to(cr, ox, oy);
    pango_cairo_show_layout(cr, t.layout.get());
  } else {
    for (const LineBox& b : t.lines) {
      cairo_move_to(cr, ox + b.logical.x / PU, oy + b.baseline / PU);
      pango_cairo_show_layout_line(cr, b.line);
    }
  }
  cairo_restore(cr);
  if (t.ink.width > 0)
    graphics.drawn_world(layout.x + t.ink.x - 1, layout.y + t.ink.y - 1,
                         double(layout.x) + t.ink.x + t.ink.width + 1, double(layout.y) + t.ink.y + t.ink.height + 1);
  return Status::Ok;
}

Status measure_string(const Graphics& graphics, std::string_view text, const Font& font, const RectF& layout,
                      const StringFormat* format, RectF& bounding_box, int* codepoints_fitted,
                      int* lines_filled) {
  if (const Status s = check_layout(layout); s != Status::Ok) return s;
  const LaidOut& t = laid_out(graphics, text, font, layout, format);
  bounding_box = {layout.x + t.box.x, layout.y + t.box.y, t.box.width, t.box.height};
  if (codepoints_fitted) *codepoints_fitted = t.fitted;
  if (lines_filled) *lines_filled = t.empty ? 0 : static_cast<int>(t.lines.size());
  return Status::Ok;
}

Status measure_character_ranges(const Graphics& graphics, std::string_view text, const Font& font,
                                const RectF& layout, const StringFormat& format,
                                std::vector<std::unique_ptr<Region>>& regions) {
  if (const Status s = check_layout(layout); s != Status::Ok) return s;
  text = text.substr(0, text.find('\0'));
  const std::ptrdiff_t units = static_cast<std::ptrdiff_t>(text::utf16_length(text));
  for (const CharacterRange& r : format.character_ranges) {
    const std::ptrdiff_t end = std::ptrdiff_t(r.first) + r.length;
    if (r.first < 0 || r.first > units || end < 0) return Status::InvalidParameter;
  }
  const LaidOut& t = laid_out(graphics, text, font, layout, &format);
  const PreparedText& p = t.prepared;
  std::vector<std::unique_ptr<Region>> out;
  out.reserve(format.character_ranges.size());
  for (const CharacterRange& r : format.character_ranges) {
    auto region = std::make_unique<Region>(RectF{});  // empty
    std::ptrdiff_t a = r.first, b = std::ptrdiff_t(r.first) + r.length;
    if (a > b) std::swap(a, b);
    b = std::min(b, units);
    // The caller's UTF-16 units -> the caller's bytes -> the laid-out bytes.
    const auto laid = [&p](std::size_t byte) {
      return static_cast<int>(std::lower_bound(p.source.begin(), p.source.end(), byte) - p.source.begin());
    };
    const int from = std::min(laid(text::utf16_index_to_byte_offset(text, a)), static_cast<int>(p.text.size()));
    const int to = std::min(laid(text::utf16_index_to_byte_offset(text, b)), static_cast<int>(p.text.size()));
    if (!t.empty && from < to) {
      for (const LineBox& line : t.lines) {
        const int s = std::max(from, line.start), e = std::min(to, line.next);
        if (s >= e) continue;
        int* xs = nullptr;
        int n = 0;
        pango_layout_line_get_x_ranges(line.line, s, e, &xs, &n);
        for (int i = 0; i < n; ++i) {
          const double x0 = xs[2 * i] / PU, x1 = xs[2 * i + 1] / PU;
          if (x1 <= x0) continue;
          const RectF piece{static_cast<float>(layout.x + t.origin_x + x0),
                            static_cast<float>(layout.y + t.origin_y + line.top / PU), static_cast<float>(x1 - x0),
                            static_cast<float>((line.bottom - line.top) / PU)};
          region->combine(Region(piece), CombineMode::Union);
        }
        g_free(xs);
      }
    }
    out.push_back(std::move(region));
  }
  regions = std::move(out);
  return Status::Ok;
}

}  // namespace gdip
