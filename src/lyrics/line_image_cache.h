// The pictures of the desktop lyrics: every segment of every line rendered once, when
// lyrics are loaded, in the highlight colours (what has been sung) and in the normal
// colours (what is still to come). A picture is the text over a blurred dark copy of
// itself, kept as drawn; during playback only these pictures are composed, no text is
// laid out.
#pragma once

#include "gdiplus_wrappers/loaded_image.h"
#include "lyrics/lrc_timeline.h"
#include "platform/gdip/gdip.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace lyrics {

// A picture is never wider than this: the rest of a longer line is cut off.
inline constexpr int MAX_LINE_PICTURE_WIDTH = 8192;

// The pictures of one cache hold at most this many pixels (128 MB), and at most
// MAX_PICTURED_SEGMENTS segments are rendered (two pictures each); the segments past
// either limit get empty pictures. A song's pictures take a tenth of the pixels; the
// limits keep a file of endless lines from taking the memory and the time of the UI
// thread.
inline constexpr std::int64_t MAX_CACHE_PIXELS = std::int64_t{32} << 20;
inline constexpr int MAX_PICTURED_SEGMENTS = 2000;

// The pictures of one line, one pair per segment, in parallel arrays. The two
// pictures of a segment have the same size; an empty text gives two empty pictures.
struct LineImages {
  std::vector<std::int64_t> segment_times;
  std::vector<std::int64_t> segment_durations;
  std::vector<gdiplus::LoadedImage> highlight_images;
  std::vector<gdiplus::LoadedImage> normal_images;

  int segment_count() const { return static_cast<int>(segment_times.size()); }
  // The width of the whole line: the sum of its normal pictures' widths.
  int width() const;
};

// The pictures of every line of a timeline, in parallel arrays. A new cache holds one
// line of one segment with two empty pictures. Not copyable; movable.
struct LineImageCache {
  std::vector<std::int64_t> line_times;
  std::vector<std::int64_t> line_durations;
  std::vector<LineImages> lines;

  LineImageCache();
  int size() const { return static_cast<int>(lines.size()); }
};

// How the pictures look. Colours are 0x00BBGGRR; several colours give a vertical
// gradient from top to bottom. A font family the system lacks is replaced by the
// default UI family, so the pictures never come out empty for want of a font.
struct LineImageStyle {
  std::string font_name = "微软雅黑";
  int font_size = 30;  // pixels
  std::vector<std::uint32_t> highlight_colours{0xFF8800};
  std::vector<std::uint32_t> normal_colours{0xFFFFFF};
};

// A cache shaped like the timeline (its times, each line's segment times and
// durations) whose pictures are all empty.
LineImageCache empty_line_images(const LrcTimeline& timeline);

// Called with a line's index (from 0) in the timeline, its finished pictures and how
// many pictures were drawn for it.
using LineImagesDone = std::function<void(std::size_t line, LineImages images, int pictures)>;

// Renders the pictures of the timeline line by line, in its order: each segment bold in
// the style's font, over a black glow of radius 3, within the limits above. Each line
// with a picture drawn is handed to line_done as soon as it is finished; the others
// keep the empty pictures of empty_line_images. stopped (when given) is asked before
// each segment and ends the work early. The font is made and each text laid out once
// for both colours. Returns how many pictures it rendered (two per segment it drew).
//
// Any thread but the UI thread (win::assert_off_ui_thread): it draws into pictures of
// its own only (cairo image surfaces, pango layouts on the calling thread's own font
// map), never into a window, and a long file's pictures take seconds.
int render_line_images(const LrcTimeline& timeline, const LineImageStyle& style,
                       const std::function<bool()>& stopped, const LineImagesDone& line_done);

// Rebuilds the whole cache from the timeline at once: every picture made before is
// destroyed and every line rendered as render_line_images does (and on the threads it
// may run on). Returns how many pictures it rendered.
int build_line_images(const LrcTimeline& timeline, LineImageCache& cache, const LineImageStyle& style);

// The PNG bytes of one text: drawn over its own copy in the shadow colour, blurred by
// blur_radius and shifted by shadow_dx, shadow_dy; filled with the colours (0x00BBGGRR)
// at the positions (0 top, 1 bottom; with one colour, or positions that do not match
// the colours, the fill is the first colour down to the last). A font family
// the system lacks is replaced by the default UI family. Empty when nothing can be
// drawn: an empty text, or no fill colour.
std::vector<std::uint8_t> render_text_png(std::string_view text, int font_size, std::string_view font_name,
                                          std::uint32_t shadow_colour, std::span<const std::uint32_t> fill_colours,
                                          std::span<const float> fill_positions,
                                          gdip::FontStyle font_style = gdip::FontStyle::Regular,
                                          int shadow_alpha = 255, float blur_radius = 3.0f, float shadow_dx = 0,
                                          float shadow_dy = 0);

// The ARGB of a 0x00BBGGRR colour at alpha (0..255); the colour's high byte is ignored.
gdip::Argb argb_for_lyric_text(std::uint32_t colour, int alpha = 255);

// The integer rectangle {x, y, width, height}.
gdip::Rect make_int_rect(int x, int y, int width, int height);

}  // namespace lyrics
