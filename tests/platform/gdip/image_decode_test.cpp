// Decoding pictures from bytes: every format from small pictures made here, frames and
// their delays, icon sizes, and damaged or oversized input.
#include "platform/gdip/image_decode.h"

#include "platform/gdip/image.h"
#include "platform/gdip/pixel.h"
#include "support/pictures.h"

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gtest/gtest.h>

#include <cairo.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace gdip {
namespace {

using zuvo_test::Bytes;
using zuvo_test::near_colour;
using zuvo_test::pixel_at;

void put16(Bytes& b, std::uint32_t v) {
  for (int i = 0; i < 2; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
void put32(Bytes& b, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
void set32(Bytes& b, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}
void set_be32(Bytes& b, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (24 - 8 * i));
}

std::uint32_t crc32(const std::uint8_t* data, std::size_t size) {
  std::uint32_t crc = 0xFFFFFFFF;
  for (std::size_t i = 0; i < size; ++i) {
    crc ^= data[i];
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
  }
  return ~crc;
}

// A PNG of straight ARGB pixels given row by row, through a cairo surface of the format
// (RGB24 drops the alpha).
Bytes png_bytes(cairo_format_t format, int width, int height, const std::vector<Argb>& pixels) {
  if (format == CAIRO_FORMAT_ARGB32) return zuvo_test::png_bytes(width, height, pixels);
  cairo_surface_t* s = cairo_image_surface_create(format, width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const std::uint32_t p = premultiply(pixels[static_cast<std::size_t>(y * width + x)]);
      std::memcpy(cairo_image_surface_get_data(s) + y * cairo_image_surface_get_stride(s) + x * 4, &p, 4);
    }
  cairo_surface_mark_dirty(s);
  Bytes bytes;
  EXPECT_EQ(cairo_surface_write_to_png_stream(s, zuvo_test::append_png_bytes, &bytes), CAIRO_STATUS_SUCCESS);
  cairo_surface_destroy(s);
  return bytes;
}

Bytes jpeg_bytes(int width, int height, std::uint32_t rgba) {
  GdkPixbuf* pixbuf = gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, width, height);
  gdk_pixbuf_fill(pixbuf, rgba);
  gchar* buffer = nullptr;
  gsize size = 0;
  EXPECT_TRUE(gdk_pixbuf_save_to_buffer(pixbuf, &buffer, &size, "jpeg", nullptr, "quality", "95", nullptr));
  Bytes bytes(buffer, buffer + size);
  g_free(buffer);
  g_object_unref(pixbuf);
  return bytes;
}

// A bottom-up BMP with a BITMAPINFOHEADER; pixels straight ARGB row by row from the top.
Bytes bmp_bytes(int width, int height, int bits, const std::vector<Argb>& pixels) {
  const int stride = (width * bits / 8 + 3) & ~3;
  Bytes b{'B', 'M'};
  put32(b, 54 + stride * height);
  put32(b, 0);
  put32(b, 54);
  put32(b, 40);
  put32(b, width);
  put32(b, height);
  put16(b, 1);
  put16(b, bits);
  for (int i = 0; i < 6; ++i) put32(b, 0);
  for (int y = height - 1; y >= 0; --y) {
    Bytes row;
    for (int x = 0; x < width; ++x)
      for (int i = 0; i < bits / 8; ++i) row.push_back(static_cast<std::uint8_t>(pixels[y * width + x] >> (8 * i)));
    row.resize(stride);
    b.insert(b.end(), row.begin(), row.end());
  }
  return b;
}

using zuvo_test::gif_bytes;
using zuvo_test::GIF_PALETTE;
using zuvo_test::GifImage;

// An icon's entry: a DIB of 24 or 32 bits of one colour with an all-opaque mask, or PNG bytes.
struct IconEntry {
  int width, height, bits;
  Argb colour;
  Bytes png;
};

Bytes icon_dib(const IconEntry& e) {
  Bytes d;
  put32(d, 40);
  put32(d, e.width);
  put32(d, e.height * 2);
  put16(d, 1);
  put16(d, e.bits);
  for (int i = 0; i < 6; ++i) put32(d, 0);
  const int stride = (e.width * e.bits / 8 + 3) & ~3;
  for (int y = 0; y < e.height; ++y) {
    Bytes row;
    for (int x = 0; x < e.width; ++x)
      for (int i = 0; i < e.bits / 8; ++i) row.push_back(static_cast<std::uint8_t>(e.colour >> (8 * i)));
    row.resize(stride);
    d.insert(d.end(), row.begin(), row.end());
  }
  d.resize(d.size() + static_cast<std::size_t>(((e.width + 31) / 32) * 4 * e.height), 0);
  return d;
}

Bytes ico_bytes(const std::vector<IconEntry>& entries) {
  Bytes b;
  put16(b, 0);
  put16(b, 1);
  put16(b, entries.size());
  std::vector<Bytes> data;
  std::uint32_t offset = static_cast<std::uint32_t>(6 + 16 * entries.size());
  for (const IconEntry& e : entries) {
    data.push_back(e.png.empty() ? icon_dib(e) : e.png);
    b.insert(b.end(), {std::uint8_t(e.width & 0xFF), std::uint8_t(e.height & 0xFF), 0, 0});
    put16(b, 1);
    put16(b, e.bits);
    put32(b, data.back().size());
    put32(b, offset);
    offset += data.back().size();
  }
  for (const Bytes& d : data) b.insert(b.end(), d.begin(), d.end());
  return b;
}

std::unique_ptr<Bitmap> decode(const Bytes& bytes) {
  std::unique_ptr<Bitmap> bitmap;
  EXPECT_EQ(create_bitmap_from_memory(bytes, bitmap), Status::Ok);
  return bitmap;
}



TEST(ImageDecode, PngKeepsItsAlphaAndReportsItsFormat) {
  const std::vector<Argb> pixels{0xFFFF0000, 0x80FF0000, 0x00000000, 0xFF00FF00, 0x4000FF00, 0xFF0000FF};
  struct Case {
    cairo_format_t surface_format;
    int pixel_format;
  } cases[] = {{CAIRO_FORMAT_ARGB32, PIXEL_FORMAT_32BPP_ARGB}, {CAIRO_FORMAT_RGB24, PIXEL_FORMAT_24BPP_RGB}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pixel_format);
    std::unique_ptr<Image> image;
    ASSERT_EQ(load_image_from_memory(png_bytes(c.surface_format, 3, 2, pixels), image), Status::Ok);
    const auto& bitmap = static_cast<const Bitmap&>(*image);
    EXPECT_EQ(bitmap.width(), 3);
    EXPECT_EQ(bitmap.height(), 2);
    EXPECT_EQ(bitmap.pixel_format(), c.pixel_format);
    for (int i = 0; i < 6; ++i) {
      const Argb want = c.surface_format == CAIRO_FORMAT_RGB24 ? (pixels[i] | 0xFF000000) : pixels[i];
      if (c.surface_format == CAIRO_FORMAT_RGB24 && (pixels[i] >> 24) != 0xFF) continue;  // colour lost to cairo
      EXPECT_TRUE(near_colour(pixel_at(bitmap, i % 3, i / 3), want, 2)) << "pixel " << i;
    }
  }
}

TEST(ImageDecode, JpegIsOpaqueAndCloseInColour) {
  const auto bitmap = decode(jpeg_bytes(8, 8, 0x2080C0FF));
  ASSERT_TRUE(bitmap);
  EXPECT_EQ(bitmap->pixel_format(), PIXEL_FORMAT_24BPP_RGB);
  for (auto [x, y] : {std::pair{0, 0}, std::pair{7, 7}, std::pair{3, 5}})
    EXPECT_TRUE(near_colour(pixel_at(*bitmap, x, y), 0xFF2080C0, 6)) << "jpeg";
}

TEST(ImageDecode, BmpRowsComeUpsideDownAndItsFourthByteIsIgnored) {
  // Alpha bytes of 0 and 0x80 in a 32-bit BMP are no transparency.
  const std::vector<Argb> pixels{0x00FF0000, 0x8000FF00, 0x000000FF, 0x00FFFFFF, 0x00102030, 0x00000000};
  struct Case {
    int bits, pixel_format;
  } cases[] = {{24, PIXEL_FORMAT_24BPP_RGB}, {32, PIXEL_FORMAT_32BPP_RGB}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bits);
    const auto bitmap = decode(bmp_bytes(3, 2, c.bits, pixels));
    ASSERT_TRUE(bitmap);
    EXPECT_EQ(bitmap->pixel_format(), c.pixel_format);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(pixel_at(*bitmap, i % 3, i / 3), pixels[i] | 0xFF000000) << i;
  }
}

// A BITMAPV4HEADER with BI_BITFIELDS and an alpha mask: the one kind of BMP with alpha.
TEST(ImageDecode, BmpWithAnAlphaMaskKeepsItsAlpha) {
  Bytes b{'B', 'M'};
  put32(b, 14 + 108 + 4);
  put32(b, 0);
  put32(b, 14 + 108);
  for (std::uint32_t v : {108u, 1u, 1u}) put32(b, v);
  put16(b, 1);
  put16(b, 32);
  for (std::uint32_t v : {3u, 4u, 2835u, 2835u, 0u, 0u, 0x00FF0000u, 0x0000FF00u, 0x000000FFu, 0xFF000000u,
                          0x73524742u})
    put32(b, v);
  for (int i = 0; i < 12; ++i) put32(b, 0);
  put32(b, 0x40112233);
  const auto bitmap = decode(b);
  ASSERT_TRUE(bitmap);
  EXPECT_EQ(bitmap->pixel_format(), PIXEL_FORMAT_32BPP_ARGB);
  EXPECT_TRUE(near_colour(pixel_at(*bitmap, 0, 0), 0x40112233, 2)) << "bmp alpha";
}

class GifDecode : public ::testing::Test {
 protected:
  // Frame 1 fills the 2 x 2 screen, its top-right pixel transparent; frame 2 paints only
  // the bottom-right pixel over it; frame 3 fills the screen again.
  static Bytes animation(std::optional<std::uint16_t> loop = 0) {
    return gif_bytes(2, 2,
                     {{0, 0, 2, 2, {0, 3, 1, 2}, 10, 3},
                      {1, 1, 1, 1, {3}, 20},
                      {0, 0, 2, 2, {2, 2, 0, 0}, 30}},
                     loop);
  }
};

TEST_F(GifDecode, GivesEveryFrameComposedWithItsDelay) {
  std::unique_ptr<Image> image;
  ASSERT_EQ(load_image_from_memory(animation(), image), Status::Ok);
  auto& bitmap = static_cast<Bitmap&>(*image);
  EXPECT_EQ(bitmap.pixel_format(), PIXEL_FORMAT_8BPP_INDEXED);

  std::vector<Guid> dimensions;
  ASSERT_EQ(image_get_frame_dimensions_list(bitmap, dimensions), Status::Ok);
  EXPECT_EQ(dimensions, std::vector<Guid>{FRAME_DIMENSION_TIME});
  unsigned count = 0;
  ASSERT_EQ(image_get_frame_count(bitmap, FRAME_DIMENSION_TIME, count), Status::Ok);
  EXPECT_EQ(count, 3u);

  const Argb R = GIF_PALETTE[0], G = GIF_PALETTE[1], B = GIF_PALETTE[2], W = GIF_PALETTE[3];
  const std::vector<std::vector<Argb>> frames{{R, 0, G, B}, {R, 0, G, W}, {B, B, R, R}};
  for (unsigned f = 0; f < 3; ++f) {
    ASSERT_EQ(image_select_active_frame(bitmap, FRAME_DIMENSION_TIME, f), Status::Ok);
    for (int i = 0; i < 4; ++i)
      EXPECT_EQ(pixel_at(bitmap, i % 2, i / 2), frames[f][i]) << "frame " << f << " pixel " << i;
  }

  PropertyItem delays;
  ASSERT_EQ(get_property_item(bitmap, PROPERTY_TAG_FRAME_DELAY, delays), Status::Ok);
  EXPECT_EQ(delays.type, PROPERTY_TAG_TYPE_LONG);
  EXPECT_EQ(delays.value, (Bytes{10, 0, 0, 0, 20, 0, 0, 0, 30, 0, 0, 0}));
  PropertyItem loop;
  ASSERT_EQ(get_property_item(bitmap, PROPERTY_TAG_LOOP_COUNT, loop), Status::Ok);
  EXPECT_EQ(loop.type, PROPERTY_TAG_TYPE_SHORT);
  EXPECT_EQ(loop.value, (Bytes{0, 0}));
}

TEST_F(GifDecode, KeepsZeroDelaysAndHasNoLoopCountWithoutTheExtension) {
  const Bytes bytes = gif_bytes(1, 1, {{0, 0, 1, 1, {0}, 0}, {0, 0, 1, 1, {1}, 0}}, std::nullopt);
  const auto bitmap = decode(bytes);
  ASSERT_TRUE(bitmap);
  EXPECT_EQ(bitmap->frame_count(), 2u);
  PropertyItem delays;
  ASSERT_EQ(get_property_item(*bitmap, PROPERTY_TAG_FRAME_DELAY, delays), Status::Ok);
  EXPECT_EQ(delays.value, Bytes(8, 0));
  unsigned size = 0;
  EXPECT_EQ(get_property_item_size(*bitmap, PROPERTY_TAG_LOOP_COUNT, size), Status::PropertyNotFound);
  ASSERT_EQ(image_select_active_frame(*bitmap, FRAME_DIMENSION_TIME, 1), Status::Ok);
  EXPECT_EQ(pixel_at(*bitmap, 0, 0), GIF_PALETTE[1]);
}

TEST_F(GifDecode, FramesAreSelectedOnlyAlongTheirDimension) {
  const auto bitmap = decode(animation());
  ASSERT_TRUE(bitmap);
  unsigned count = 7;
  EXPECT_EQ(image_get_frame_count(*bitmap, FRAME_DIMENSION_PAGE, count), Status::InvalidParameter);
  EXPECT_EQ(count, 0u);
  EXPECT_EQ(image_select_active_frame(*bitmap, FRAME_DIMENSION_PAGE, 1), Status::InvalidParameter);
  EXPECT_EQ(image_select_active_frame(*bitmap, FRAME_DIMENSION_TIME, 3), Status::InvalidParameter);
  EXPECT_EQ(bitmap->active_frame(), 0u);
}

// A copy owns every frame, the active one and the properties.
TEST_F(GifDecode, CloneAndConversionKeepTheFrames) {
  auto bitmap = decode(animation());
  ASSERT_TRUE(bitmap);
  ASSERT_EQ(image_select_active_frame(*bitmap, FRAME_DIMENSION_TIME, 2), Status::Ok);
  std::unique_ptr<Image> copy;
  ASSERT_EQ(clone_image(*bitmap, copy), Status::Ok);
  bitmap.reset();
  auto& clone = static_cast<Bitmap&>(*copy);
  EXPECT_EQ(clone.frame_count(), 3u);
  EXPECT_EQ(clone.active_frame(), 2u);
  EXPECT_EQ(pixel_at(clone, 0, 0), GIF_PALETTE[2]);
  unsigned properties = 0;
  EXPECT_EQ(get_property_count(clone, properties), Status::Ok);
  EXPECT_EQ(properties, 2u);

  ASSERT_EQ(bitmap_convert_format(clone, PIXEL_FORMAT_32BPP_ARGB), Status::Ok);
  EXPECT_EQ(clone.pixel_format(), PIXEL_FORMAT_32BPP_ARGB);
  EXPECT_EQ(clone.frame_count(), 3u);
  ASSERT_EQ(image_select_active_frame(clone, FRAME_DIMENSION_TIME, 0), Status::Ok);
  EXPECT_EQ(pixel_at(clone, 1, 0), 0u);  // still transparent
  ASSERT_EQ(bitmap_convert_format(clone, PIXEL_FORMAT_24BPP_RGB), Status::Ok);
  EXPECT_EQ(pixel_at(clone, 1, 0), 0xFF000000u);
  EXPECT_EQ(bitmap_convert_format(clone, PIXEL_FORMAT_8BPP_INDEXED), Status::InvalidParameter);
}

TEST(ImageProperties, AreReadWrittenAndRemovedById) {
  const auto bitmap = decode(png_bytes(CAIRO_FORMAT_ARGB32, 1, 1, {0xFF000000}));
  ASSERT_TRUE(bitmap);
  unsigned count = 9;
  EXPECT_EQ(get_property_count(*bitmap, count), Status::Ok);
  EXPECT_EQ(count, 0u);
  PropertyItem item;
  EXPECT_EQ(get_property_item(*bitmap, 0x0320, item), Status::PropertyNotFound);

  ASSERT_EQ(set_property_item(*bitmap, {0x0320, PROPERTY_TAG_TYPE_ASCII, {'a', 0}}), Status::Ok);
  ASSERT_EQ(set_property_item(*bitmap, {0x5100, PROPERTY_TAG_TYPE_LONG, {5, 0, 0, 0}}), Status::Ok);
  ASSERT_EQ(set_property_item(*bitmap, {0x0320, PROPERTY_TAG_TYPE_ASCII, {'b', 'c', 0}}), Status::Ok);
  std::vector<std::uint32_t> ids;
  ASSERT_EQ(get_property_id_list(*bitmap, ids), Status::Ok);
  EXPECT_EQ(ids, (std::vector<std::uint32_t>{0x0320, 0x5100}));
  unsigned size = 0;
  ASSERT_EQ(get_property_item_size(*bitmap, 0x0320, size), Status::Ok);
  EXPECT_EQ(size, 3u);
  ASSERT_EQ(get_property_item(*bitmap, 0x0320, item), Status::Ok);
  EXPECT_EQ(item, (PropertyItem{0x0320, PROPERTY_TAG_TYPE_ASCII, {'b', 'c', 0}}));

  EXPECT_EQ(remove_property_item(*bitmap, 0x0320), Status::Ok);
  EXPECT_EQ(remove_property_item(*bitmap, 0x0320), Status::PropertyNotFound);
  ASSERT_EQ(get_property_id_list(*bitmap, ids), Status::Ok);
  EXPECT_EQ(ids, std::vector<std::uint32_t>{0x5100});
}

class IconDecode : public ::testing::Test {
 protected:
  // A 24 x 24 PNG, a 16 x 16 of 24 bits that the 32-bit one of the same size outranks,
  // then 32-bit sizes 16, 32 and 48.
  static Bytes icon() {
    return ico_bytes({{24, 24, 32, 0, png_bytes(CAIRO_FORMAT_ARGB32, 24, 24, std::vector<Argb>(576, 0x80FFFFFF))},
                      {16, 16, 24, 0xFF101010, {}},
                      {16, 16, 32, 0xFFFF0000, {}},
                      {32, 32, 32, 0x8000FF00, {}},
                      {48, 48, 32, 0xFF0000FF, {}}});
  }
  static std::pair<int, int> size_of(const Image& image) { return {image.width(), image.height()}; }
};

TEST_F(IconDecode, GivesEverySizeAsAPageAndShowsTheLargest) {
  const auto bitmap = decode(icon());
  ASSERT_TRUE(bitmap);
  EXPECT_EQ(bitmap->pixel_format(), PIXEL_FORMAT_32BPP_ARGB);
  unsigned count = 0;
  ASSERT_EQ(image_get_frame_count(*bitmap, FRAME_DIMENSION_PAGE, count), Status::Ok);
  ASSERT_EQ(count, 4u);
  EXPECT_EQ(size_of(*bitmap), std::pair(48, 48));
  EXPECT_EQ(pixel_at(*bitmap, 47, 47), 0xFF0000FFu);

  const struct {
    int size;
    Argb colour;
  } frames[] = {{24, 0x80FFFFFF}, {16, 0xFFFF0000}, {32, 0x8000FF00}, {48, 0xFF0000FF}};
  for (unsigned f = 0; f < 4; ++f) {
    ASSERT_EQ(image_select_active_frame(*bitmap, FRAME_DIMENSION_PAGE, f), Status::Ok);
    EXPECT_EQ(size_of(*bitmap), std::pair(frames[f].size, frames[f].size)) << f;
    EXPECT_TRUE(near_colour(pixel_at(*bitmap, 0, frames[f].size - 1), frames[f].colour, 1)) << "frame " << f;
  }
}

TEST_F(IconDecode, ChoosesTheSmallestSizeThatFitsElseTheLargest) {
  const auto bitmap = decode(icon());
  ASSERT_TRUE(bitmap);
  const struct {
    int wanted, size;
  } cases[] = {{1, 16}, {16, 16}, {17, 24}, {30, 32}, {33, 48}, {48, 48}, {256, 48}};
  for (const auto& c : cases) {
    ASSERT_EQ(select_icon_size(*bitmap, c.wanted), Status::Ok);
    EXPECT_EQ(bitmap->width(), c.size) << "wanted " << c.wanted;
  }
  EXPECT_EQ(select_icon_size(*bitmap, 0), Status::InvalidParameter);
}

TEST_F(IconDecode, CopiesTheActiveSizeIntoAGdiBitmap) {
  auto bitmap = decode(icon());
  ASSERT_TRUE(bitmap);
  ASSERT_EQ(select_icon_size(*bitmap, 32), Status::Ok);
  const auto gdi_bitmap = image_to_gdi_bitmap(*bitmap);
  ASSERT_TRUE(gdi_bitmap);
  EXPECT_EQ(gdi_bitmap->width(), 32);
  EXPECT_EQ(gdi_bitmap->height(), 32);
  EXPECT_EQ(gdi_bitmap->pixel(31, 31), premultiply(0x8000FF00));
}

// Every prefix of each picture either fails or, when only a trailer is missing, gives
// the whole picture; the first half never decodes. A PNG or BMP that lost any of its
// tail never decodes. Nothing may crash.
TEST(ImageDecodeDamage, TruncatedPicturesFailCleanly) {
  const std::vector<Argb> pixels(16, 0xFF336699);
  const struct {
    const char* name;
    Bytes bytes;
    bool only_whole = false;
  } pictures[] = {
      {"png", png_bytes(CAIRO_FORMAT_ARGB32, 4, 4, pixels), true},
      {"jpeg", jpeg_bytes(4, 4, 0x336699FF)},
      {"bmp", bmp_bytes(4, 4, 24, pixels), true},
      {"bmp 32", bmp_bytes(3, 5, 32, std::vector<Argb>(15, 0xFF336699)), true},
      {"gif", gif_bytes(2, 2, {{0, 0, 2, 2, {0, 1, 2, 3}, 10}, {0, 0, 2, 2, {3, 2, 1, 0}, 10}}, 0)},
      {"ico", ico_bytes({{16, 16, 32, 0xFF00FF00, {}}, {32, 32, 32, 0xFF0000FF, {}}})},
  };
  for (const auto& p : pictures) {
    const auto whole = decode(p.bytes);
    ASSERT_TRUE(whole) << p.name;
    for (std::size_t cut = 0; cut < p.bytes.size(); ++cut) {
      std::unique_ptr<Bitmap> bitmap;
      const Status s = create_bitmap_from_memory(std::span(p.bytes.data(), cut), bitmap);
      if (s == Status::Ok) {
        ASSERT_TRUE(bitmap);
        EXPECT_FALSE(p.only_whole) << p.name << " cut at " << cut << " of " << p.bytes.size();
        EXPECT_GT(cut, p.bytes.size() / 2) << p.name;
        EXPECT_EQ(bitmap->width(), whole->width()) << p.name << " cut at " << cut;
        EXPECT_EQ(bitmap->frame_count(), whole->frame_count()) << p.name << " cut at " << cut;
      } else {
        EXPECT_EQ(s, Status::InvalidParameter) << p.name << " cut at " << cut;
        EXPECT_FALSE(bitmap);
      }
    }
  }
}

// Frames the logical screen does not wholly hold, or without pixels, are refused before
// the decoder steps the animation (one starting right of the screen, restored to the
// background, used to crash it).
TEST(ImageDecodeDamage, GifFramesOffTheScreenAreRefused) {
  const GifImage first{0, 0, 3, 2, {0, 1, 2, 3, 0, 1}, 10};
  const struct {
    const char* name;
    GifImage frame;
  } cases[] = {
      {"left of the frame beyond the screen, restored to background", {4, 0, 1, 1, {1}, 10, -1, 2}},
      {"left at the screen's edge", {3, 0, 1, 1, {1}, 10, -1, 2}},
      {"top beyond the screen, restored to previous", {0, 5, 1, 1, {1}, 10, -1, 3}},
      {"reaching past the right edge", {2, 0, 2, 1, {1, 2}, 10, -1, 2}},
      {"reaching past the bottom edge", {0, 1, 1, 2, {1, 2}, 10}},
      {"zero width", {0, 0, 0, 1, {}, 10, -1, 2}},
      {"zero height", {1, 1, 1, 0, {}, 10}},
  };
  for (const auto& c : cases) {
    for (const bool first_position : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (first_position ? " (first frame)" : " (second frame)"));
      const std::vector<GifImage> frames =
          first_position ? std::vector<GifImage>{c.frame, first} : std::vector<GifImage>{first, c.frame, first};
      std::unique_ptr<Image> image;
      EXPECT_EQ(load_image_from_memory(gif_bytes(3, 2, frames, 0), image), Status::InvalidParameter);
      EXPECT_FALSE(image);
    }
  }
  // A frame in the bottom-right corner fits exactly.
  const auto bitmap = decode(gif_bytes(3, 2, {first, {2, 1, 1, 1, {3}, 10, -1, 2}}, 0));
  ASSERT_TRUE(bitmap);
  EXPECT_EQ(bitmap->frame_count(), 2u);
}

TEST(ImageDecodeDamage, GarbageAndUnknownFormatsAreRefused) {
  const Bytes junk(64, 0xA5);
  const Bytes cases[] = {
      {},
      junk,
      {'G', 'I', 'F', '8', '9', 'a', 0xA5, 0xA5, 0xA5, 0xA5, 0xA5, 0xA5, 0xA5, 0xA5, 0xA5},
      {'B', 'M', 0xA5, 0xA5, 0xA5, 0xA5, 0xA5, 0xA5, 0xA5, 0xA5, 0xA5, 0xA5, 0xA5, 0xA5, 0xA5, 0xA5},
      {0xFF, 0xD8, 0xFF, 0xA5, 0xA5, 0xA5, 0xA5, 0xA5, 0xA5, 0xA5, 0xA5, 0xA5, 0xA5, 0xA5, 0xA5},
      {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0xA5, 0xA5, 0xA5, 0xA5, 0xA5, 0xA5, 0xA5, 0xA5},
      {0, 0, 1, 0, 1, 0, 16, 16, 0, 0, 1, 0, 32, 0, 0xFF, 0xFF, 0xFF, 0xFF, 22, 0, 0, 0},  // size past the end
      {0, 0, 1, 0, 0, 0},                                                                 // no entries
      {'I', 'I', '*', 0, 8, 0, 0, 0},                                                     // TIFF: not decoded
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    std::unique_ptr<Image> image;
    EXPECT_EQ(load_image_from_memory(cases[i], image), Status::InvalidParameter) << i;
    EXPECT_FALSE(image);
  }
}

// Declared sizes over the limits are refused before any pixel is allocated.
TEST(ImageDecodeDamage, HugeDeclaredSizesAreRefused) {
  auto png_of_size = [](std::uint32_t width, std::uint32_t height) {
    Bytes b = png_bytes(CAIRO_FORMAT_ARGB32, 1, 1, {0xFF000000});
    set_be32(b, 16, width);
    set_be32(b, 20, height);
    set_be32(b, 29, crc32(&b[12], 17));
    return b;
  };
  Bytes jpeg = jpeg_bytes(4, 4, 0xFFFFFFFF);
  for (std::size_t i = 2; i + 8 < jpeg.size(); ++i) {
    if (jpeg[i] == 0xFF && (jpeg[i + 1] == 0xC0 || jpeg[i + 1] == 0xC2)) {
      jpeg[i + 5] = 20000 >> 8, jpeg[i + 6] = 20000 & 0xFF, jpeg[i + 7] = 20000 >> 8, jpeg[i + 8] = 20000 & 0xFF;
      break;
    }
  }
  Bytes bmp = bmp_bytes(1, 1, 24, {0xFF000000});
  set32(bmp, 18, 100000);
  set32(bmp, 22, 100000);
  Bytes ico = ico_bytes({{16, 16, 32, 0xFF000000, {}}});
  set32(ico, 22 + 4, 100000);
  const Bytes gif_screen = gif_bytes(65535, 65535, {{0, 0, 1, 1, {0}, 0}}, std::nullopt);
  // Each frame fits, their sum does not.
  const Bytes gif_frames = gif_bytes(8192, 8192, {{0, 0, 1, 1, {0}, 0}, {0, 0, 1, 1, {1}, 0}}, std::nullopt);

  const struct {
    const char* name;
    Bytes bytes;
  } cases[] = {{"png side", png_of_size(100000, 1)},
               {"png pixels", png_of_size(16384, 16384)},
               {"jpeg", jpeg},
               {"bmp", bmp},
               {"ico entry", ico},
               {"gif screen", gif_screen},
               {"gif frames", gif_frames}};
  for (const auto& c : cases) {
    std::unique_ptr<Image> image;
    EXPECT_EQ(load_image_from_memory(c.bytes, image), Status::OutOfMemory) << c.name;
    EXPECT_FALSE(image);
  }
}

}  // namespace
}  // namespace gdip
