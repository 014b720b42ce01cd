#include "platform/gdip/image_decode.h"

#include "platform/gdip/pixel.h"

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <new>
#include <optional>
#include <utility>
#include <vector>

namespace gdip {

namespace {

using Bytes = std::span<const std::uint8_t>;

constexpr std::array<std::uint8_t, 8> PNG_SIGNATURE{0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A};

// Readers of numbers at a position the caller has checked to lie inside the bytes.
std::uint16_t le16(Bytes b, std::size_t at) { return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8)); }
std::uint32_t le32(Bytes b, std::size_t at) {
  return std::uint32_t{b[at]} | (std::uint32_t{b[at + 1]} << 8) | (std::uint32_t{b[at + 2]} << 16) |
         (std::uint32_t{b[at + 3]} << 24);
}
std::uint32_t be32(Bytes b, std::size_t at) {
  return (std::uint32_t{b[at]} << 24) | (std::uint32_t{b[at + 1]} << 16) | (std::uint32_t{b[at + 2]} << 8) |
         std::uint32_t{b[at + 3]};
}

bool starts_with(Bytes b, std::initializer_list<std::uint8_t> prefix) {
  return b.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), b.begin());
}

bool is_png(Bytes b) { return b.size() >= PNG_SIGNATURE.size() && std::equal(PNG_SIGNATURE.begin(), PNG_SIGNATURE.end(), b.begin()); }

enum class Format { Unknown, Png, Jpeg, Gif, Bmp, Ico };

Format format_of(Bytes b) {
  if (is_png(b)) return Format::Png;
  if (starts_with(b, {0xFF, 0xD8, 0xFF})) return Format::Jpeg;
  if (starts_with(b, {'G', 'I', 'F', '8', '7', 'a'}) || starts_with(b, {'G', 'I', 'F', '8', '9', 'a'}))
    return Format::Gif;
  if (starts_with(b, {'B', 'M'})) return Format::Bmp;
  if (starts_with(b, {0, 0, 1, 0})) return Format::Ico;
  return Format::Unknown;
}

// Whether a picture of this size may be decoded: InvalidParameter for an empty one,
// OutOfMemory for one over the limits.
Status check_size(long long width, long long height) {
  if (width <= 0 || height <= 0) return Status::InvalidParameter;
  if (width > MAX_IMAGE_SIDE || height > MAX_IMAGE_SIDE || width * height > MAX_IMAGE_PIXELS)
    return Status::OutOfMemory;
  return Status::Ok;
}

// The pixels one picture may still decode into, over all its frames.
class PixelBudget {
 public:
  Status take(long long width, long long height) {
    if (Status s = check_size(width, height); s != Status::Ok) return s;
    if (width * height > left_) return Status::OutOfMemory;
    left_ -= width * height;
    return Status::Ok;
  }

 private:
  long long left_ = MAX_IMAGE_PIXELS;
};

struct GObjectRelease {
  void operator()(void* object) const { g_object_unref(object); }
};
template <class T>
using GObjectPtr = std::unique_ptr<T, GObjectRelease>;

// One gdk-pixbuf loader of a named format run over all the bytes. A picture over the
// size limits is refused as soon as its header is read, before its pixels are allocated.
class Loader {
 public:
  Status run(const char* type, Bytes bytes) {
    GError* error = nullptr;
    loader_.reset(gdk_pixbuf_loader_new_with_type(type, &error));
    g_clear_error(&error);
    if (!loader_) return Status::UnknownImageFormat;
    g_signal_connect(loader_.get(), "size-prepared", G_CALLBACK(&Loader::on_size_prepared), this);
    const bool written = gdk_pixbuf_loader_write(loader_.get(), bytes.data(), bytes.size(), &error);
    g_clear_error(&error);
    const bool closed = gdk_pixbuf_loader_close(loader_.get(), &error);  // always, even after a failure
    g_clear_error(&error);
    if (refused_) return Status::OutOfMemory;
    if (!written || !closed || !gdk_pixbuf_loader_get_pixbuf(loader_.get())) return Status::InvalidParameter;
    return Status::Ok;
  }

  // Owned by the loader.
  GdkPixbuf* pixbuf() const { return gdk_pixbuf_loader_get_pixbuf(loader_.get()); }
  GdkPixbufAnimation* animation() const { return gdk_pixbuf_loader_get_animation(loader_.get()); }

 private:
  static void on_size_prepared(GdkPixbufLoader* loader, gint width, gint height, gpointer self) {
    if (check_size(width, height) == Status::Ok) return;
    static_cast<Loader*>(self)->refused_ = true;
    // A size of 0 x 0 tells the format's decoder to stop before allocating anything.
    gdk_pixbuf_loader_set_size(loader, 0, 0);
  }

  GObjectPtr<GdkPixbufLoader> loader_;
  bool refused_ = false;
};

// The pixbuf's pixels as a premultiplied ARGB32 surface. translucent (when given) tells
// whether any pixel is not fully opaque.
Status surface_from_pixbuf(const GdkPixbuf* pixbuf, SurfacePtr& out, bool* translucent = nullptr) {
  const int width = gdk_pixbuf_get_width(pixbuf), height = gdk_pixbuf_get_height(pixbuf);
  const int channels = gdk_pixbuf_get_n_channels(pixbuf);
  const bool alpha = gdk_pixbuf_get_has_alpha(pixbuf);
  if (gdk_pixbuf_get_colorspace(pixbuf) != GDK_COLORSPACE_RGB || gdk_pixbuf_get_bits_per_sample(pixbuf) != 8 ||
      channels != (alpha ? 4 : 3))
    return Status::InvalidParameter;
  if (Status s = check_size(width, height); s != Status::Ok) return s;
  SurfacePtr surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
  if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) return Status::OutOfMemory;

  const guint8* pixels = gdk_pixbuf_read_pixels(pixbuf);
  const std::ptrdiff_t in_stride = gdk_pixbuf_get_rowstride(pixbuf);
  std::uint8_t* data = cairo_image_surface_get_data(surface.get());
  const std::ptrdiff_t out_stride = cairo_image_surface_get_stride(surface.get());
  std::uint32_t all_alpha = 0xFF;
  for (int y = 0; y < height; ++y) {
    const guint8* in = pixels + y * in_stride;
    std::uint8_t* o = data + y * out_stride;
    for (int x = 0; x < width; ++x, in += channels) {
      const std::uint32_t a = alpha ? in[3] : 0xFF;
      all_alpha &= a;
      store_pixel(o + x * 4, premultiply((a << 24) | (std::uint32_t{in[0]} << 16) | (std::uint32_t{in[1]} << 8) | in[2]));
    }
  }
  cairo_surface_mark_dirty(surface.get());
  if (translucent) *translucent = all_alpha != 0xFF;
  out = std::move(surface);
  return Status::Ok;
}

int indexed_format(int bits) {
  if (bits <= 1) return PIXEL_FORMAT_1BPP_INDEXED;
  if (bits <= 4) return PIXEL_FORMAT_4BPP_INDEXED;
  return PIXEL_FORMAT_8BPP_INDEXED;
}

// The PNG header's fields the decoding needs.
struct PngHeader {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  int bit_depth = 0;
  int colour_type = 0;

  int bits_per_pixel() const {
    switch (colour_type) {
      case 2: return 3 * bit_depth;
      case 4: return 2 * bit_depth;
      case 6: return 4 * bit_depth;
      default: return bit_depth;  // grey, palette
    }
  }
};

std::optional<PngHeader> read_png_header(Bytes b) {
  if (!is_png(b) || b.size() < 26 || !std::equal(b.begin() + 12, b.begin() + 16, "IHDR")) return std::nullopt;
  return PngHeader{be32(b, 16), be32(b, 20), b[24], b[25]};
}

// Whether the PNG's chunks run whole up to its end chunk. The decoder would show a PNG
// cut short as far as its rows go.
bool png_is_complete(Bytes b) {
  std::size_t pos = PNG_SIGNATURE.size();
  while (b.size() - pos >= 12) {
    const std::size_t length = be32(b, pos);
    const bool end = std::equal(b.begin() + pos + 4, b.begin() + pos + 8, "IEND");
    if (length > b.size() - pos - 12) return false;
    pos += 12 + length;  // length, type, data, CRC
    if (end) return true;
  }
  return false;
}

// Whether the BMP holds all the pixel rows its header declares (the decoder would show
// missing rows as black): Ok, OutOfMemory for a declared size over the limits, else
// InvalidParameter.
Status check_bmp_complete(Bytes b) {
  if (b.size() < 26) return Status::InvalidParameter;
  const std::uint32_t header_size = le32(b, 14);
  const std::uint64_t offset = le32(b, 10);
  std::int64_t width = 0, height = 0;
  std::uint32_t bits = 0, compression = 0, image_size = 0;
  if (header_size == 12) {
    width = le16(b, 18);
    height = le16(b, 20);
    bits = le16(b, 24);
  } else {
    if (header_size < 40 || b.size() < 38) return Status::InvalidParameter;
    width = static_cast<std::int32_t>(le32(b, 18));
    height = static_cast<std::int32_t>(le32(b, 22));
    bits = le16(b, 28);
    compression = le32(b, 30);
    image_size = le32(b, 34);
  }
  constexpr std::uint32_t BI_RGB = 0, BI_BITFIELDS = 3, BI_ALPHABITFIELDS = 6;
  std::uint64_t needed = image_size;  // run-length pixels end where the header says
  if (compression == BI_RGB || compression == BI_BITFIELDS || compression == BI_ALPHABITFIELDS) {
    if (Status s = check_size(width, std::llabs(height)); s != Status::Ok) return s;
    const std::uint64_t stride = (static_cast<std::uint64_t>(width) * bits + 31) / 32 * 4;
    needed = stride * static_cast<std::uint64_t>(std::llabs(height));
  }
  return offset + needed <= b.size() ? Status::Ok : Status::InvalidParameter;
}

// The decoded pixels of one picture, with the format's loader.
Status decode_one(const char* type, Bytes bytes, SurfacePtr& surface, bool* translucent = nullptr) {
  Loader loader;
  if (Status s = loader.run(type, bytes); s != Status::Ok) return s;
  return surface_from_pixbuf(loader.pixbuf(), surface, translucent);
}

Status decode_png(Bytes bytes, std::unique_ptr<Bitmap>& out) {
  if (!png_is_complete(bytes)) return Status::InvalidParameter;
  SurfacePtr surface;
  bool translucent = false;
  if (Status s = decode_one("png", bytes, surface, &translucent); s != Status::Ok) return s;
  const std::optional<PngHeader> header = read_png_header(bytes);
  int format = translucent ? PIXEL_FORMAT_32BPP_ARGB : PIXEL_FORMAT_24BPP_RGB;
  if (header && header->colour_type == 3) format = indexed_format(header->bit_depth);
  else if (header && (header->colour_type & 4)) format = PIXEL_FORMAT_32BPP_ARGB;
  out = std::make_unique<Bitmap>(std::move(surface), format);
  return Status::Ok;
}

Status decode_jpeg(Bytes bytes, std::unique_ptr<Bitmap>& out) {
  SurfacePtr surface;
  if (Status s = decode_one("jpeg", bytes, surface); s != Status::Ok) return s;
  out = std::make_unique<Bitmap>(std::move(surface), PIXEL_FORMAT_24BPP_RGB);
  return Status::Ok;
}

Status decode_bmp(Bytes bytes, std::unique_ptr<Bitmap>& out) {
  if (Status s = check_bmp_complete(bytes); s != Status::Ok) return s;
  SurfacePtr surface;
  bool translucent = false;
  if (Status s = decode_one("bmp", bytes, surface, &translucent); s != Status::Ok) return s;
  // The bit count follows the file header: in a BITMAPCOREHEADER (12 bytes) at 24,
  // in the larger headers at 28.
  int bits = 24;
  if (bytes.size() >= 30) bits = le16(bytes, le32(bytes, 14) == 12 ? 24 : 28);
  int format = PIXEL_FORMAT_24BPP_RGB;
  if (translucent) format = PIXEL_FORMAT_32BPP_ARGB;
  else if (bits <= 8) format = indexed_format(bits);
  else if (bits == 16) format = PIXEL_FORMAT_16BPP_RGB555;
  else if (bits == 32) format = PIXEL_FORMAT_32BPP_RGB;
  out = std::make_unique<Bitmap>(std::move(surface), format);
  return Status::Ok;
}

// What a GIF's block structure says: the logical screen, one delay per image (0 when it
// has no graphic control extension) and the loop count of a looping extension.
struct GifStructure {
  int width = 0;
  int height = 0;
  std::vector<std::uint16_t> delays;
  std::optional<std::uint16_t> loop_count;
};

// Steps over a chain of data sub-blocks at pos; false when the bytes end first.
bool skip_sub_blocks(Bytes b, std::size_t& pos) {
  while (pos < b.size()) {
    const std::size_t size = b[pos++];
    if (size == 0) return true;
    if (size > b.size() - pos) return false;
    pos += size;
  }
  return false;
}

// Whether an image of the file lies wholly on the logical screen and has pixels. The
// decoder's animation steps fault on frames beyond the screen (a frame starting right
// of it, restored to the background, clears a negative width), so no such frame ever
// reaches it.
bool frame_on_screen(const GifStructure& gif, int left, int top, int width, int height) {
  return width > 0 && height > 0 && left + width <= gif.width && top + height <= gif.height;
}

Status read_gif_structure(Bytes b, GifStructure& gif) {
  if (b.size() < 13) return Status::InvalidParameter;
  gif.width = le16(b, 6);
  gif.height = le16(b, 8);
  std::size_t pos = 13;
  if (b[10] & 0x80) pos += std::size_t{3} << ((b[10] & 7) + 1);  // global colour table
  std::uint16_t delay = 0;
  while (pos < b.size()) {
    const std::uint8_t introducer = b[pos++];
    if (introducer == 0x21) {  // extension: label, then sub-blocks
      if (pos >= b.size()) return Status::InvalidParameter;
      const std::uint8_t label = b[pos++];
      const std::size_t first = pos;  // the first sub-block's size byte
      if (!skip_sub_blocks(b, pos)) return Status::InvalidParameter;
      const std::size_t first_size = b[first];
      if (label == 0xF9 && first_size >= 4) {
        delay = le16(b, first + 2);  // after the packed fields
      } else if (label == 0xFF && first_size == 11) {
        const auto id = b.subspan(first + 1, 11);
        const bool looping = std::equal(id.begin(), id.end(), "NETSCAPE2.0") ||
                             std::equal(id.begin(), id.end(), "ANIMEXTS1.0");
        const std::size_t second = first + 12;
        if (looping && second < pos && b[second] >= 3 && b[second + 1] == 1) gif.loop_count = le16(b, second + 2);
      }
    } else if (introducer == 0x2C) {  // image: descriptor, local colour table, LZW data
      if (b.size() - pos < 10) return Status::InvalidParameter;
      if (!frame_on_screen(gif, le16(b, pos), le16(b, pos + 2), le16(b, pos + 4), le16(b, pos + 6)))
        return Status::InvalidParameter;
      const std::uint8_t packed = b[pos + 8];
      pos += 9;
      if (packed & 0x80) pos += std::size_t{3} << ((packed & 7) + 1);
      if (pos >= b.size()) return Status::InvalidParameter;
      ++pos;  // LZW minimum code size
      if (!skip_sub_blocks(b, pos)) return Status::InvalidParameter;
      if (gif.delays.size() >= MAX_IMAGE_FRAMES) return Status::OutOfMemory;
      gif.delays.push_back(delay);
      delay = 0;
    } else {
      break;  // the trailer (0x3B), or whatever the decoder also stops at
    }
  }
  if (gif.delays.empty()) return Status::InvalidParameter;
  return Status::Ok;
}

std::vector<std::uint8_t> le_bytes(std::uint32_t v, int count) {
  std::vector<std::uint8_t> bytes;
  for (int i = 0; i < count; ++i) bytes.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  return bytes;
}

Status decode_gif(Bytes bytes, std::unique_ptr<Bitmap>& out) {
  GifStructure gif;
  if (Status s = read_gif_structure(bytes, gif); s != Status::Ok) return s;
  if (Status s = check_size(gif.width, gif.height); s != Status::Ok) return s;
  const long long frame_pixels = static_cast<long long>(gif.width) * gif.height;
  if (frame_pixels * static_cast<long long>(gif.delays.size()) > MAX_IMAGE_PIXELS) return Status::OutOfMemory;
  // gdk-pixbuf sums the frames' delays in milliseconds in an int; keep that sum far
  // from overflowing (at least 100 ms counted per frame).
  long long total_ms = 0;
  for (std::uint16_t d : gif.delays) total_ms += std::max<long long>(d * 10LL, 100);
  if (total_ms > (1LL << 30)) return Status::InvalidParameter;

  Loader loader;
  if (Status s = loader.run("gif", bytes); s != Status::Ok) return s;
  std::vector<SurfacePtr> frames;
  GdkPixbufAnimation* animation = loader.animation();
  if (gif.delays.size() == 1 || !animation || gdk_pixbuf_animation_is_static_image(animation)) {
    SurfacePtr surface;
    if (Status s = surface_from_pixbuf(loader.pixbuf(), surface); s != Status::Ok) return s;
    frames.push_back(std::move(surface));
  } else {
    // The animation shows each frame composed on the screen for its delay: stepping the
    // clock by each delay visits every frame once. Its pixbuf is reused, so each is
    // copied at once.
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    GTimeVal time{1, 0};
    GObjectPtr<GdkPixbufAnimationIter> iter(gdk_pixbuf_animation_get_iter(animation, &time));
    for (std::size_t i = 0; i < gif.delays.size(); ++i) {
      SurfacePtr surface;
      if (Status s = surface_from_pixbuf(gdk_pixbuf_animation_iter_get_pixbuf(iter.get()), surface); s != Status::Ok)
        return s;
      frames.push_back(std::move(surface));
      const int delay_ms = gdk_pixbuf_animation_iter_get_delay_time(iter.get());
      if (i + 1 == gif.delays.size() || delay_ms <= 0) break;  // no further frame
      time.tv_usec += static_cast<glong>(delay_ms) * 1000;
      time.tv_sec += time.tv_usec / G_USEC_PER_SEC;
      time.tv_usec %= G_USEC_PER_SEC;
      gdk_pixbuf_animation_iter_advance(iter.get(), &time);
    }
    G_GNUC_END_IGNORE_DEPRECATIONS
  }
  gif.delays.resize(frames.size());

  auto bitmap = std::make_unique<Bitmap>(std::move(frames), FRAME_DIMENSION_TIME, PIXEL_FORMAT_8BPP_INDEXED);
  std::vector<std::uint8_t> delays;
  for (std::uint16_t d : gif.delays) {
    const auto b = le_bytes(d, 4);
    delays.insert(delays.end(), b.begin(), b.end());
  }
  bitmap->set_property_item({PROPERTY_TAG_FRAME_DELAY, PROPERTY_TAG_TYPE_LONG, std::move(delays)});
  if (gif.loop_count)
    bitmap->set_property_item({PROPERTY_TAG_LOOP_COUNT, PROPERTY_TAG_TYPE_SHORT, le_bytes(*gif.loop_count, 2)});
  out = std::move(bitmap);
  return Status::Ok;
}

struct IconImage {
  int bits_per_pixel = 0;
  SurfacePtr surface;
};

constexpr std::size_t ICON_DIR_SIZE = 6;
constexpr std::size_t ICON_ENTRY_SIZE = 16;

// One entry of an icon: a PNG, or a DIB (a BITMAPINFOHEADER whose height counts the
// colour rows and the mask rows, then the colours and the mask). A DIB is decoded as an
// icon holding only that entry.
Status decode_icon_entry(Bytes entry, Bytes data, PixelBudget& budget, IconImage& image) {
  if (is_png(data)) {
    const std::optional<PngHeader> header = read_png_header(data);
    if (!header || !png_is_complete(data)) return Status::InvalidParameter;
    if (Status s = budget.take(header->width, header->height); s != Status::Ok) return s;
    image.bits_per_pixel = header->bits_per_pixel();
    return decode_one("png", data, image.surface);
  }
  if (data.size() < 40 || le32(data, 0) < 40 || le32(data, 0) > data.size()) return Status::InvalidParameter;
  const auto width = static_cast<std::int32_t>(le32(data, 4));
  const auto height = static_cast<std::int32_t>(le32(data, 8)) / 2;
  if (Status s = budget.take(width, height); s != Status::Ok) return s;
  image.bits_per_pixel = le16(data, 14);

  std::vector<std::uint8_t> single(ICON_DIR_SIZE + ICON_ENTRY_SIZE);
  single[2] = 1;  // type: icon
  single[4] = 1;  // one entry
  std::copy(entry.begin(), entry.end(), single.begin() + ICON_DIR_SIZE);
  const auto size = le_bytes(static_cast<std::uint32_t>(data.size()), 4);
  const auto offset = le_bytes(static_cast<std::uint32_t>(single.size()), 4);
  std::copy(size.begin(), size.end(), single.begin() + ICON_DIR_SIZE + 8);
  std::copy(offset.begin(), offset.end(), single.begin() + ICON_DIR_SIZE + 12);
  single.insert(single.end(), data.begin(), data.end());
  return decode_one("ico", single, image.surface);
}

Status decode_ico(Bytes bytes, std::unique_ptr<Bitmap>& out) {
  if (bytes.size() < ICON_DIR_SIZE) return Status::InvalidParameter;
  const std::size_t count = le16(bytes, 4);
  if (count == 0) return Status::InvalidParameter;
  if (count > MAX_IMAGE_FRAMES) return Status::OutOfMemory;
  if (bytes.size() < ICON_DIR_SIZE + count * ICON_ENTRY_SIZE) return Status::InvalidParameter;

  PixelBudget budget;
  std::vector<IconImage> images;  // one per distinct size, in the order of the file
  for (std::size_t i = 0; i < count; ++i) {
    const Bytes entry = bytes.subspan(ICON_DIR_SIZE + i * ICON_ENTRY_SIZE, ICON_ENTRY_SIZE);
    const std::size_t size = le32(entry, 8), offset = le32(entry, 12);
    if (size == 0 || offset > bytes.size() || size > bytes.size() - offset) return Status::InvalidParameter;
    IconImage image;
    if (Status s = decode_icon_entry(entry, bytes.subspan(offset, size), budget, image); s != Status::Ok) return s;
    const int w = cairo_image_surface_get_width(image.surface.get());
    const int h = cairo_image_surface_get_height(image.surface.get());
    const auto same = std::find_if(images.begin(), images.end(), [&](const IconImage& held) {
      return cairo_image_surface_get_width(held.surface.get()) == w &&
             cairo_image_surface_get_height(held.surface.get()) == h;
    });
    if (same == images.end()) images.push_back(std::move(image));
    else if (image.bits_per_pixel > same->bits_per_pixel) *same = std::move(image);
  }

  std::vector<SurfacePtr> frames;
  std::size_t largest = 0;
  long long largest_area = 0;
  for (IconImage& image : images) {
    const long long area = static_cast<long long>(cairo_image_surface_get_width(image.surface.get())) *
                           cairo_image_surface_get_height(image.surface.get());
    if (area > largest_area) {
      largest_area = area;
      largest = frames.size();
    }
    frames.push_back(std::move(image.surface));
  }
  auto bitmap = std::make_unique<Bitmap>(std::move(frames), FRAME_DIMENSION_PAGE, PIXEL_FORMAT_32BPP_ARGB);
  bitmap->select_frame(largest);
  out = std::move(bitmap);
  return Status::Ok;
}

Status decode(Bytes bytes, std::unique_ptr<Bitmap>& out) {
  if (bytes.empty()) return Status::InvalidParameter;
  try {
    switch (format_of(bytes)) {
      case Format::Png: return decode_png(bytes, out);
      case Format::Jpeg: return decode_jpeg(bytes, out);
      case Format::Gif: return decode_gif(bytes, out);
      case Format::Bmp: return decode_bmp(bytes, out);
      case Format::Ico: return decode_ico(bytes, out);
      case Format::Unknown: break;
    }
    return Status::InvalidParameter;
  } catch (const std::bad_alloc&) {
    return Status::OutOfMemory;
  }
}

}  // namespace

Status load_image_from_memory(std::span<const std::uint8_t> bytes, std::unique_ptr<Image>& out) {
  std::unique_ptr<Bitmap> bitmap;
  if (Status s = decode(bytes, bitmap); s != Status::Ok) return s;
  out = std::move(bitmap);
  return Status::Ok;
}

Status create_bitmap_from_memory(std::span<const std::uint8_t> bytes, std::unique_ptr<Bitmap>& out) {
  return decode(bytes, out);
}

Status select_icon_size(Image& image, int wanted_pixels) {
  if (wanted_pixels < 1) return Status::InvalidParameter;
  std::optional<std::size_t> fitting, largest;
  long long fitting_area = 0, largest_area = 0;
  for (std::size_t i = 0; i < image.frame_count(); ++i) {
    cairo_surface_t* frame = image.frame_surface(i);
    const int w = cairo_image_surface_get_width(frame), h = cairo_image_surface_get_height(frame);
    const long long area = static_cast<long long>(w) * h;
    if (w >= wanted_pixels && h >= wanted_pixels && (!fitting || area < fitting_area)) {
      fitting = i;
      fitting_area = area;
    }
    if (!largest || area > largest_area) {
      largest = i;
      largest_area = area;
    }
  }
  image.select_frame(fitting ? *fitting : *largest);
  return Status::Ok;
}

}  // namespace gdip
