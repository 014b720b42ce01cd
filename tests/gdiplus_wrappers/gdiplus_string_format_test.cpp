// String formats: flags replaced as a whole, the layout values read back as set,
// invalid values refused, tab stops, digit substitution, character ranges, and the
// generic formats held as the wrapper's own.
#include "gdiplus_wrappers/gdiplus_string_format.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace gdiplus {
namespace {

using gdip::StringFormatFlags;

constexpr int OK = static_cast<int>(gdip::Status::Ok);
constexpr int INVALID_PARAMETER = static_cast<int>(gdip::Status::InvalidParameter);
constexpr int UNTOUCHED = static_cast<int>(gdip::Status::Aborted);

TEST(GdiplusStringFormat, FlagsAreReplacedNotAdded) {
  GdiplusStringFormat format;
  ASSERT_TRUE(format.create(StringFormatFlags::NoWrap));
  EXPECT_EQ(format.get_format_flags(), StringFormatFlags::NoWrap);
  ASSERT_TRUE(format.set_format_flags(StringFormatFlags::NoFontFallback));
  EXPECT_EQ(format.get_format_flags(), StringFormatFlags::NoFontFallback);
  ASSERT_TRUE(format.set_format_flags(StringFormatFlags::NoWrap | StringFormatFlags::NoFontFallback));
  EXPECT_EQ(format.get_format_flags(), StringFormatFlags::NoWrap | StringFormatFlags::NoFontFallback);
  EXPECT_FALSE(format.set_format_flags(static_cast<StringFormatFlags>(0x10000)));
  EXPECT_EQ(g_gdiplus_status, INVALID_PARAMETER);
  EXPECT_EQ(format.get_format_flags(), StringFormatFlags::NoWrap | StringFormatFlags::NoFontFallback);
}

TEST(GdiplusStringFormat, CreateWithNothingGivenIsThePlainFormat) {
  GdiplusStringFormat format;
  ASSERT_TRUE(format.create());
  EXPECT_EQ(format.get_format_flags(), StringFormatFlags::None);
  EXPECT_EQ(format.get_align(), gdip::StringAlignment::Near);
  EXPECT_EQ(format.get_line_align(), gdip::StringAlignment::Near);
  EXPECT_EQ(format.get_trimming(), gdip::StringTrimming::Character);
  EXPECT_EQ(format.get_hotkey_prefix(), gdip::HotkeyPrefix::None);
  EXPECT_EQ(format.get_measurable_character_range_count(), 0);

  EXPECT_FALSE(format.create(StringFormatFlags::None, 0x10000));
  EXPECT_EQ(g_gdiplus_status, INVALID_PARAMETER);
  EXPECT_TRUE(format.empty());
}

// One layout property: set each value in turn and read it back; an out-of-range value
// is refused and changes nothing.
struct PropertyCase {
  const char* name;
  int values;  // 0 .. values - 1 are valid
  std::function<bool(GdiplusStringFormat&, int)> set;
  std::function<int(const GdiplusStringFormat&)> get;
};

class LayoutProperty : public testing::TestWithParam<PropertyCase> {};

TEST_P(LayoutProperty, RoundTripsAndRefusesOutOfRange) {
  const PropertyCase& c = GetParam();
  GdiplusStringFormat format;
  ASSERT_TRUE(format.create());
  for (int v = 0; v < c.values; ++v) {
    ASSERT_TRUE(c.set(format, v)) << v;
    EXPECT_EQ(c.get(format), v);
  }
  for (int bad : {-1, c.values}) {
    EXPECT_FALSE(c.set(format, bad));
    EXPECT_EQ(g_gdiplus_status, INVALID_PARAMETER);
    EXPECT_EQ(c.get(format), c.values - 1);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Formats, LayoutProperty,
    testing::Values(
        PropertyCase{"Align", 3,
                     [](GdiplusStringFormat& f, int v) { return f.set_align(static_cast<gdip::StringAlignment>(v)); },
                     [](const GdiplusStringFormat& f) { return static_cast<int>(f.get_align()); }},
        PropertyCase{
            "LineAlign", 3,
            [](GdiplusStringFormat& f, int v) { return f.set_line_align(static_cast<gdip::StringAlignment>(v)); },
            [](const GdiplusStringFormat& f) { return static_cast<int>(f.get_line_align()); }},
        PropertyCase{"Trimming", 6,
                     [](GdiplusStringFormat& f, int v) { return f.set_trimming(static_cast<gdip::StringTrimming>(v)); },
                     [](const GdiplusStringFormat& f) { return static_cast<int>(f.get_trimming()); }},
        PropertyCase{
            "HotkeyPrefix", 3,
            [](GdiplusStringFormat& f, int v) { return f.set_hotkey_prefix(static_cast<gdip::HotkeyPrefix>(v)); },
            [](const GdiplusStringFormat& f) { return static_cast<int>(f.get_hotkey_prefix()); }}),
    [](const testing::TestParamInfo<PropertyCase>& info) { return info.param.name; });

TEST(GdiplusStringFormat, TabStopsRoundTrip) {
  GdiplusStringFormat format;
  ASSERT_TRUE(format.create());
  float offset = -1;
  std::vector<float> stops{9.0f};
  EXPECT_EQ(format.get_tab_stops(offset, stops), 0);
  EXPECT_TRUE(stops.empty());

  const std::vector<float> set{20.0f, 30.0f};
  ASSERT_TRUE(format.set_tab_stops(10.0f, set));
  EXPECT_EQ(format.get_tab_stops(offset, stops), 2);
  EXPECT_EQ(offset, 10.0f);
  EXPECT_EQ(stops, set);

  const std::vector<float> negative{-5.0f};
  EXPECT_FALSE(format.set_tab_stops(0, negative));
  EXPECT_EQ(format.get_tab_stops(offset, stops), 2);
}

TEST(GdiplusStringFormat, DigitSubstitution) {
  GdiplusStringFormat format;
  ASSERT_TRUE(format.create());
  ASSERT_TRUE(format.set_digit_substitution(gdip::StringDigitSubstitute::National, 0x0804));
  ASSERT_TRUE(format.set_digit_substitution(gdip::StringDigitSubstitute::None));
  gdip::StringDigitSubstitute substitute = gdip::StringDigitSubstitute::Traditional;
  int language = -1;
  ASSERT_TRUE(format.get_digit_substitution(substitute, &language));
  EXPECT_EQ(substitute, gdip::StringDigitSubstitute::None);
  EXPECT_EQ(language, 0);

  EXPECT_FALSE(format.set_digit_substitution(gdip::StringDigitSubstitute::User, 0x10000));
  EXPECT_EQ(g_gdiplus_status, INVALID_PARAMETER);
  ASSERT_TRUE(format.get_digit_substitution(substitute));
  EXPECT_EQ(substitute, gdip::StringDigitSubstitute::None);
}

TEST(GdiplusStringFormat, MeasurableCharacterRanges) {
  GdiplusStringFormat format;
  ASSERT_TRUE(format.create());
  const std::vector<gdip::CharacterRange> ranges{{0, 3}, {5, 2}};
  ASSERT_TRUE(format.set_measurable_character_ranges(ranges));
  EXPECT_EQ(format.get_measurable_character_range_count(), 2);
  EXPECT_EQ(ranges, (std::vector<gdip::CharacterRange>{{0, 3}, {5, 2}}));

  const std::vector<gdip::CharacterRange> too_many(gdip::MAX_CHARACTER_RANGES + 1, {0, 1});
  EXPECT_FALSE(format.set_measurable_character_ranges(too_many));
  EXPECT_EQ(g_gdiplus_status, static_cast<int>(gdip::Status::ValueOverflow));
  EXPECT_EQ(format.get_measurable_character_range_count(), 2);
}

TEST(GdiplusStringFormat, GenericFormatsAreTheWrappersOwn) {
  auto first = std::make_unique<GdiplusStringFormat>();
  ASSERT_TRUE(first->get_generic_default());
  ASSERT_TRUE(first->set_format_flags(StringFormatFlags::NoWrap));
  ASSERT_TRUE(first->set_align(gdip::StringAlignment::Far));
  EXPECT_TRUE(first->delete_string_format());
  first.reset();

  GdiplusStringFormat again;
  ASSERT_TRUE(again.get_generic_default());
  EXPECT_EQ(again.get_format_flags(), StringFormatFlags::None);
  EXPECT_EQ(again.get_align(), gdip::StringAlignment::Near);

  GdiplusStringFormat typographic;
  ASSERT_TRUE(typographic.get_generic_typographic());
  EXPECT_EQ(typographic.get_format_flags(),
            StringFormatFlags::LineLimit | StringFormatFlags::NoClip | StringFormatFlags::NoFitBlackBox);
  EXPECT_EQ(typographic.get_trimming(), gdip::StringTrimming::None);
  ASSERT_TRUE(typographic.set_trimming(gdip::StringTrimming::Word));
  GdiplusStringFormat other;
  ASSERT_TRUE(other.get_generic_typographic());
  EXPECT_EQ(other.get_trimming(), gdip::StringTrimming::None);
}

TEST(GdiplusStringFormat, CopiesAreIndependent) {
  GdiplusStringFormat format;
  ASSERT_TRUE(format.create(StringFormatFlags::NoClip));
  ASSERT_TRUE(format.set_trimming(gdip::StringTrimming::EllipsisWord));
  GdiplusStringFormat copied;
  ASSERT_TRUE(format.clone_string_format(copied));
  GdiplusStringFormat cloned = format.clone();
  ASSERT_TRUE(format.set_format_flags(StringFormatFlags::None));
  ASSERT_TRUE(format.delete_string_format());
  for (const GdiplusStringFormat* f : {&copied, &cloned}) {
    EXPECT_EQ(f->get_format_flags(), StringFormatFlags::NoClip);
    EXPECT_EQ(f->get_trimming(), gdip::StringTrimming::EllipsisWord);
  }
}

TEST(GdiplusStringFormat, EmptyWrapperRefusesEverything) {
  GdiplusStringFormat format;
  record_status(static_cast<gdip::Status>(UNTOUCHED));
  EXPECT_FALSE(format.delete_string_format());
  EXPECT_EQ(g_gdiplus_status, UNTOUCHED);
  EXPECT_FALSE(format.set_trimming(gdip::StringTrimming::None));
  EXPECT_EQ(g_gdiplus_status, INVALID_PARAMETER);
  float offset = 0;
  std::vector<float> stops{1.0f};
  EXPECT_EQ(format.get_tab_stops(offset, stops), 0);
  EXPECT_EQ(stops, std::vector<float>{1.0f});
  ASSERT_TRUE(format.create());
  EXPECT_EQ(g_gdiplus_status, OK);
}

}  // namespace
}  // namespace gdiplus
