// Text and GUID conversions and the encoder list.
#include "gdiplus_wrappers/shared_routines.h"

#include "gdiplus_wrappers/gdiplus_object.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace gdiplus {
namespace {

constexpr const char* PNG_FORMAT = "{B96B3CAF-0728-11D3-9D7B-0000F81EF32E}";
constexpr const char* PNG_ENCODER = "{557CF406-1A04-11D3-9A73-0000F81EF32E}";
constexpr const char* ZERO_GUID = "{00000000-0000-0000-0000-000000000000}";

TEST(TextConversion, KeepsUtf8AndRepairsInvalidBytes) {
  EXPECT_EQ(gdip_text_to_utf16("abc"), "abc");
  EXPECT_EQ(gdip_text_to_utf16(""), "");
  EXPECT_EQ(gdip_utf16_to_text("宋体"), "宋体");
  EXPECT_EQ(gdip_text_to_utf16("a\xFF" "b"), "a\xEF\xBF\xBD" "b");
  EXPECT_EQ(gdip_utf16_to_text(gdip_text_to_utf16("微软雅黑 Tahoma")), "微软雅黑 Tahoma");
}

TEST(GuidText, RoundTripsInUpperCase) {
  const gdip::Guid guid = gdip_text_to_guid("{b96b3caf-0728-11d3-9d7b-0000f81ef32e}");
  EXPECT_EQ(guid.data1, 0xB96B3CAFu);
  EXPECT_EQ(guid.data4[7], 0x2E);
  EXPECT_EQ(gdip_guid_to_text(guid), PNG_FORMAT);
  EXPECT_EQ(gdip_guid_to_text(gdip::Guid{}), ZERO_GUID);
}

TEST(GuidText, TextThatIsNoGuidGivesZeros) {
  for (const char* text : {"", "not a guid", "B96B3CAF-0728-11D3-9D7B-0000F81EF32E",
                           "{B96B3CAF-0728-11D3-9D7B-0000F81EF32}", "{B96B3CAF-0728-11D3-9D7B-0000F81EF32G}",
                           "{B96B3CAF+0728-11D3-9D7B-0000F81EF32E}", "{B96B3CAF-0728-11D3-9D7B-0000F81EF32E}x"}) {
    SCOPED_TRACE(text);
    EXPECT_EQ(gdip_text_to_guid(text), gdip::Guid{});
  }
}

TEST(Encoders, ListHasAWorkingPngEntry) {
  std::vector<ImageCodecEntry> codecs(3);  // replaced, not appended to
  const int count = gdip_get_image_encoders(codecs);
  EXPECT_EQ(g_gdiplus_status, 0);
  ASSERT_EQ(count, static_cast<int>(codecs.size()));
  const auto png = std::find_if(codecs.begin(), codecs.end(), [](const auto& c) { return c.clsid == PNG_ENCODER; });
  ASSERT_NE(png, codecs.end());
  EXPECT_EQ(png->format_id, PNG_FORMAT);
  EXPECT_EQ(png->mime_type, "image/png");
  EXPECT_EQ(png->signature_count, 1);
  ASSERT_EQ(png->signature_size, 8);
  EXPECT_EQ(png->signature_patterns, (std::vector<std::uint8_t>{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A}));
  EXPECT_EQ(png->signature_masks, std::vector<std::uint8_t>(8, 0xFF));
}

TEST(Encoders, FindsTheEncoderOfAFormatInAnyLetterCase) {
  struct Case {
    const char* format;
    const char* clsid;
  };
  for (const Case& c : {
           Case{PNG_FORMAT, PNG_ENCODER},
           Case{"{b96b3caf-0728-11d3-9d7b-0000f81ef32e}", PNG_ENCODER},
           Case{"{B96B3CAB-0728-11D3-9D7B-0000F81EF32E}", "{557CF400-1A04-11D3-9A73-0000F81EF32E}"},  // BMP
           Case{"{B96B3CAA-0728-11D3-9D7B-0000F81EF32E}", ""},  // in memory: no encoder
           Case{ZERO_GUID, ""},
           Case{"", ""},
           Case{"png", ""},
       }) {
    SCOPED_TRACE(c.format);
    EXPECT_EQ(gdip_find_encoder_clsid(c.format), c.clsid);
  }
}

}  // namespace
}  // namespace gdiplus
