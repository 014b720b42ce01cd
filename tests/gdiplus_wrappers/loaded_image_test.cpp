// Loaded images: decoding bytes and files, their sizes, and the empty state.
#include "gdiplus_wrappers/loaded_image.h"

#include "gdiplus_wrappers/gdiplus_object.h"
#include "support/pictures.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>

namespace gdiplus {
namespace {

using zuvo_test::Bytes;

void expect_empty(const LoadedImage& image) {
  EXPECT_EQ(image.handle(), nullptr);
  EXPECT_EQ(image.width(), 0);
  EXPECT_EQ(image.height(), 0);
}

TEST(LoadedImage, NewObjectIsEmpty) {
  LoadedImage image;
  expect_empty(image);
  image.dispose();
  image.dispose();
  expect_empty(image);
}

TEST(LoadedImage, LoadsPngBytesAndKeepsNoHoldOnThem) {
  Bytes bytes = zuvo_test::png_bytes(7, 3, {0x80FF0000});
  LoadedImage image;
  ASSERT_TRUE(image.load_from_bytes(bytes));
  bytes.assign(bytes.size(), 0);
  bytes.clear();
  bytes.shrink_to_fit();
  EXPECT_EQ(image.width(), 7);
  EXPECT_EQ(image.height(), 3);
  ASSERT_NE(image.handle(), nullptr);
  auto* bitmap = dynamic_cast<gdip::Bitmap*>(image.handle());
  ASSERT_NE(bitmap, nullptr);
  gdip::Argb colour = 0;
  ASSERT_EQ(gdip::bitmap_get_pixel(*bitmap, 6, 2, colour), gdip::Status::Ok);
  EXPECT_EQ(colour, 0x80FF0000u);
}

TEST(LoadedImage, FailedLoadLeavesItEmptyAndTheStatusAlone) {
  LoadedImage image;
  ASSERT_TRUE(image.load_from_bytes(zuvo_test::png_bytes(4, 4, {0xFF000000})));
  record_status(gdip::Status::Aborted);
  for (const Bytes& bad : {Bytes{}, Bytes{'n', 'o', 't', ' ', 'p', 'n', 'g'}}) {
    EXPECT_FALSE(image.load_from_bytes(bad));
    expect_empty(image);
  }
  EXPECT_EQ(g_gdiplus_status, static_cast<int>(gdip::Status::Aborted));
}

TEST(LoadedImage, LoadsFromAFile) {
  const std::string path = testing::TempDir() + "loaded_image_" + std::to_string(::getpid()) + ".png";
  const Bytes bytes = zuvo_test::png_bytes(2, 5, {0xFF00FF00});
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  LoadedImage image;
  EXPECT_TRUE(image.load_from_file(path));
  EXPECT_EQ(image.width(), 2);
  EXPECT_EQ(image.height(), 5);
  std::remove(path.c_str());
  EXPECT_FALSE(image.load_from_file(path));
  expect_empty(image);
}

TEST(LoadedImage, MovingHandsThePictureOver) {
  LoadedImage a;
  ASSERT_TRUE(a.load_from_bytes(zuvo_test::png_bytes(3, 2, {0xFF000000})));
  LoadedImage b(std::move(a));
  EXPECT_EQ(b.width(), 3);
  EXPECT_NE(b.handle(), nullptr);
  expect_empty(a);  // NOLINT(bugprone-use-after-move): a moved-from image is empty
}

TEST(LoadedImage, TakesOverADrawnPictureAsItIs) {
  std::unique_ptr<gdip::Bitmap> drawn;
  ASSERT_EQ(gdip::create_bitmap_from_scan0(6, 4, 0, gdip::PIXEL_FORMAT_32BPP_ARGB, nullptr, drawn), gdip::Status::Ok);
  ASSERT_EQ(gdip::bitmap_set_pixel(*drawn, 5, 3, 0x40102030), gdip::Status::Ok);
  const gdip::Bitmap* picture = drawn.get();
  LoadedImage image;
  ASSERT_TRUE(image.load_from_bytes(zuvo_test::png_bytes(2, 2, {0xFF000000})));
  ASSERT_TRUE(image.take_over(std::move(drawn)));
  EXPECT_EQ(image.handle(), picture);  // the very picture, not a copy
  EXPECT_EQ(image.width(), 6);
  EXPECT_EQ(image.height(), 4);
  gdip::Argb colour = 0;
  ASSERT_EQ(gdip::bitmap_get_pixel(*picture, 5, 3, colour), gdip::Status::Ok);
  EXPECT_EQ(colour >> 24, 0x40u);

  EXPECT_FALSE(image.take_over(nullptr));
  expect_empty(image);
}

}  // namespace
}  // namespace gdiplus
