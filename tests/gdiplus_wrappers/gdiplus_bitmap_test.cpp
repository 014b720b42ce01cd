// The image and bitmap wrappers: encoding and decoding round trips, encoder parameters,
// GIF frames and property items, locked bits, rotation and the source stream.
#include "gdiplus_wrappers/gdiplus_bitmap.h"

#include "gdiplus_wrappers/gdiplus_blur.h"
#include "gdiplus_wrappers/shared_routines.h"
#include "support/pictures.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace gdiplus {
namespace {

using zuvo_test::Bytes;

constexpr const char* PNG_FORMAT = "{B96B3CAF-0728-11D3-9D7B-0000F81EF32E}";
constexpr const char* BMP_FORMAT = "{B96B3CAB-0728-11D3-9D7B-0000F81EF32E}";
constexpr const char* GIF_FORMAT = "{B96B3CB0-0728-11D3-9D7B-0000F81EF32E}";
constexpr const char* MEMORY_FORMAT = "{B96B3CAA-0728-11D3-9D7B-0000F81EF32E}";
constexpr const char* TIME_DIMENSION = "{6AEDBD6D-3FB5-418A-83A6-7F45229DC872}";

int status(gdip::Status s) { return static_cast<int>(s); }

// A bitmap of width x height in pixel_format with the straight ARGB pixels given row by row.
GdiplusBitmap bitmap_of(int width, int height, const std::vector<gdip::Argb>& pixels,
                        int pixel_format = gdip::PIXEL_FORMAT_32BPP_ARGB) {
  GdiplusBitmap b;
  EXPECT_TRUE(b.create(width, height, pixel_format));
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) EXPECT_TRUE(b.set_pixel(x, y, pixels[y * width + x]));
  return b;
}

std::vector<gdip::Argb> pixels_of(const GdiplusBitmap& b) {
  std::vector<gdip::Argb> pixels;
  for (int y = 0; y < b.get_height(); ++y)
    for (int x = 0; x < b.get_width(); ++x) pixels.push_back(b.get_pixel(x, y));
  return pixels;
}

// A GIF89a of 1 x 1 pixel frames, each with its delay (hundredths of a second), from a
// palette of red, green, blue and white.
Bytes gif_bytes(const std::vector<std::uint16_t>& delays) {
  Bytes b{'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0x81, 0, 0,
          0xFF, 0, 0, 0, 0xFF, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF};
  for (std::size_t i = 0; i < delays.size(); ++i) {
    b.insert(b.end(), {0x21, 0xF9, 4, 0, std::uint8_t(delays[i]), std::uint8_t(delays[i] >> 8), 0, 0});
    b.insert(b.end(), {0x2C, 0, 0, 0, 0, 1, 0, 1, 0, 0, 2});
    // Codes of 3 bits, first bit lowest: clear (4), the pixel's index, end (5).
    const unsigned codes = 4u | (static_cast<unsigned>(i % 4) << 3) | (5u << 6);
    b.insert(b.end(), {2, std::uint8_t(codes), std::uint8_t(codes >> 8), 0});
  }
  b.push_back(0x3B);
  return b;
}

TEST(GdiplusBitmap, NewBitmapIsTransparentArgb) {
  GdiplusBitmap b;
  ASSERT_TRUE(b.create(1, 1));
  EXPECT_EQ(b.get_pixel_format(), 0x0026200A);
  EXPECT_EQ(b.get_pixel(0, 0), 0u);
  EXPECT_EQ(b.get_raw_format(), MEMORY_FORMAT);
  EXPECT_EQ(b.get_type(), 1);
  EXPECT_EQ(b.get_flags() & 0x2, 0x2);  // has alpha
  EXPECT_FLOAT_EQ(b.get_horizontal_resolution(), 96.0f);
}

TEST(GdiplusBitmap, EncodesAndDecodesPixelsExactly) {
  const std::vector<gdip::Argb> with_alpha{0xFF123456, 0x80FF0000, 0x00000000, 0xFF00FF00, 0x40FFFFFF, 0xFF000000};
  const std::vector<gdip::Argb> opaque{0xFF123456, 0xFFFF0000, 0xFF0000FF, 0xFF00FF00, 0xFFFFFFFF, 0xFF000000};
  struct Case {
    const char* format;
    int pixel_format;
    const std::vector<gdip::Argb>& pixels;
    Bytes signature;
  };
  for (const Case& c : {
           Case{PNG_FORMAT, gdip::PIXEL_FORMAT_32BPP_ARGB, with_alpha, {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A}},
           Case{PNG_FORMAT, gdip::PIXEL_FORMAT_24BPP_RGB, opaque, {0x89, 'P', 'N', 'G'}},
           Case{BMP_FORMAT, gdip::PIXEL_FORMAT_32BPP_ARGB, with_alpha, {'B', 'M'}},
           Case{BMP_FORMAT, gdip::PIXEL_FORMAT_24BPP_RGB, opaque, {'B', 'M'}},
       }) {
    SCOPED_TRACE(std::string(c.format) + " " + std::to_string(c.pixel_format));
    const GdiplusBitmap source = bitmap_of(3, 2, c.pixels, c.pixel_format);
    const Bytes bytes = source.save_to_bytes(c.format);
    EXPECT_EQ(g_gdiplus_status, 0);
    ASSERT_GE(bytes.size(), c.signature.size());
    EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + c.signature.size()), c.signature);

    GdiplusBitmap decoded;
    ASSERT_TRUE(decoded.create_from_stream(bytes));
    EXPECT_EQ(decoded.get_width(), 3);
    EXPECT_EQ(decoded.get_height(), 2);
    EXPECT_EQ(decoded.get_pixel_format(), c.pixel_format);
    EXPECT_EQ(decoded.get_raw_format(), c.format);
    EXPECT_EQ(pixels_of(decoded), c.pixels);
    // With no format given a decoded picture is saved in its own format.
    EXPECT_FALSE(decoded.save_to_bytes().empty());
  }
}

TEST(GdiplusBitmap, SavingWithoutAnEncoderGivesNothing) {
  GdiplusBitmap b;
  ASSERT_TRUE(b.create(2, 2));
  EXPECT_TRUE(b.save_to_bytes("{12345678-0728-11D3-9D7B-0000F81EF32E}").empty());
  EXPECT_EQ(g_gdiplus_status, status(gdip::Status::UnknownImageFormat));
  EXPECT_TRUE(b.save_to_bytes().empty());  // made in memory: no encoder for its raw format
  EXPECT_EQ(g_gdiplus_status, status(gdip::Status::UnknownImageFormat));

  GdiplusBitmap empty;
  EXPECT_TRUE(empty.save_to_bytes(PNG_FORMAT).empty());
  EXPECT_EQ(g_gdiplus_status, status(gdip::Status::InvalidParameter));
}

TEST(GdiplusBitmap, EncoderIsGivenOnlyTheCountedParametersThatExist) {
  GdiplusBitmap b;
  ASSERT_TRUE(b.create(2, 2));
  const EncoderParameterEntry good{"{1D5BE4B5-FA4A-452D-9CDD-5DB35105E7EB}", 1, 4, {90, 0, 0, 0}};
  // Claims two long values but holds one byte: reading it would run past its bytes.
  const EncoderParameterEntry short_values{"{1D5BE4B5-FA4A-452D-9CDD-5DB35105E7EB}", 2, 4, {1}};
  struct Case {
    const char* name;
    EncoderParameterSet set;
    bool saved;
  };
  for (const Case& c : {
           Case{"second entry not counted", {1, {good, short_values}}, true},
           Case{"count beyond the entries", {5, {good, good}}, true},
           Case{"negative count", {-1, {short_values}}, true},
           Case{"counted entry too short", {2, {good, short_values}}, false},
           Case{"unknown value type", {1, {{"{1D5BE4B5-FA4A-452D-9CDD-5DB35105E7EB}", 1, 42, {1, 2, 3, 4}}}}, false},
       }) {
    SCOPED_TRACE(c.name);
    const Bytes bytes = b.save_to_bytes(PNG_FORMAT, &c.set);
    EXPECT_EQ(!bytes.empty(), c.saved);
    EXPECT_EQ(g_gdiplus_status, status(c.saved ? gdip::Status::Ok : gdip::Status::InvalidParameter));
  }
  EncoderParameterSet list{3, {good}};
  EXPECT_TRUE(b.get_encoder_parameter_list(PNG_FORMAT, list));
  EXPECT_EQ(list.count, 0);
  EXPECT_TRUE(list.entries.empty());
}

TEST(GdiplusBitmap, SavesToAFileAndReadsItBack) {
  const std::string path = testing::TempDir() + "gdiplus_bitmap_" + std::to_string(::getpid()) + ".png";
  const GdiplusBitmap source = bitmap_of(2, 1, {0xFF0000FF, 0x80008000});
  ASSERT_TRUE(source.save_to_file(path, PNG_FORMAT));
  GdiplusBitmap loaded;
  ASSERT_TRUE(loaded.create_from_file(path));
  EXPECT_EQ(pixels_of(loaded), pixels_of(source));
  std::remove(path.c_str());
  EXPECT_FALSE(loaded.create_from_file(path));
  EXPECT_EQ(g_gdiplus_status, status(gdip::Status::FileNotFound));
  EXPECT_EQ(loaded.get_native_handle(), nullptr);
}

TEST(GdiplusBitmap, GifFramesAndTheirDelays) {
  GdiplusBitmap gif;
  ASSERT_TRUE(gif.create_from_stream(gif_bytes({10, 25, 0})));
  EXPECT_EQ(gif.get_raw_format(), GIF_FORMAT);
  EXPECT_EQ(gif.get_frame_count(TIME_DIMENSION), 3);
  EXPECT_EQ(gif.get_frame_count("{b96b3caf-0728-11d3-9d7b-0000f81ef32e}"), 0);  // no such dimension
  std::vector<std::string> dimensions;
  ASSERT_TRUE(gif.get_frame_dimensions_list(dimensions));
  EXPECT_EQ(dimensions, std::vector<std::string>{TIME_DIMENSION});

  std::vector<int> delays;
  ASSERT_TRUE(gif.get_frame_delays(delays));
  EXPECT_EQ(delays, (std::vector<int>{10, 25, 0}));

  PropertyItemRecord item;
  ASSERT_TRUE(gif.get_property_item(PROPERTY_TAG_FRAME_DELAY, item));
  EXPECT_EQ(item.type, 4);  // longs
  EXPECT_EQ(item.length, 12);
  EXPECT_EQ(item.value.size(), 12u);

  ASSERT_TRUE(gif.select_active_frame(TIME_DIMENSION, 1));
  EXPECT_EQ(gif.get_pixel(0, 0), 0xFF00FF00u);
  EXPECT_FALSE(gif.select_active_frame(TIME_DIMENSION, 3));
  EXPECT_FALSE(gif.select_active_frame(TIME_DIMENSION, -1));
}

TEST(GdiplusBitmap, PropertyItemsAreBoundedByTheirBytes) {
  GdiplusBitmap b;
  ASSERT_TRUE(b.create(1, 1));
  const PropertyItemRecord untouched{0x1234, 3, 2, {'a', 'b', 'c'}};
  PropertyItemRecord item = untouched;
  EXPECT_FALSE(b.get_property_item(0x5100, item));
  EXPECT_EQ(g_gdiplus_status, status(gdip::Status::PropertyNotFound));
  EXPECT_EQ(item, untouched);
  std::vector<int> delays{7};
  EXPECT_FALSE(b.get_frame_delays(delays));
  EXPECT_EQ(delays, std::vector<int>{7});

  // A length beyond the value's bytes is refused and nothing is set.
  PropertyItemRecord too_long{0x0320, 40, 2, {'t', 'i', 't', 'l', 'e'}};
  EXPECT_FALSE(b.set_property_item(too_long));
  EXPECT_EQ(g_gdiplus_status, status(gdip::Status::InvalidParameter));
  std::vector<std::uint32_t> ids{99};
  EXPECT_EQ(b.get_property_id_list(ids), 0);
  EXPECT_TRUE(ids.empty());

  // A shorter length sets that many bytes.
  PropertyItemRecord title{0x0320, 3, 2, {'t', 'i', 't', 'l', 'e'}};
  ASSERT_TRUE(b.set_property_item(title));
  ASSERT_TRUE(b.get_property_item(0x0320, item));
  EXPECT_EQ(item, (PropertyItemRecord{0x0320, 3, 2, {'t', 'i', 't'}}));
  EXPECT_EQ(b.get_property_id_list(ids), 1);
  EXPECT_EQ(ids, std::vector<std::uint32_t>{0x0320});
  EXPECT_TRUE(b.remove_property_item(0x0320));
  EXPECT_FALSE(b.remove_property_item(0x0320));
}

TEST(GdiplusBitmap, LockedBitsReadInTheFormatAsked) {
  // Pixel (1, 0) is half-transparent red.
  GdiplusBitmap b = bitmap_of(2, 2, {0xFF000000, 0x80FF0000, 0xFF0000FF, 0xFFFFFFFF});
  struct Case {
    int pixel_format;
    Bytes pixel;  // the bytes of pixel (1, 0)
  };
  for (const Case& c : {
           Case{gdip::PIXEL_FORMAT_32BPP_ARGB, {0x00, 0x00, 0xFF, 0x80}},
           Case{gdip::PIXEL_FORMAT_32BPP_PARGB, {0x00, 0x00, 0x80, 0x80}},
           Case{gdip::PIXEL_FORMAT_32BPP_RGB, {0x00, 0x00, 0xFF, 0xFF}},
           Case{gdip::PIXEL_FORMAT_24BPP_RGB, {0x00, 0x00, 0xFF}},
       }) {
    SCOPED_TRACE(c.pixel_format);
    BitmapDataRecord data;
    ASSERT_TRUE(b.lock_bits({1, 0, 1, 2}, gdip::IMAGE_LOCK_MODE_READ, c.pixel_format, data));
    EXPECT_EQ(data.width, 1);
    EXPECT_EQ(data.height, 2);
    EXPECT_EQ(data.pixel_format, c.pixel_format);
    ASSERT_NE(data.scan0, nullptr);
    EXPECT_GE(data.stride, static_cast<int>(c.pixel.size()));
    EXPECT_EQ(Bytes(data.scan0, data.scan0 + c.pixel.size()), c.pixel);
    EXPECT_EQ(data.scan0[data.stride], 0xFF);  // pixel (1, 1), white: its blue byte
    ASSERT_TRUE(b.unlock_bits(data));
  }
}

TEST(GdiplusBitmap, LockedBitsWrittenBackOnUnlock) {
  GdiplusBitmap b = bitmap_of(2, 1, {0xFF000000, 0xFF000000});
  BitmapDataRecord data;
  ASSERT_TRUE(b.lock_bits({0, 0, 2, 1}, gdip::IMAGE_LOCK_MODE_WRITE, gdip::PIXEL_FORMAT_24BPP_RGB, data));
  const Bytes written{0x30, 0x20, 0x10, 0x03, 0x02, 0x01};
  std::copy(written.begin(), written.end(), data.scan0);
  EXPECT_EQ(b.get_pixel(0, 0), 0xFF000000u);  // not before the unlock
  ASSERT_TRUE(b.unlock_bits(data));
  EXPECT_EQ(pixels_of(b), (std::vector<gdip::Argb>{0xFF102030, 0xFF010203}));

  // The caller's own buffer, rows upwards.
  std::uint8_t rows[2][8]{};
  BitmapDataRecord user{2, 1, -8, gdip::PIXEL_FORMAT_32BPP_ARGB, rows[1]};
  const unsigned flags = gdip::IMAGE_LOCK_MODE_READ | gdip::IMAGE_LOCK_MODE_WRITE | gdip::IMAGE_LOCK_MODE_USER_INPUT_BUF;
  ASSERT_TRUE(b.lock_bits({0, 0, 2, 1}, static_cast<int>(flags), gdip::PIXEL_FORMAT_32BPP_ARGB, user));
  EXPECT_EQ(Bytes(rows[1], rows[1] + 4), (Bytes{0x30, 0x20, 0x10, 0xFF}));
  rows[1][7] = 0x40;  // pixel (1, 0) becomes a quarter opaque
  ASSERT_TRUE(b.unlock_bits(user));
  EXPECT_EQ(b.get_pixel(1, 0) >> 24, 0x40u);
}

TEST(GdiplusBitmap, LockBitsRefusesWhatItCannotLend) {
  GdiplusBitmap b;
  ASSERT_TRUE(b.create(4, 4));
  BitmapDataRecord data;
  struct Case {
    const char* name;
    gdip::Rect area;
    unsigned flags;
    int pixel_format;
  };
  for (const Case& c : {
           Case{"area past the edge", {2, 2, 3, 1}, gdip::IMAGE_LOCK_MODE_READ, gdip::PIXEL_FORMAT_32BPP_ARGB},
           Case{"empty area", {0, 0, 0, 1}, gdip::IMAGE_LOCK_MODE_READ, gdip::PIXEL_FORMAT_32BPP_ARGB},
           Case{"neither read nor write", {0, 0, 1, 1}, 0, gdip::PIXEL_FORMAT_32BPP_ARGB},
           Case{"unknown flag", {0, 0, 1, 1}, 0x11, gdip::PIXEL_FORMAT_32BPP_ARGB},
           Case{"indexed format", {0, 0, 1, 1}, gdip::IMAGE_LOCK_MODE_READ, gdip::PIXEL_FORMAT_8BPP_INDEXED},
           Case{"user buffer missing", {0, 0, 1, 1}, gdip::IMAGE_LOCK_MODE_READ | gdip::IMAGE_LOCK_MODE_USER_INPUT_BUF,
                gdip::PIXEL_FORMAT_32BPP_ARGB},
       }) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(b.lock_bits(c.area, static_cast<int>(c.flags), c.pixel_format, data));
    EXPECT_EQ(g_gdiplus_status, status(gdip::Status::InvalidParameter));
  }
  EXPECT_FALSE(b.unlock_bits(data));
  EXPECT_EQ(g_gdiplus_status, status(gdip::Status::WrongState));
  ASSERT_TRUE(b.lock_bits({0, 0, 4, 4}, gdip::IMAGE_LOCK_MODE_READ, gdip::PIXEL_FORMAT_32BPP_ARGB, data));
  BitmapDataRecord second;
  EXPECT_FALSE(b.lock_bits({0, 0, 1, 1}, gdip::IMAGE_LOCK_MODE_READ, gdip::PIXEL_FORMAT_32BPP_ARGB, second));
  EXPECT_EQ(g_gdiplus_status, status(gdip::Status::WrongState));
  EXPECT_FALSE(b.rotate_flip(1));  // the lent pixels would no longer fit
  EXPECT_EQ(g_gdiplus_status, status(gdip::Status::WrongState));
  EXPECT_TRUE(b.unlock_bits(data));
}

TEST(GdiplusBitmap, RotatedSizeHoldsTheWholePicture) {
  struct Case {
    float width, height, angle;
    gdip::SizeF size;
  };
  for (const Case& c : {
           Case{101, 51, 0, {101, 51}},
           Case{101, 51, 90, {51, 101}},
           Case{101, 51, -180, {101, 51}},
           Case{100, 50, 45, {107, 107}},  // 150 / sqrt(2) = 106.07
           Case{100, 50, 45.7f, {std::ceil(100 * std::cos(0.79761f) + 50 * std::sin(0.79761f)),
                                 std::ceil(100 * std::sin(0.79761f) + 50 * std::cos(0.79761f))}},
       }) {
    SCOPED_TRACE(c.angle);
    EXPECT_EQ(GdiplusBitmap::rotated_size(c.width, c.height, c.angle), c.size);
  }
}

TEST(GdiplusBitmap, RotateTurnsClockwiseOntoANewCanvas) {
  const GdiplusBitmap source = bitmap_of(3, 1, {0xFFFF0000, 0xFF00FF00, 0xFF0000FF});
  GdiplusBitmap target;
  ASSERT_TRUE(source.rotate(90, target, {}, static_cast<int>(gdip::InterpolationMode::NearestNeighbor)));
  EXPECT_EQ(target.get_width(), 1);
  EXPECT_EQ(target.get_height(), 3);
  EXPECT_EQ(pixels_of(target), (std::vector<gdip::Argb>{0xFFFF0000, 0xFF00FF00, 0xFF0000FF}));

  // A given size and a background: the corners of a 45-degree turn show the background.
  ASSERT_TRUE(source.rotate(45, target, 0xFF101010, {}, gdip::SizeF{5, 5}));
  EXPECT_EQ(target.get_width(), 5);
  EXPECT_EQ(target.get_pixel(0, 0), 0xFF101010u);
  EXPECT_EQ(target.get_pixel(2, 2), 0xFF00FF00u);

  // A failing rotation leaves the target as it was.
  const gdip::Image* held = target.get_native_handle();
  EXPECT_FALSE(source.rotate(10, target, {}, {}, gdip::SizeF{0, 4}));
  EXPECT_EQ(target.get_native_handle(), held);
}

TEST(GdiplusBitmap, RotateFlipTurnsInQuarters) {
  // A B
  // C D
  const gdip::Argb A = 0xFF000001, B = 0xFF000002, C = 0xFF000003, D = 0xFF000004;
  struct Case {
    int type;
    int width;
    std::vector<gdip::Argb> pixels;
  };
  for (const Case& c : {
           Case{0, 2, {A, B, C, D}},
           Case{1, 2, {C, A, D, B}},
           Case{2, 2, {D, C, B, A}},
           Case{3, 2, {B, D, A, C}},
           Case{4, 2, {B, A, D, C}},
           Case{5, 2, {A, C, B, D}},
       }) {
    SCOPED_TRACE(c.type);
    GdiplusBitmap b = bitmap_of(2, 2, {A, B, C, D});
    ASSERT_TRUE(b.rotate_flip(c.type));
    EXPECT_EQ(pixels_of(b), c.pixels);
  }
  GdiplusBitmap wide = bitmap_of(3, 1, {A, B, C});
  ASSERT_TRUE(wide.rotate_flip(3));
  EXPECT_EQ(wide.get_width(), 1);
  EXPECT_EQ(pixels_of(wide), (std::vector<gdip::Argb>{C, B, A}));
  EXPECT_FALSE(wide.rotate_flip(8));
  EXPECT_EQ(g_gdiplus_status, status(gdip::Status::InvalidParameter));
}

TEST(GdiplusBitmap, DisposeReleasesTheSourceStreamOnce) {
  GdiplusBitmap b;
  ASSERT_TRUE(b.create_from_stream(zuvo_test::png_bytes(4, 4, {0xFF336699})));
  EXPECT_GT(b.source_stream().get_size(), 0);
  EXPECT_TRUE(b.dispose());
  EXPECT_EQ(b.source_stream().get_size(), 0);
  EXPECT_FALSE(b.dispose());

  // A failed decode keeps neither a bitmap nor the bytes.
  const Bytes damaged{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0};
  EXPECT_FALSE(b.create_from_stream(damaged));
  EXPECT_EQ(b.get_native_handle(), nullptr);
  EXPECT_EQ(b.source_stream().get_size(), 0);
  EXPECT_FALSE(b.dispose());
}

TEST(GdiplusBitmap, CopiesAreIndependent) {
  GdiplusBitmap source = bitmap_of(4, 2, std::vector<gdip::Argb>(8, 0xFF808080));
  GdiplusBitmap clone, area, thumbnail;
  ASSERT_TRUE(source.clone_image(clone));
  ASSERT_TRUE(source.clone_area({1, 0, 2, 2}, gdip::PIXEL_FORMAT_32BPP_ARGB, area));
  ASSERT_TRUE(source.get_thumbnail(2, 1, thumbnail));
  ASSERT_TRUE(source.set_pixel(1, 0, 0xFFFFFFFF));
  EXPECT_EQ(clone.get_pixel(1, 0), 0xFF808080u);
  EXPECT_EQ(area.get_pixel(0, 0), 0xFF808080u);
  EXPECT_EQ(area.get_width(), 2);
  EXPECT_EQ(thumbnail.get_dimension(), (gdip::SizeF{2, 1}));

  EXPECT_FALSE(source.clone_area({3, 0, 2, 2}, gdip::PIXEL_FORMAT_32BPP_ARGB, area));
  EXPECT_EQ(area.get_native_handle(), nullptr);  // the target receives the failed result
}

TEST(GdiplusBitmap, GdiPicturesKeepTheirPixels) {
  const GdiplusBitmap source = bitmap_of(2, 1, {0x80FF0000, 0xFF00FF00});
  const std::shared_ptr<gdi::Bitmap> icon = source.create_hicon();
  ASSERT_NE(icon, nullptr);
  GdiplusBitmap back;
  ASSERT_TRUE(back.create_from_hicon(icon.get()));
  EXPECT_EQ(pixels_of(back), pixels_of(source));

  // A GDI bitmap is the picture over the background, and comes back opaque.
  const std::shared_ptr<gdi::Bitmap> over_white = source.create_hbitmap(0xFFFFFFFF);
  ASSERT_NE(over_white, nullptr);
  ASSERT_TRUE(back.create_from_hbitmap(over_white.get()));
  EXPECT_EQ(back.get_pixel_format(), gdip::PIXEL_FORMAT_32BPP_RGB);
  EXPECT_EQ(back.get_pixel(0, 0), 0xFFFF7F7Fu);
  EXPECT_FALSE(back.create_from_hbitmap(nullptr));
  EXPECT_EQ(back.get_native_handle(), nullptr);
}

TEST(GdiplusBitmap, OperationsWithoutCounterpartAreNotImplemented) {
  GdiplusBitmap b;
  ASSERT_TRUE(b.create(1, 1));
  EXPECT_FALSE(b.save_add({}));
  EXPECT_EQ(g_gdiplus_status, status(gdip::Status::NotImplemented));
  EXPECT_FALSE(b.create_from_gdi_dib(nullptr, nullptr));
  EXPECT_EQ(g_gdiplus_status, status(gdip::Status::NotImplemented));
  EXPECT_EQ(b.get_native_handle(), nullptr);
  EXPECT_FALSE(b.create_from_resource(nullptr, "picture"));
  EXPECT_EQ(g_gdiplus_status, status(gdip::Status::NotImplemented));
}

TEST(GdiplusBitmap, ResolutionAndPaletteAreKept) {
  GdiplusBitmap b;
  ASSERT_TRUE(b.create(2, 1));
  ASSERT_TRUE(b.set_resolution(72, 144));
  EXPECT_FLOAT_EQ(b.get_horizontal_resolution(), 72);
  EXPECT_FLOAT_EQ(b.get_vertical_resolution(), 144);
  EXPECT_FALSE(b.set_resolution(0, 72));
  EXPECT_FALSE(b.set_resolution(NAN, 72));

  ASSERT_TRUE(b.set_palette({1, 5, {0xFF000000, 0xFFFFFFFF}}));  // count cut to the colours given
  PaletteRecord palette;
  ASSERT_TRUE(b.get_palette(palette));
  EXPECT_EQ(palette, (PaletteRecord{1, 2, {0xFF000000, 0xFFFFFFFF}}));
  EXPECT_FALSE(b.set_palette({0, 257, std::vector<std::uint32_t>(257)}));

  GdiplusBitmap rotated;
  ASSERT_TRUE(b.rotate(90, rotated));
  EXPECT_FLOAT_EQ(rotated.get_horizontal_resolution(), 72);
}

TEST(GdiplusBitmap, ApplyEffectBlursTheRegion) {
  GdiplusBitmap b = bitmap_of(5, 1, {0, 0, 0xFFFFFFFF, 0, 0});
  GdiplusBlur blur;
  ASSERT_TRUE(blur.create());
  ASSERT_TRUE(blur.set_parameters({2, false}));
  ASSERT_TRUE(b.apply_effect(blur, gdip::Rect{0, 0, 5, 1}));
  EXPECT_LT(b.get_pixel(2, 0) >> 24, 0xFFu);
  EXPECT_GT(b.get_pixel(1, 0) >> 24, 0u);
  EXPECT_EQ(blur.aux_data_size(), 0);

  GdiplusBlur empty;
  EXPECT_FALSE(b.apply_effect(empty));
  EXPECT_EQ(g_gdiplus_status, status(gdip::Status::InvalidParameter));
}

}  // namespace
}  // namespace gdiplus
