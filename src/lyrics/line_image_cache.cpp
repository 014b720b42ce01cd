#include "lyrics/line_image_cache.h"

#include "gdiplus_wrappers/gdiplus_bitmap.h"
#include "gdiplus_wrappers/gdiplus_blur.h"
#include "gdiplus_wrappers/gdiplus_font.h"
#include "gdiplus_wrappers/gdiplus_graphics.h"
#include "gdiplus_wrappers/gdiplus_linear_gradient_brush.h"
#include "gdiplus_wrappers/gdiplus_solid_brush.h"
#include "gdiplus_wrappers/gdiplus_string_format.h"
#include "platform/win/thread_check.h"

#include <algorithm>

namespace lyrics {
namespace {

using gdiplus::GdiplusBitmap;
using gdiplus::GdiplusGraphics;

// The quality modes of every picture's canvas.
void set_quality(GdiplusGraphics& graphics) {
  graphics.set_smoothing_mode(gdip::SmoothingMode::AntiAlias);
  graphics.set_compositing_quality(gdip::CompositingQuality::AssumeLinear);
  graphics.set_interpolation_mode(gdip::InterpolationMode::HighQualityBilinear);
  graphics.set_pixel_offset_mode(gdip::PixelOffsetMode::HighQuality);
  graphics.set_text_rendering_hint(gdip::TextRenderingHint::AntiAliasGridFit);
}

// A text's blurred shadow on a canvas of the text's measured size.
struct Glow {
  gdip::RectF bounds;
  GdiplusBitmap bitmap;
};

// Renders texts in one font and format, made once for all the texts it renders; each
// text is laid out once for its shadow and every fill drawn over it.
class TextRenderer {
 public:
  TextRenderer(std::string_view font_name, int font_size, gdip::FontStyle style) {
    // A family the system lacks is drawn in the default UI family, never in nothing.
    if (!font_.create_from_family_name(font_name, static_cast<float>(font_size), style, gdip::Unit::Pixel))
      font_.create_from_family_name(gdip::default_ui_family_name(), static_cast<float>(font_size), style,
                                    gdip::Unit::Pixel);
    // No wrapping: the text is drawn into the box it measured as one line, whatever
    // the rounding.
    format_.create(gdip::StringFormatFlags::NoWrap);
    format_.set_trimming(gdip::StringTrimming::None);
    format_.set_format_flags(gdip::StringFormatFlags::NoWrap | gdip::StringFormatFlags::NoFontFallback);
    probe_.create(1, 1);
    measuring_.create_from_image(probe_);
  }

  // The text in the shadow colour, blurred; no bitmap when nothing can be drawn or
  // the picture would hold more than max_pixels.
  Glow glow(std::string_view text, gdip::Argb shadow, float blur_radius, std::int64_t max_pixels) {
    Glow glow;
    if (text.empty() || !measuring_.measure_string(text, font_, {}, format_, glow.bounds)) return glow;
    const float cut_width = std::min(glow.bounds.width, float(MAX_LINE_PICTURE_WIDTH));
    const float cut_height = std::min(glow.bounds.height, float(MAX_LINE_PICTURE_WIDTH));
    if (!(cut_width >= 1 && cut_height >= 1)) return glow;  // nothing, or not a number
    const int width = static_cast<int>(cut_width), height = static_cast<int>(cut_height);
    if (std::int64_t{width} * height > max_pixels) return glow;
    if (!glow.bitmap.create(width, height)) return glow;
    GdiplusGraphics graphics;
    graphics.create_from_image(glow.bitmap);
    set_quality(graphics);
    gdiplus::GdiplusSolidBrush brush;
    brush.create(shadow);
    graphics.draw_string(text, font_, brush, {}, format_);
    gdiplus::GdiplusBlur blur;
    blur.create();
    blur.set_parameters({blur_radius, true});
    glow.bitmap.apply_effect(blur, make_int_rect(0, 0, width, height));
    return glow;
  }

  // The text filled over its glow on canvas (the glow's bitmap or a copy of it); false,
  // and nothing drawn, without a canvas or colours.
  bool fill(GdiplusBitmap& canvas, const gdip::RectF& bounds, std::string_view text,
            std::span<const gdip::Argb> colours, std::span<const float> positions, float dx, float dy) {
    if (!canvas.get_native_handle() || colours.empty()) return false;
    GdiplusGraphics graphics;
    graphics.create_from_image(canvas);
    set_quality(graphics);
    graphics.translate_world_transform(dx, dy);
    gdiplus::GdiplusLinearGradientBrush brush;
    brush.create_from_rect(bounds, colours.front(), colours.back(), gdip::LinearGradientMode::Vertical);
    brush.set_preset_blend(colours, positions);  // refused unless positions match: the two ends stay
    graphics.draw_string(text, font_, brush, bounds, format_);
    return true;
  }

 private:
  gdiplus::GdiplusFont font_;
  gdiplus::GdiplusStringFormat format_;
  GdiplusBitmap probe_;
  GdiplusGraphics measuring_;
};

std::vector<gdip::Argb> opaque(std::span<const std::uint32_t> colours) {
  std::vector<gdip::Argb> out;
  for (std::uint32_t colour : colours) out.push_back(argb_for_lyric_text(colour, 255));
  return out;
}

// A copy of a bitmap's pixels.
GdiplusBitmap copy_of(const GdiplusBitmap& bitmap) {
  GdiplusBitmap copy;
  bitmap.clone_area({0, 0, static_cast<float>(bitmap.get_width()), static_cast<float>(bitmap.get_height())},
                    gdip::PIXEL_FORMAT_32BPP_ARGB, copy);
  return copy;
}

// Stops from the top (0) to the bottom (1); one colour has the single stop 1.
std::vector<float> even_positions(std::size_t count) {
  if (count <= 1) return {1.0f};
  std::vector<float> positions;
  for (std::size_t i = 0; i < count; ++i) positions.push_back(static_cast<float>(i) / static_cast<float>(count - 1));
  return positions;
}

// A line's segment times and durations with an empty picture pair for each segment.
LineImages empty_images_of(const LrcLine& line) {
  LineImages images;
  images.segment_times = line.segment_times;
  images.segment_durations = line.segment_durations;
  images.segment_durations.resize(images.segment_times.size(), 0);
  images.highlight_images.resize(line.segment_times.size());
  images.normal_images.resize(line.segment_times.size());
  return images;
}

constexpr gdip::Argb GLOW_COLOUR = 0xFF000000;
constexpr float GLOW_RADIUS = 3.0f;

}  // namespace

int LineImages::width() const {
  int w = 0;
  for (const gdiplus::LoadedImage& image : normal_images) w += image.width();
  return w;
}

LineImageCache::LineImageCache() : line_times{0}, line_durations{0} {
  LineImages line;
  line.segment_times = {0};
  line.segment_durations = {0};
  line.highlight_images.emplace_back();
  line.normal_images.emplace_back();
  lines.push_back(std::move(line));
}

LineImageCache empty_line_images(const LrcTimeline& timeline) {
  LineImageCache cache;
  cache.line_times = timeline.line_times;
  cache.line_durations = timeline.line_durations;
  cache.lines.clear();
  cache.lines.reserve(timeline.lines.size());
  for (const LrcLine& line : timeline.lines) cache.lines.push_back(empty_images_of(line));
  return cache;
}

int render_line_images(const LrcTimeline& timeline, const LineImageStyle& style,
                       const std::function<bool()>& stopped, const LineImagesDone& line_done) {
  // A long file's pictures take seconds to draw.
  win::assert_off_ui_thread("drawing line pictures");
  TextRenderer renderer(style.font_name, style.font_size, gdip::FontStyle::Bold);
  const std::vector<gdip::Argb> highlight = opaque(style.highlight_colours), normal = opaque(style.normal_colours);
  const std::vector<float> highlight_positions = even_positions(highlight.size());
  const std::vector<float> normal_positions = even_positions(normal.size());

  std::int64_t pixels_left = MAX_CACHE_PIXELS;
  int segments_left = MAX_PICTURED_SEGMENTS;
  int rendered = 0;
  for (std::size_t i = 0; i < timeline.lines.size(); ++i) {
    const LrcLine& line = timeline.lines[i];
    // Only lines with text to draw within the limits are handed on: the others keep the
    // empty pictures they start with.
    const bool any_text = std::any_of(line.segment_texts.begin(), line.segment_texts.end(),
                                      [](const std::string& text) { return !text.empty(); });
    if (!any_text || segments_left == 0) continue;
    LineImages images = empty_images_of(line);
    int line_pictures = 0;
    for (std::size_t j = 0; j < line.segment_times.size() && j < line.segment_texts.size(); ++j) {
      const std::string& text = line.segment_texts[j];
      if (text.empty() || segments_left == 0) continue;
      if (stopped && stopped()) return rendered;
      --segments_left;
      // Both pictures of the segment come out of the budget.
      Glow glow = renderer.glow(text, GLOW_COLOUR, GLOW_RADIUS, pixels_left / 2);
      if (!glow.bitmap.get_native_handle()) continue;
      pixels_left -= 2 * std::int64_t{glow.bitmap.get_width()} * glow.bitmap.get_height();
      // The pictures are kept as drawn: the highlight fill over a copy of the glow, the
      // normal fill over the glow itself.
      GdiplusBitmap highlight_picture = copy_of(glow.bitmap);
      if (renderer.fill(highlight_picture, glow.bounds, text, highlight, highlight_positions, 0, 0))
        images.highlight_images[j].take_over(highlight_picture.take_native_handle());
      if (renderer.fill(glow.bitmap, glow.bounds, text, normal, normal_positions, 0, 0))
        images.normal_images[j].take_over(glow.bitmap.take_native_handle());
      line_pictures += 2;
    }
    rendered += line_pictures;
    if (line_pictures > 0) line_done(i, std::move(images), line_pictures);
  }
  return rendered;
}

int build_line_images(const LrcTimeline& timeline, LineImageCache& cache, const LineImageStyle& style) {
  cache = empty_line_images(timeline);
  return render_line_images(timeline, style, {}, [&cache](std::size_t line, LineImages images, int) {
    cache.lines[line] = std::move(images);
  });
}

std::vector<std::uint8_t> render_text_png(std::string_view text, int font_size, std::string_view font_name,
                                          std::uint32_t shadow_colour, std::span<const std::uint32_t> fill_colours,
                                          std::span<const float> fill_positions, gdip::FontStyle font_style,
                                          int shadow_alpha, float blur_radius, float shadow_dx, float shadow_dy) {
  TextRenderer renderer(font_name, font_size, font_style);
  Glow glow = renderer.glow(text, argb_for_lyric_text(shadow_colour, shadow_alpha), blur_radius, MAX_CACHE_PIXELS);
  if (!renderer.fill(glow.bitmap, glow.bounds, text, opaque(fill_colours), fill_positions, shadow_dx, shadow_dy))
    return {};
  return glow.bitmap.save_to_bytes(gdiplus::IMAGE_FORMAT_PNG_TEXT);
}

gdip::Argb argb_for_lyric_text(std::uint32_t colour, int alpha) {
  return static_cast<gdip::Argb>(std::clamp(alpha, 0, 255)) << 24 | (colour & 0xFF) << 16 | (colour & 0xFF00) |
         (colour >> 16 & 0xFF);
}

gdip::Rect make_int_rect(int x, int y, int width, int height) { return {x, y, width, height}; }

}  // namespace lyrics
