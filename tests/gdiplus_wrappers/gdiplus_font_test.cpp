// Fonts, font families and font collections: lookup by name (aliases included), the
// missing family, sizes, styles and units, heights, copies, and the operations on
// device-context fonts that have no counterpart here.
#include "gdiplus_wrappers/gdiplus_font.h"
#include "gdiplus_wrappers/gdiplus_font_collection.h"
#include "gdiplus_wrappers/gdiplus_font_family.h"

#include <gtest/gtest.h>

#include "wrapper_fixtures.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

namespace gdiplus {
namespace {

constexpr int OK = static_cast<int>(gdip::Status::Ok);
constexpr int INVALID_PARAMETER = static_cast<int>(gdip::Status::InvalidParameter);
constexpr int NOT_IMPLEMENTED = static_cast<int>(gdip::Status::NotImplemented);
constexpr int FAMILY_NOT_FOUND = static_cast<int>(gdip::Status::FontFamilyNotFound);
constexpr int UNTOUCHED = static_cast<int>(gdip::Status::Aborted);

constexpr const char* MISSING_FAMILY = "Zuvo Missing Face 7";
constexpr const char* FONT_FILE = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

using zuvo_test::small_graphics;

GdiplusFontCollection collection(std::unique_ptr<gdip::FontCollection> native) {
  GdiplusFontCollection c;
  c.set_native_handle(std::move(native));
  return c;
}

GdiplusFontCollection installed_fonts() {
  std::unique_ptr<gdip::FontCollection> native;
  EXPECT_EQ(gdip::new_installed_font_collection(native), gdip::Status::Ok);
  return collection(std::move(native));
}

struct LookupCase {
  const char* label;
  const char* name;
  bool found;
};

class FontLookup : public testing::TestWithParam<LookupCase> {};

TEST_P(FontLookup, FoundNamesMakeFontsAndMissingOnesLeaveTheWrappersEmpty) {
  const LookupCase& c = GetParam();
  GdiplusFontFamily family;
  EXPECT_EQ(family.create_from_name(c.name, GdiplusFontCollection()), c.found);
  GdiplusFont font;
  ASSERT_TRUE(font.create_from_family_name("DejaVu Sans", 10));  // held before the lookup
  EXPECT_EQ(font.create_from_family_name(c.name, 24, gdip::FontStyle::Bold, gdip::Unit::Pixel), c.found);
  if (c.found) {
    EXPECT_EQ(g_gdiplus_status, OK);
    EXPECT_EQ(family.get_family_name(), c.name);
    EXPECT_EQ(font.get_size(), 24.0f);
    EXPECT_EQ(font.get_style(), gdip::FontStyle::Bold);
    EXPECT_EQ(font.get_unit(), gdip::Unit::Pixel);
  } else {
    EXPECT_EQ(g_gdiplus_status, FAMILY_NOT_FOUND);
    EXPECT_TRUE(family.empty());
    EXPECT_TRUE(font.empty());
    record_status(static_cast<gdip::Status>(UNTOUCHED));
    EXPECT_FALSE(font.delete_font());
    EXPECT_FALSE(family.delete_font_family());
    EXPECT_EQ(g_gdiplus_status, UNTOUCHED);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Names, FontLookup,
    testing::Values(LookupCase{"Installed", "DejaVu Sans", true}, LookupCase{"InstalledCjk", "WenQuanYi Zen Hei", true},
                    LookupCase{"AliasSongTi", "宋体", true}, LookupCase{"AliasYaHei", "微软雅黑", true},
                    LookupCase{"AliasTahoma", "Tahoma", true}, LookupCase{"Missing", MISSING_FAMILY, false}),
    [](const testing::TestParamInfo<LookupCase>& info) { return info.param.label; });

TEST(GdiplusFont, StyleAndUnitNotGivenAreRegularWorld) {
  GdiplusFontFamily family;
  ASSERT_TRUE(family.create_from_name("宋体", GdiplusFontCollection()));
  GdiplusFont a, b;
  ASSERT_TRUE(a.create(family, 12));
  ASSERT_TRUE(b.create_from_family_name("宋体", 12));
  for (const GdiplusFont* f : {&a, &b}) {
    EXPECT_EQ(f->get_style(), gdip::FontStyle::Regular);
    EXPECT_EQ(f->get_unit(), gdip::Unit::World);
  }
}

TEST(GdiplusFont, RefusedArgumentsReportTheirStatus) {
  GdiplusFont font;
  EXPECT_FALSE(font.create(GdiplusFontFamily(), 12));
  EXPECT_EQ(g_gdiplus_status, INVALID_PARAMETER);
  // A bad size is the font's failure, not the (found) family's success.
  EXPECT_FALSE(font.create_from_family_name("DejaVu Sans", -3));
  EXPECT_EQ(g_gdiplus_status, INVALID_PARAMETER);
  EXPECT_TRUE(font.empty());
  EXPECT_EQ(font.get_size(), 0.0f);
  EXPECT_EQ(g_gdiplus_status, INVALID_PARAMETER);
}

TEST(GdiplusFont, HeightFollowsTheUnitAndTheResolution) {
  GdiplusFont points;
  ASSERT_TRUE(points.create_from_family_name("DejaVu Sans", 18, gdip::FontStyle::Regular, gdip::Unit::Point));
  const auto g = small_graphics();
  const float pixels = points.get_height(g);
  const float in_points = points.get_height(GdiplusObject<gdip::Graphics>());
  EXPECT_GT(pixels, 24.0f);  // a line is taller than the 24-pixel em
  EXPECT_LT(pixels, 48.0f);
  EXPECT_NEAR(pixels / in_points, 96.0f / 72.0f, 1e-3);
  EXPECT_NEAR(points.get_height_given_dpi(192) / points.get_height_given_dpi(96), 2.0f, 1e-3);
  EXPECT_NEAR(points.get_height_given_dpi(96), pixels, 1e-2);
}

TEST(GdiplusFont, CopiesOutliveTheirSource) {
  auto source = std::make_unique<GdiplusFont>();
  ASSERT_TRUE(source->create_from_family_name("WenQuanYi Zen Hei", 15, gdip::FontStyle::Italic, gdip::Unit::Pixel));
  GdiplusFont copied;
  ASSERT_TRUE(copied.create_from_family_name("DejaVu Sans", 9));
  ASSERT_TRUE(source->clone_font(copied));
  GdiplusFont cloned = source->clone();
  GdiplusFontFamily family;
  ASSERT_TRUE(source->get_family(family));
  source.reset();
  for (const GdiplusFont* f : {&copied, &cloned}) {
    EXPECT_EQ(f->get_size(), 15.0f);
    EXPECT_EQ(f->get_style(), gdip::FontStyle::Italic);
  }
  EXPECT_EQ(family.get_family_name(), "WenQuanYi Zen Hei");

  // An empty source empties the target.
  GdiplusFont empty;
  EXPECT_FALSE(empty.clone_font(copied));
  EXPECT_EQ(g_gdiplus_status, INVALID_PARAMETER);
  EXPECT_TRUE(copied.empty());
  EXPECT_TRUE(empty.clone().empty());
}

TEST(GdiplusFont, DefaultGuiFontIsTheUiFamily) {
  GdiplusFont font;
  ASSERT_TRUE(font.create_from_default_gui_font());
  EXPECT_EQ(font.get_size(), GdiplusFont::DEFAULT_GUI_FONT_SIZE);
  GdiplusFontFamily family;
  ASSERT_TRUE(font.get_family(family));
  EXPECT_FALSE(family.get_family_name().empty());
}

TEST(GdiplusFont, DeviceContextFontsAreNotImplemented) {
  const std::vector<std::uint8_t> logfont(60, 0);
  const std::vector<std::function<bool(GdiplusFont&)>> creates = {
      [](GdiplusFont& f) { return f.create_from_dc(nullptr); },
      [](GdiplusFont& f) { return f.create_from_hfont(nullptr, 0); },
      [](GdiplusFont& f) { return f.create_from_hfont(nullptr, 0x1234); },
      [&](GdiplusFont& f) { return f.create_from_logfont_a(nullptr, logfont); },
      [](GdiplusFont& f) { return f.create_from_logfont_a(nullptr, {}); },
  };
  for (const auto& create : creates) {
    GdiplusFont font;
    ASSERT_TRUE(font.create_from_family_name("DejaVu Sans", 10));
    EXPECT_FALSE(create(font));
    EXPECT_EQ(g_gdiplus_status, NOT_IMPLEMENTED);
    EXPECT_TRUE(font.empty());  // like every failed create
  }

  GdiplusFont font;
  std::vector<std::uint8_t> out(60, 7);
  EXPECT_FALSE(font.get_log_font_a(small_graphics(), out));
  EXPECT_EQ(g_gdiplus_status, INVALID_PARAMETER);
  ASSERT_TRUE(font.create_from_family_name("DejaVu Sans", 10));
  EXPECT_FALSE(font.get_log_font_a(small_graphics(), out));
  EXPECT_EQ(g_gdiplus_status, NOT_IMPLEMENTED);
  EXPECT_EQ(out, std::vector<std::uint8_t>(60, 7));
}

TEST(GdiplusFontFamily, GenericFamiliesStylesAndMetrics) {
  GdiplusFontFamily sans, serif, mono;
  ASSERT_TRUE(sans.get_generic_sans_serif());
  ASSERT_TRUE(serif.get_generic_serif());
  ASSERT_TRUE(mono.get_generic_monospace());
  for (const GdiplusFontFamily* f : {&sans, &serif, &mono}) EXPECT_FALSE(f->get_family_name().empty());

  EXPECT_TRUE(sans.is_style_available(gdip::FontStyle::BoldItalic));
  EXPECT_FALSE(sans.is_style_available(static_cast<gdip::FontStyle>(16)));
  EXPECT_EQ(g_gdiplus_status, INVALID_PARAMETER);

  const int em = sans.get_em_height(gdip::FontStyle::Regular);
  const int ascent = sans.get_cell_ascent(gdip::FontStyle::Regular);
  const int descent = sans.get_cell_descent(gdip::FontStyle::Regular);
  const int spacing = sans.get_line_spacing(gdip::FontStyle::Regular);
  EXPECT_GT(em, 0);
  EXPECT_GT(ascent, 0);
  EXPECT_GT(descent, 0);
  EXPECT_GE(spacing, ascent + descent);
  EXPECT_LT(ascent, 2 * em);
}

TEST(GdiplusFontFamily, EmptyFamilyAnswersNothing) {
  GdiplusFontFamily family;
  EXPECT_EQ(family.get_family_name(), "");
  EXPECT_EQ(g_gdiplus_status, INVALID_PARAMETER);
  EXPECT_EQ(family.get_em_height(gdip::FontStyle::Regular), 0);
  EXPECT_FALSE(family.is_style_available(gdip::FontStyle::Regular));
  EXPECT_FALSE(family.create_from_name("", GdiplusFontCollection()));
  EXPECT_EQ(g_gdiplus_status, INVALID_PARAMETER);

  GdiplusFontFamily target;
  ASSERT_TRUE(target.get_generic_serif());
  EXPECT_FALSE(family.clone_font_family(target));
  EXPECT_TRUE(target.empty());
}

TEST(GdiplusFontFamily, CloneIsIndependent) {
  auto family = std::make_unique<GdiplusFontFamily>();
  ASSERT_TRUE(family->create_from_name("微软雅黑", GdiplusFontCollection()));
  GdiplusFontFamily target;
  ASSERT_TRUE(family->clone_font_family(target));
  GdiplusFontFamily cloned = family->clone();
  EXPECT_TRUE(family->delete_font_family());
  family.reset();
  EXPECT_EQ(target.get_family_name(), "微软雅黑");
  EXPECT_EQ(cloned.get_family_name(), "微软雅黑");
}

TEST(GdiplusFontCollection, EmptyCollectionHasNoCountButStandsForInstalledFonts) {
  const GdiplusFontCollection empty;
  EXPECT_EQ(empty.get_family_count(), 0);
  EXPECT_EQ(g_gdiplus_status, INVALID_PARAMETER);
  std::vector<GdiplusFontFamily> families;
  EXPECT_EQ(empty.get_family_list(2, families), 0);
  EXPECT_EQ(g_gdiplus_status, INVALID_PARAMETER);
  EXPECT_EQ(families.size(), 2u);

  GdiplusFontFamily family;
  EXPECT_TRUE(family.create_from_name("DejaVu Sans", empty));
  EXPECT_TRUE(family.create_from_name("DejaVu Sans", installed_fonts()));
}

TEST(GdiplusFontCollection, InstalledFamiliesAreListed) {
  const GdiplusFontCollection installed = installed_fonts();
  const int count = installed.get_family_count();
  EXPECT_EQ(g_gdiplus_status, OK);
  ASSERT_GE(count, 2);

  std::vector<GdiplusFontFamily> families(1);
  ASSERT_TRUE(families[0].get_generic_serif());
  EXPECT_EQ(installed.get_family_list(0, families), 0);
  EXPECT_EQ(g_gdiplus_status, INVALID_PARAMETER);
  ASSERT_EQ(families.size(), 1u);  // unchanged
  EXPECT_FALSE(families[0].empty());

  EXPECT_EQ(installed.get_family_list(count + 2, families), count);
  EXPECT_EQ(g_gdiplus_status, OK);
  ASSERT_EQ(families.size(), static_cast<std::size_t>(count + 2));
  std::vector<std::string> names;
  for (int i = 0; i < count; ++i) names.push_back(families[static_cast<std::size_t>(i)].get_family_name());
  EXPECT_NE(std::find(names.begin(), names.end(), "DejaVu Sans"), names.end());
  EXPECT_NE(std::find(names.begin(), names.end(), "WenQuanYi Zen Hei"), names.end());
  EXPECT_TRUE(families[static_cast<std::size_t>(count)].empty());
  EXPECT_TRUE(families[static_cast<std::size_t>(count + 1)].empty());
  // A listed family is the caller's own.
  EXPECT_TRUE(families[0].delete_font_family());
  EXPECT_EQ(installed.get_family_count(), count);
}

TEST(GdiplusFontCollection, PrivateCollectionHoldsOnlyItsFiles) {
  if (!std::filesystem::exists(FONT_FILE)) GTEST_SKIP() << FONT_FILE << " is not installed";
  std::unique_ptr<gdip::FontCollection> native;
  ASSERT_EQ(gdip::new_private_font_collection(native), gdip::Status::Ok);
  ASSERT_EQ(gdip::private_add_font_file(*native, FONT_FILE), gdip::Status::Ok);
  EXPECT_EQ(gdip::private_add_font_file(*native, "/nonexistent/zuvo.ttf"), gdip::Status::FileNotFound);
  EXPECT_EQ(gdip::private_add_memory_font(*native, {}), gdip::Status::NotImplemented);
  const GdiplusFontCollection fonts = collection(std::move(native));

  EXPECT_EQ(fonts.get_family_count(), 1);
  std::vector<GdiplusFontFamily> families;
  EXPECT_EQ(fonts.get_family_list(5, families), 1);
  ASSERT_EQ(families.size(), 5u);
  EXPECT_EQ(families[0].get_family_name(), "DejaVu Sans");
  for (std::size_t i = 1; i < families.size(); ++i) EXPECT_TRUE(families[i].empty());

  GdiplusFontFamily family;
  EXPECT_FALSE(family.create_from_name("WenQuanYi Zen Hei", fonts));
  EXPECT_EQ(g_gdiplus_status, FAMILY_NOT_FOUND);
  ASSERT_TRUE(family.create_from_name("dejavu sans", fonts));
  EXPECT_GT(family.get_em_height(gdip::FontStyle::Regular), 0);

  // Text in the private family is laid out from the file.
  GdiplusFont font;
  ASSERT_TRUE(font.create(family, 20, gdip::FontStyle::Regular, gdip::Unit::Pixel));
  const auto g = small_graphics();
  gdip::RectF box;
  ASSERT_EQ(gdip::measure_string(*g.get_native_handle(), "Zuvo", *font.get_native_handle(), {}, nullptr, box),
            gdip::Status::Ok);
  EXPECT_GT(box.width, 20.0f);
}

TEST(GdiplusFontCollection, PrivateFilesThatAreNoFontsAreRefused) {
  const std::filesystem::path file =
      std::filesystem::temp_directory_path() / ("zuvo-not-a-font-" + std::to_string(getpid()) + ".ttf");
  if (FILE* f = std::fopen(file.c_str(), "wb")) {
    std::fputs("not a font", f);
    std::fclose(f);
  }
  std::unique_ptr<gdip::FontCollection> native, installed;
  ASSERT_EQ(gdip::new_private_font_collection(native), gdip::Status::Ok);
  EXPECT_EQ(gdip::private_add_font_file(*native, file.string()), gdip::Status::NotTrueTypeFont);
  std::filesystem::remove(file);
  ASSERT_EQ(gdip::new_installed_font_collection(installed), gdip::Status::Ok);
  EXPECT_EQ(gdip::private_add_font_file(*installed, FONT_FILE), gdip::Status::InvalidParameter);
  EXPECT_EQ(collection(std::move(native)).get_family_count(), 0);
}

}  // namespace
}  // namespace gdiplus
