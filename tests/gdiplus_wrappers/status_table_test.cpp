// The status word after create, release and a getter, on empty and on live wrappers of
// every class. To cover another class, add one row to rows() below.
#include "gdiplus_wrappers/gdiplus_bitmap.h"
#include "gdiplus_wrappers/gdiplus_blur.h"
#include "gdiplus_wrappers/gdiplus_font.h"
#include "gdiplus_wrappers/gdiplus_font_collection.h"
#include "gdiplus_wrappers/gdiplus_font_family.h"
#include "gdiplus_wrappers/gdiplus_graphics.h"
#include "gdiplus_wrappers/gdiplus_graphics_path.h"
#include "gdiplus_wrappers/gdiplus_linear_gradient_brush.h"
#include "gdiplus_wrappers/gdiplus_solid_brush.h"
#include "gdiplus_wrappers/gdiplus_object.h"
#include "gdiplus_wrappers/gdiplus_region.h"
#include "gdiplus_wrappers/gdiplus_string_format.h"

#include "support/pictures.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace gdiplus {
namespace {

constexpr int OK = static_cast<int>(gdip::Status::Ok);
constexpr int INVALID_PARAMETER = static_cast<int>(gdip::Status::InvalidParameter);
// A status no operation under test leaves, to see whether one touched the word.
constexpr int UNTOUCHED = static_cast<int>(gdip::Status::Aborted);

// One wrapper class, its object held behind void pointers so that rows of every class
// fit one table.
struct Row {
  std::string name;
  std::function<std::shared_ptr<void>()> make_empty;
  std::function<bool(void*)> make_live;  // creates the native object: true on success
  std::function<bool(void*)> release;
  std::function<bool(void*)> getter_read_something;  // true when the getter's value is not 0 / empty
  std::function<const void*(void*)> native;
};

// A row for wrapper class W, built empty by its default constructor.
template <class W>
Row row(std::string name, std::function<bool(W&)> make_live, std::function<bool(W&)> release,
        std::function<bool(W&)> getter_read_something) {
  return {std::move(name),
          [] { return std::static_pointer_cast<void>(std::make_shared<W>()); },
          [make_live](void* w) { return make_live(*static_cast<W*>(w)); },
          [release](void* w) { return release(*static_cast<W*>(w)); },
          [getter_read_something](void* w) { return getter_read_something(*static_cast<W*>(w)); },
          [](void* w) -> const void* { return static_cast<W*>(w)->get_native_handle(); }};
}

std::vector<Row> rows() {
  return {
      row<GdiplusBitmap>(
          "GdiplusBitmap", [](GdiplusBitmap& b) { return b.create(3, 2); },
          [](GdiplusBitmap& b) { return b.dispose(); }, [](GdiplusBitmap& b) { return b.get_width() != 0; }),
      row<GdiplusBitmap>(
          "GdiplusBitmapFromBytes",
          [](GdiplusBitmap& b) { return b.create_from_stream(zuvo_test::png_bytes(2, 2, {0xFF102030})); },
          [](GdiplusBitmap& b) { return b.dispose(); },
          [](GdiplusBitmap& b) { return b.get_raw_format() == "{B96B3CAF-0728-11D3-9D7B-0000F81EF32E}"; }),
      row<GdiplusGraphics>(
          "GdiplusGraphics",
          [](GdiplusGraphics& g) {
            GdiplusBitmap target;  // the graphics keeps its surface alive
            return target.create(4, 4) && g.create_from_image(target);
          },
          [](GdiplusGraphics& g) { return g.delete_graphics(); },
          [](GdiplusGraphics& g) { return g.get_text_contrast() != 0; }),
      row<GdiplusSolidBrush>(
          "GdiplusSolidBrush", [](GdiplusSolidBrush& b) { return b.create(0xFF0000FF); },
          [](GdiplusSolidBrush& b) { return b.delete_brush(); },
          [](GdiplusSolidBrush& b) { return b.get_color() != 0; }),
      row<GdiplusLinearGradientBrush>(
          "GdiplusLinearGradientBrush",
          [](GdiplusLinearGradientBrush& b) { return b.create_from_rect({0, 0, 8, 8}, 0xFF000000, 0xFFFFFFFF); },
          [](GdiplusLinearGradientBrush& b) { return b.delete_brush(); },
          [](GdiplusLinearGradientBrush& b) { return b.get_rect().width != 0; }),
      row<GdiplusBlur>(
          "GdiplusBlur", [](GdiplusBlur& b) { return b.create(); }, [](GdiplusBlur& b) { return b.delete_effect(); },
          [](GdiplusBlur& b) { return b.get_parameter_size() != 0; }),
      row<GdiplusFont>(
          "GdiplusFont", [](GdiplusFont& f) { return f.create_from_family_name("DejaVu Sans", 12); },
          [](GdiplusFont& f) { return f.delete_font(); }, [](GdiplusFont& f) { return f.get_size() != 0; }),
      row<GdiplusFontFamily>(
          "GdiplusFontFamily",
          [](GdiplusFontFamily& f) { return f.create_from_name("宋体", GdiplusFontCollection()); },
          [](GdiplusFontFamily& f) { return f.delete_font_family(); },
          [](GdiplusFontFamily& f) { return !f.get_family_name().empty(); }),
      row<GdiplusStringFormat>(
          "GdiplusStringFormat", [](GdiplusStringFormat& f) { return f.create(gdip::StringFormatFlags::NoWrap); },
          [](GdiplusStringFormat& f) { return f.delete_string_format(); },
          [](GdiplusStringFormat& f) { return f.get_format_flags() != gdip::StringFormatFlags::None; }),
      row<GdiplusGraphicsPath>(
          "GdiplusGraphicsPath", [](GdiplusGraphicsPath& p) { return p.create(gdip::FillMode::Winding); },
          [](GdiplusGraphicsPath& p) { return p.delete_path(); },
          [](GdiplusGraphicsPath& p) { return p.get_fill_mode() != gdip::FillMode::Alternate; }),
      row<GdiplusRegion>(
          "GdiplusRegion", [](GdiplusRegion& r) { return r.create(); }, [](GdiplusRegion& r) { return r.delete_region(); },
          [](GdiplusRegion& r) { return r.get_data_size() != 0; }),
  };
}

class StatusTable : public testing::TestWithParam<Row> {};

TEST_P(StatusTable, EmptyWrapperRefusesAndReleaseLeavesTheWordAlone) {
  const Row& r = GetParam();
  const std::shared_ptr<void> w = r.make_empty();
  EXPECT_EQ(r.native(w.get()), nullptr);

  record_status(static_cast<gdip::Status>(UNTOUCHED));
  EXPECT_FALSE(r.release(w.get()));
  EXPECT_EQ(g_gdiplus_status, UNTOUCHED);

  EXPECT_FALSE(r.getter_read_something(w.get()));
  EXPECT_EQ(g_gdiplus_status, INVALID_PARAMETER);
}

TEST_P(StatusTable, LiveWrapperReadsThenReleasesOnce) {
  const Row& r = GetParam();
  const std::shared_ptr<void> w = r.make_empty();
  record_status(static_cast<gdip::Status>(UNTOUCHED));
  ASSERT_TRUE(r.make_live(w.get()));
  EXPECT_EQ(g_gdiplus_status, OK);
  EXPECT_NE(r.native(w.get()), nullptr);

  record_status(static_cast<gdip::Status>(UNTOUCHED));
  EXPECT_TRUE(r.getter_read_something(w.get()));
  EXPECT_EQ(g_gdiplus_status, OK);

  record_status(static_cast<gdip::Status>(UNTOUCHED));
  EXPECT_TRUE(r.release(w.get()));
  EXPECT_EQ(g_gdiplus_status, OK);
  EXPECT_EQ(r.native(w.get()), nullptr);

  record_status(static_cast<gdip::Status>(UNTOUCHED));
  EXPECT_FALSE(r.release(w.get()));
  EXPECT_EQ(g_gdiplus_status, UNTOUCHED);
}

INSTANTIATE_TEST_SUITE_P(Wrappers, StatusTable, testing::ValuesIn(rows()),
                         [](const testing::TestParamInfo<Row>& info) { return info.param.name; });

}  // namespace
}  // namespace gdiplus
