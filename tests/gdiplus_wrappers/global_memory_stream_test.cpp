// The memory stream and its wrapper: sizes, copies, growth by writing, and read_all
// giving exactly the bytes written.
#include "gdiplus_wrappers/global_memory_stream.h"

#include "gdiplus_wrappers/gdiplus_bitmap.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <vector>

namespace gdiplus {
namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(GlobalMemoryStream, CreateHoldsACopyOfTheBytesGivenOrTheSizeAsked) {
  struct Case {
    const char* name;
    Bytes bytes;
    std::optional<int> size;
    Bytes held;
  };
  for (const Case& c : {
           Case{"all bytes", {1, 2, 3}, {}, {1, 2, 3}},
           Case{"first two", {1, 2, 3, 4, 5}, 2, {1, 2}},
           Case{"size beyond the bytes is cut", {1, 2, 3, 4, 5}, 10, {1, 2, 3, 4, 5}},
           Case{"negative size", {1, 2, 3}, -4, {}},
           Case{"no bytes", {}, {}, {}},
       }) {
    SCOPED_TRACE(c.name);
    Bytes bytes = c.bytes;
    GlobalMemoryStream stream;
    ASSERT_NE(stream.create(bytes, c.size), nullptr);
    bytes.assign(bytes.size(), 0xEE);  // the stream holds its own copy
    EXPECT_EQ(stream.get_size(), static_cast<int>(c.held.size()));
    EXPECT_EQ(stream.read_all(), c.held);
    EXPECT_EQ(Bytes(stream.get_hglobal().begin(), stream.get_hglobal().end()), c.held);
  }
}

TEST(GlobalMemoryStream, ReadAllIsTheWrittenBytesWhateverThePosition) {
  GlobalMemoryStream stream;
  gdip::MemoryStream* s = stream.create({});
  ASSERT_NE(s, nullptr);
  const Bytes first{1, 2, 3, 4, 5, 6, 7};
  ASSERT_EQ(s->write(first), gdip::Status::Ok);
  ASSERT_EQ(s->seek(2, gdip::SeekOrigin::Begin), gdip::Status::Ok);
  const Bytes over{9, 9};
  ASSERT_EQ(s->write(over), gdip::Status::Ok);
  EXPECT_EQ(stream.get_size(), 7);
  EXPECT_EQ(stream.read_all(), (Bytes{1, 2, 9, 9, 5, 6, 7}));
}

TEST(GlobalMemoryStream, ReadAllAfterAnEncoderIsExactlyTheFile) {
  GdiplusBitmap bitmap;
  ASSERT_TRUE(bitmap.create(5, 3));
  GlobalMemoryStream stream;
  stream.create({});
  ASSERT_EQ(gdip::save_image_to_stream(*bitmap.get_native_handle(), *stream.get_stream(), gdip::PNG_ENCODER_CLSID,
                                       nullptr),
            gdip::Status::Ok);
  const Bytes file = stream.read_all();
  ASSERT_GE(file.size(), 12u);
  // The file ends with the IEND chunk: no padding after it.
  EXPECT_EQ(Bytes(file.end() - 8, file.end()), (Bytes{'I', 'E', 'N', 'D', 0xAE, 0x42, 0x60, 0x82}));
  EXPECT_EQ(stream.get_size(), static_cast<int>(file.size()));
}

TEST(GlobalMemoryStream, ReleaseCreateAgainAndAttach) {
  GlobalMemoryStream stream;
  EXPECT_TRUE(stream.read_all().empty());
  EXPECT_EQ(stream.get_size(), 0);
  stream.release();  // nothing held: nothing happens

  const Bytes a{1, 2}, b{3, 4, 5};
  stream.create(a);
  stream.create(b);
  EXPECT_EQ(stream.read_all(), b);
  stream.release();
  stream.release();
  EXPECT_EQ(stream.get_stream(), nullptr);
  EXPECT_EQ(stream.get_size(), 0);

  EXPECT_TRUE(stream.attach(std::make_unique<gdip::MemoryStream>(Bytes{7, 8})));
  EXPECT_EQ(stream.read_all(), (Bytes{7, 8}));
  EXPECT_FALSE(stream.attach(nullptr));
  EXPECT_EQ(stream.get_size(), 0);
}

TEST(MemoryStream, ReadsSeeksAndFillsGapsWithZeros) {
  gdip::MemoryStream s(Bytes{1, 2, 3});
  std::uint8_t buffer[5]{};
  EXPECT_EQ(s.read(buffer), 3u);
  EXPECT_EQ(s.read(buffer), 0u);

  ASSERT_EQ(s.seek(2, gdip::SeekOrigin::End), gdip::Status::Ok);
  const Bytes tail{9};
  ASSERT_EQ(s.write(tail), gdip::Status::Ok);
  EXPECT_EQ(s.bytes(), (Bytes{1, 2, 3, 0, 0, 9}));

  ASSERT_EQ(s.seek(-2, gdip::SeekOrigin::Current), gdip::Status::Ok);
  EXPECT_EQ(s.position(), 4u);
  EXPECT_EQ(s.seek(-5, gdip::SeekOrigin::Current), gdip::Status::InvalidParameter);
  EXPECT_EQ(s.seek(static_cast<std::int64_t>(gdip::MemoryStream::MAX_SIZE) + 1, gdip::SeekOrigin::Begin),
            gdip::Status::InvalidParameter);
  EXPECT_EQ(s.position(), 4u);

  ASSERT_EQ(s.seek(static_cast<std::int64_t>(gdip::MemoryStream::MAX_SIZE), gdip::SeekOrigin::Begin),
            gdip::Status::Ok);
  EXPECT_EQ(s.write(tail), gdip::Status::OutOfMemory);
  EXPECT_EQ(s.size(), 6u);
}

}  // namespace
}  // namespace gdiplus
