// The interface environment: the default font and the font fallback, the system's
// interface face, the text conversion back from the drawing layer, the default cursor,
// the title-bar sprite and the program icon carried in the program, and the
// framework's window class.
#include "ui_core/environment.h"

#include "platform/win/headless.h"
#include "platform/win/win.h"
#include "resources/embedded.h"
#include "support/pictures.h"
#include "ui_core/image_helpers.h"
#include "ui_core/window_helpers.h"

#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace ui {
namespace {

using win::Hwnd;

// Whether fontconfig lists an installed font of the family that has every character.
bool family_covers(const std::string& family, std::initializer_list<FcChar32> characters) {
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  FcCharSet* charset = FcCharSetCreate();
  for (FcChar32 c : characters) FcCharSetAddChar(charset, c);
  FcPatternAddCharSet(pattern, FC_CHARSET, charset);
  FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, nullptr);
  FcFontSet* fonts = FcFontList(nullptr, pattern, objects);
  const bool found = fonts && fonts->nfont > 0;
  if (fonts) FcFontSetDestroy(fonts);
  FcObjectSetDestroy(objects);
  FcCharSetDestroy(charset);
  FcPatternDestroy(pattern);
  return found;
}

class EnvironmentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    win::headless::start();
    setup_core_environment();
  }
  void TearDown() override { win::shutdown(); }

  // What the procedures of the test's windows saw; they live until the windows go.
  std::vector<win::Msg> seen;
};

// ---- Fonts ---------------------------------------------------------------------------

TEST_F(EnvironmentTest, DefaultFontIsTheDefaultFaceOnAnInstalledCjkFamily) {
  ASSERT_NE(g_default_font, nullptr);
  EXPECT_EQ(font_family_name(g_default_font.get()), "宋体");
  EXPECT_EQ(g_default_font->size(), 12.0f);
  EXPECT_EQ(g_default_font->unit(), gdip::Unit::Pixel);
  EXPECT_EQ(g_default_font->style(), gdip::FontStyle::Regular);
  // The alias leads to a family that really draws the face's own name.
  EXPECT_TRUE(family_covers(g_default_font->family().installed_name(), {U'宋', U'体', U'歌'}))
      << g_default_font->family().installed_name();
}

TEST_F(EnvironmentTest, FirstAvailableFontEndsOnTheDefaultUiFamily) {
  const struct {
    const char* name;
    std::vector<std::string> faces;
    std::string family;  // empty: the default UI family
  } cases[] = {
      {"the first face that exists", {"Zuvo No Such Face", "宋体", "Tahoma"}, "宋体"},
      {"nothing exists", {"Zuvo No Such Face", "", "Zuvo Neither"}, ""},
      {"no faces at all", {}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::unique_ptr<gdip::Font> font = create_first_available_font(c.faces, 15.0f);
    ASSERT_NE(font, nullptr);
    const std::string expected = c.family.empty() ? gdip::default_ui_family_name() : c.family;
    EXPECT_EQ(font_family_name(font.get()), expected);
    EXPECT_EQ(font->size(), 15.0f);
    EXPECT_EQ(font->style(), gdip::FontStyle::Regular);
  }
}

TEST_F(EnvironmentTest, FontWithFallbackTakesTheDefaultFamilyForMissingFaces) {
  const struct {
    const char* face;
    float size;
    int style;
    const char* family;
    gdip::FontStyle font_style;
  } cases[] = {
      {"Zuvo No Such Face", 20.0f, 1, "宋体", gdip::FontStyle::Bold},
      {"", 14.0f, 2, "宋体", gdip::FontStyle::Italic},
      {"微软雅黑", 16.0f, 0, "微软雅黑", gdip::FontStyle::Regular},
      {"宋体", 9.5f, 3, "宋体", gdip::FontStyle::BoldItalic},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.face);
    const std::unique_ptr<gdip::Font> font = create_font_with_fallback(c.face, c.size, c.style);
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font_family_name(font.get()), c.family);
    EXPECT_EQ(font->size(), c.size);
    EXPECT_EQ(font->unit(), gdip::Unit::Pixel);
    EXPECT_EQ(font->style(), c.font_style);
  }
  // A size no font can have gives no font, fallback or not.
  EXPECT_EQ(create_font_with_fallback("Zuvo No Such Face", 0.0f, 0), nullptr);
}

TEST_F(EnvironmentTest, FontWithFallbackGivesNothingBeforeTheDefaultFontExists) {
  std::unique_ptr<gdip::Font> saved = std::move(g_default_font);
  EXPECT_EQ(create_font_with_fallback("Zuvo No Such Face", 20.0f, 1), nullptr);
  EXPECT_NE(create_font_with_fallback("宋体", 20.0f, 1), nullptr);
  g_default_font = std::move(saved);
}

TEST_F(EnvironmentTest, FontFamilyNameOfNoFontIsEmpty) { EXPECT_EQ(font_family_name(nullptr), ""); }

TEST_F(EnvironmentTest, SystemFontFaceIsOneInterfaceFaceForEveryKind) {
  const std::string caption = system_font_face();
  ASSERT_FALSE(caption.empty());
  EXPECT_NE(caption, "Tahoma");
  for (int kind : {SYSTEM_FONT_MENU, SYSTEM_FONT_CAPTION, SYSTEM_FONT_MESSAGE}) EXPECT_EQ(system_font_face(kind), caption);
  // The face is one fonts are really made in.
  EXPECT_EQ(font_family_name(create_font_with_fallback(caption, 12.0f, 0).get()), caption);
  for (int kind : {0, 4, -1}) EXPECT_EQ(system_font_face(kind), "宋体") << kind;
}

// ---- Text ----------------------------------------------------------------------------

TEST_F(EnvironmentTest, WideToTextConvertsUpToTheFirstZero) {
  const struct {
    const char* name;
    std::string wide;
    int code_page;
    std::string text;
  } cases[] = {
      {"the program's own text", "宋体", CP_ACP, "宋体"},
      {"GBK bytes for the Chinese code page", "宋体", CODE_PAGE_GBK, "\xCB\xCE\xCC\xE5"},
      {"empty", "", CP_ACP, ""},
      {"ends at a zero", std::string("ab\0cd", 5), CP_ACP, "ab"},
      {"an invalid byte is replaced, the rest kept", "a\xFFz", CP_ACP, "a\xEF\xBF\xBDz"},
      {"inverse of text_to_utf16", text_to_utf16("\xCB\xCE", CODE_PAGE_GBK), CODE_PAGE_GBK, "\xCB\xCE"},
  };
  for (const auto& c : cases) EXPECT_EQ(wide_to_text(c.wide, c.code_page), c.text) << c.name;
}

// ---- Cursor --------------------------------------------------------------------------

TEST_F(EnvironmentTest, DefaultCursorIsTheArrowAndCanBeReplaced) {
  EXPECT_EQ(g_default_cursor, win::IDC_ARROW);
  load_default_cursor(win::IDC_HAND);
  EXPECT_EQ(g_default_cursor, win::load_cursor(win::IDC_HAND));
  load_default_cursor(777, true);
  EXPECT_EQ(g_default_cursor, 777);
  load_default_cursor(win::IDC_ARROW);
}

// ---- Carried pictures ------------------------------------------------------------------

TEST_F(EnvironmentTest, TitleBarSpriteIsCarriedWithoutSignatureAndDecodedWhole) {
  const std::span<const std::uint8_t> bytes = resources::title_bar_sprite();
  ASSERT_GT(bytes.size(), 16u);
  // It starts with the header chunk: length 13, "IHDR".
  EXPECT_EQ(std::string(bytes.begin() + 4, bytes.begin() + 8), "IHDR");

  ASSERT_NE(g_title_bar_sprite, nullptr);
  EXPECT_EQ(g_title_bar_sprite->width(), 729);
  EXPECT_EQ(g_title_bar_sprite->height(), 20);
  EXPECT_EQ(g_title_bar_sprite->pixel_format(), gdip::PIXEL_FORMAT_32BPP_ARGB);

  // A picture decoded from bytes that are then destroyed keeps every pixel.
  auto copy = std::make_unique<std::vector<std::uint8_t>>(bytes.begin(), bytes.end());
  std::unique_ptr<gdip::Bitmap> decoded = image_from_bytes(*copy, true);
  std::fill(copy->begin(), copy->end(), 0);
  copy.reset();
  ASSERT_NE(decoded, nullptr);
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 729; ++x) ASSERT_EQ(zuvo_test::pixel_at(*decoded, x, y), zuvo_test::pixel_at(*g_title_bar_sprite, x, y));
}

// The caption buttons read cells of 19 rows from row 2: 39 wide for close, 28 for the
// others, one pixel apart, the last ending a column before the strip's end. Each cell has its artwork, and nothing lies outside a cell.
TEST_F(EnvironmentTest, TitleBarSpriteHasArtworkInEveryCellOnly) {
  ASSERT_NE(g_title_bar_sprite, nullptr);
  const gdip::Bitmap& sprite = *g_title_bar_sprite;
  std::vector<int> cell_of_column(729, -1);
  std::vector<std::pair<int, int>> cells = {{0, 39}, {40, 39}, {80, 39}};
  for (int x = 120; x <= 700; x += 29) cells.push_back({x, 28});
  ASSERT_EQ(cells.size(), 24u);
  ASSERT_EQ(cells.back().first, 700);  // the last column of the strip belongs to no cell
  for (std::size_t i = 0; i < cells.size(); ++i)
    for (int x = cells[i].first; x < cells[i].first + cells[i].second; ++x) cell_of_column[x] = static_cast<int>(i);

  std::vector<int> opaque_pixels(cells.size(), 0);
  for (int y = 0; y < 20; ++y) {
    for (int x = 0; x < 729; ++x) {
      const std::uint32_t alpha = zuvo_test::pixel_at(sprite, x, y) >> 24;
      if (y < 2 || cell_of_column[x] < 0) {
        ASSERT_EQ(alpha, 0u) << "outside the cells at " << x << ", " << y;
      } else if (alpha > 128) {
        ++opaque_pixels[static_cast<std::size_t>(cell_of_column[x])];
      }
    }
  }
  for (std::size_t i = 0; i < cells.size(); ++i) {
    const bool filled = i % 3 != 0;  // hover and pressed cells have a fill behind the glyph
    EXPECT_GT(opaque_pixels[i], filled ? cells[i].second * 12 : 8) << "cell at " << cells[i].first;
  }
  // Hover and pressed fills differ, so a press shows.
  EXPECT_NE(zuvo_test::pixel_at(sprite, 40 + 3, 11), zuvo_test::pixel_at(sprite, 80 + 3, 11));
  EXPECT_NE(zuvo_test::pixel_at(sprite, 149 + 3, 11), zuvo_test::pixel_at(sprite, 178 + 3, 11));
}

TEST_F(EnvironmentTest, ProgramIconIsCarriedAtEverySize) {
  for (int size : resources::PROGRAM_ICON_SIZES) {
    SCOPED_TRACE(size);
    const std::unique_ptr<gdip::Bitmap> icon = image_from_bytes(resources::program_icon_png(size));
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->width(), size);
    EXPECT_EQ(icon->height(), size);
  }
  EXPECT_TRUE(resources::program_icon_png(20).empty());
  EXPECT_TRUE(resources::program_icon_png(0).empty());

  const std::unique_ptr<gdip::Bitmap> ico = image_from_bytes(resources::program_icon_ico());
  ASSERT_NE(ico, nullptr);
  EXPECT_EQ(ico->frame_count(), std::size(resources::PROGRAM_ICON_SIZES));
  EXPECT_EQ(ico->width(), 256);
}

// ---- Window class ----------------------------------------------------------------------

TEST_F(EnvironmentTest, FrameworkClassHasDoubleClicksAndTheClassIcon) {
  ASSERT_TRUE(win::is_class_registered("Vu_RazadeDA"));
  ASSERT_NE(g_class_icon, nullptr);
  EXPECT_EQ(g_class_icon, program_class_icon());
  EXPECT_EQ(g_class_icon->width(), CLASS_ICON_SIZE);
  EXPECT_EQ(g_class_icon->height(), CLASS_ICON_SIZE);

  UiWindowOptions options;
  options.x = 0;
  options.y = 0;
  options.show = true;
  const Hwnd window = create_ui_window(options);
  ASSERT_TRUE(window);
  EXPECT_EQ(win::get_class_icon(window, true), g_class_icon);
  EXPECT_EQ(window_icon(window, true), g_class_icon);
  EXPECT_EQ(win::headless::backend().icons[window], g_class_icon);

  // The class procedure is the default one; double clicks reach the window as such.
  const win::WindowProc class_proc = win::get_window_proc(window);
  win::set_window_proc(window, [this, class_proc](Hwnd h, win::Msg m, win::Wparam w, win::Lparam l) {
    seen.push_back(m);
    return win::call_window_proc(class_proc, h, m, w, l);
  });
  win::headless::double_click(window, 20, 20);
  EXPECT_EQ(std::count(seen.begin(), seen.end(), win::WM_LBUTTONDBLCLK), 1);
  EXPECT_EQ(win::send_message(window, win::WM_NCHITTEST, 0, win::make_lparam(20, 20)),
            win::def_window_proc(window, win::WM_NCHITTEST, 0, win::make_lparam(20, 20)));
}

TEST_F(EnvironmentTest, RegisterWindowClassTakesWhatIsGiven) {
  EXPECT_FALSE(register_window_class());  // the framework class exists already

  const win::Icon own_icon = program_class_icon();
  ASSERT_TRUE(register_window_class("Zuvo Test Class", 0u, win::Icon{}, win::IDC_HAND,
                                    [this](Hwnd h, win::Msg m, win::Wparam w, win::Lparam l) {
                                      seen.push_back(m);
                                      return default_window_proc(h, m, w, l);
                                    }));
  EXPECT_EQ(g_class_icon, nullptr);  // the icon given, none here, is the class icon now
  UiWindowOptions options;
  options.class_name = "Zuvo Test Class";
  options.show = true;
  options.x = 0;
  options.y = 0;
  const Hwnd window = create_ui_window(options);
  ASSERT_TRUE(window);
  EXPECT_EQ(win::get_class_icon(window, true), nullptr);
  EXPECT_NE(std::count(seen.begin(), seen.end(), win::WM_CREATE), 0);
  // Without CS_DBLCLKS a second click stays a button press.
  seen.clear();
  win::headless::double_click(window, 20, 20);
  EXPECT_EQ(std::count(seen.begin(), seen.end(), win::WM_LBUTTONDBLCLK), 0);
  EXPECT_EQ(std::count(seen.begin(), seen.end(), win::WM_LBUTTONDOWN), 2);
  g_class_icon = own_icon;
}

}  // namespace
}  // namespace ui
