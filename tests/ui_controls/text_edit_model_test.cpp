// The text edit's model: storing a text (line breaks, lone LFs and CRs, one-line cut),
// edits at the start, middle and end and across line breaks with the line table after
// each, positions inside a character, the display form, and the layout: boxes of the
// lines after local edits equal those of a full layout, the widest line, wrapping.
#include "ui_controls/text_edit_model.h"

#include "platform/gdip/gdip.h"
#include "platform/text/utf8.h"
#include "ui_core/environment.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

namespace ui {
namespace {

std::vector<int> starts_of(const TextEditModel& m) {
  std::vector<int> starts;
  for (int i = 1; i <= m.line_count(); ++i) starts.push_back(m.line_start(i));
  return starts;
}

TEST(TextEditModelTest, StoringATextNormalisesItsLineBreaks) {
  const struct {
    const char* name;
    std::string given;
    bool multi_line;
    std::string stored;
    std::vector<int> starts;
  } cases[] = {
      {"three lines, the last empty", "歌\r\n词\r\n", true, "歌\r\n词\r\n", {1, 6, 11}},
      {"lone LF dropped", "歌\n词", true, "歌词", {1}},
      {"two lone LFs dropped", "歌\n\n词", true, "歌词", {1}},
      {"leading LF dropped", "\n歌", true, "歌", {1}},
      {"lone CR kept as a character", "歌\r词", true, "歌\r词", {1}},
      {"CR before CR LF", "歌\r\r\n词", true, "歌\r\r\n词", {1, 7}},
      {"one line cut at its first break", "歌词\r\n播放", false, "歌词", {1}},
      {"invalid bytes become U+FFFD", "a\xFF\xE6\xad", true, "a\xEF\xBF\xBD\xEF\xBF\xBD", {1}},
      {"empty", "", true, "", {1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TextEditModel m;
    std::string variable = c.given;
    m.set_text(variable, c.multi_line, 0, "*");
    EXPECT_EQ(m.text(), c.stored);
    EXPECT_EQ(variable, c.stored);  // the caller's variable gets the stored text
    EXPECT_EQ(starts_of(m), c.starts);
    EXPECT_EQ(m.length(), static_cast<int>(c.stored.size()));
  }
}

TEST(TextEditModelTest, LineTextsAndTheirDisplayForm) {
  TextEditModel m;
  m.set_text("歌 词\r\n\r\n播放a", true, 0, "*");
  EXPECT_EQ(m.line_text(1), "歌 词");
  EXPECT_EQ(m.line_text(2), "");
  EXPECT_EQ(m.line_text(3), "播放a");
  EXPECT_EQ(m.line_text(1, {}, true), "歌\t词");  // spaces shown as tabs
  EXPECT_EQ(m.line_text(3, 4), "播");              // a count inside 放 stops before it
  EXPECT_EQ(m.line_text(3, 6), "播放");
  EXPECT_EQ(m.line_length(3), 3);
  EXPECT_EQ(m.line_text(0), "");
  EXPECT_EQ(m.line_text(4), "");
  EXPECT_EQ(m.line_start(0), 0);
  EXPECT_EQ(m.line_start(4), 0);
  EXPECT_EQ(m.line_rect(4), RectF{});

  TextEditModel masked;
  masked.set_text("播放a", true, DISPLAY_MODE_MASKED, "●");
  EXPECT_EQ(masked.line_text(1, {}, true), "●●●");  // one mask per character
  EXPECT_EQ(masked.line_text(1), "播放a");
}

// Edits of "歌词\r\n播放": 歌 at 1-3, 词 4-6, CR 7, LF 8, 播 9-11, 放 12-14.
TEST(TextEditModelTest, EditsKeepTheLineTable) {
  const std::string base = "歌词\r\n播放";
  const struct {
    const char* name;
    std::string initial;
    bool multi_line;
    int a, b;  // the range replaced; a == b inserts
    std::string inserted;
    std::string text;
    std::vector<int> starts;
  } cases[] = {
      {"insert at the start", base, true, 1, 1, "新", "新歌词\r\n播放", {1, 12}},
      {"insert in the middle", base, true, 4, 4, "的", "歌的词\r\n播放", {1, 12}},
      {"insert at the end", base, true, 15, 15, "！", "歌词\r\n播放！", {1, 9}},
      {"insert a line break", base, true, 4, 4, "\r\n", "歌\r\n词\r\n播放", {1, 6, 11}},
      {"insert lines ending in a break", base, true, 9, 9, "甲\r\n乙\r\n", "歌词\r\n甲\r\n乙\r\n播放", {1, 9, 14, 19}},
      {"inserted lone LF dropped", base, true, 1, 1, "a\nb", "ab歌词\r\n播放", {1, 11}},
      {"insert inside a character goes before it", base, true, 5, 5, "x", "歌x词\r\n播放", {1, 10}},
      {"delete at the start", base, true, 1, 4, "", "词\r\n播放", {1, 6}},
      {"delete at the end", base, true, 12, 15, "", "歌词\r\n播", {1, 9}},
      {"delete across the break", base, true, 4, 12, "", "歌放", {1}},
      {"delete the break only", base, true, 7, 9, "", "歌词播放", {1}},
      {"delete with the ends swapped", base, true, 9, 4, "", "歌播放", {1}},
      {"delete from inside characters", base, true, 2, 5, "", "词\r\n播放", {1, 6}},
      {"insert between CR and LF breaks the pair", base, true, 8, 8, "x", "歌词\rx播放", {1}},
      {"LF after a lone CR makes a break", "歌\r词", true, 5, 5, "\n", "歌\r\n词", {1, 6}},
      {"replace a selection over lines", "甲\r\n乙\r\n丙", true, 6, 11, "丁", "甲\r\n丁丙", {1, 6}},
      {"insert into an empty text", "", true, 1, 1, "歌\r\n", "歌\r\n", {1, 6}},
      {"one line keeps the text before the first break", "歌词", false, 4, 4, "甲\r\n乙", "歌甲", {1}},
      {"one line delete", "歌词", false, 1, 4, "", "词", {1}},
      {"invalid bytes arrive as U+FFFD", base, true, 1, 1, "\xC0", "\xEF\xBF\xBD歌词\r\n播放", {1, 12}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TextEditModel m;
    m.set_text(c.initial, c.multi_line, 0, "*");
    m.replace_range(c.a, c.b, c.inserted, c.multi_line);
    EXPECT_EQ(m.text(), c.text);
    EXPECT_EQ(starts_of(m), c.starts);
    EXPECT_TRUE(text::is_utf8(m.text()));
  }

  TextEditModel m;
  m.set_text(base, true, 0, "*");
  EXPECT_EQ(m.substring(9, 4), "词\r\n");
  EXPECT_EQ(m.substring(5, 10), "词\r\n");  // both ends move to their characters' starts
  m.insert_at(m.length() + 1, "了", true);
  EXPECT_EQ(m.text(), "歌词\r\n播放了");
  m.delete_range(1, 4, true);
  EXPECT_EQ(m.text(), "词\r\n播放了");
}

// Local edits give the same text and lines as storing the edited text whole.
TEST(TextEditModelTest, LocalEditsAgreeWithStoringTheWholeText) {
  const std::string pieces[] = {"歌", "a", "\r\n", "\r", "\n", " ", "词语", "\r\n\r\n", "\xF0\x9F\x8E\xB5"};
  std::mt19937 random(12);
  TextEditModel m;
  m.set_text("第一行\r\n第二行 two\r\n\r\n第四", true, 0, "*");
  for (int round = 0; round < 400; ++round) {
    std::uniform_int_distribution<int> position(1, m.length() + 1);
    const int a = position(random), b = round % 3 == 0 ? a : position(random);
    const std::string inserted = round % 4 == 1 ? std::string() : pieces[random() % std::size(pieces)];
    const std::string before = m.text();
    m.replace_range(a, b, inserted, true);

    // The whole-text way: splice at the positions moved to character starts, store.
    const auto start_of = [&](int p) {
      std::size_t o = static_cast<std::size_t>(p - 1);
      return text::is_char_boundary(before, o) ? o : text::previous_char_boundary(before, o);
    };
    const std::size_t lo = start_of(std::min(a, b)), hi = start_of(std::max(a, b));
    TextEditModel whole;
    whole.set_text(before.substr(0, lo) + inserted + before.substr(hi), true, 0, "*");
    ASSERT_EQ(m.text(), whole.text()) << "round " << round;
    ASSERT_EQ(starts_of(m), starts_of(whole)) << "round " << round;
  }
}

class TextEditModelLayoutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    font = create_default_font();
    ASSERT_NE(font, nullptr);
    ASSERT_EQ(gdip::create_bitmap_from_scan0(10, 10, 0, gdip::PIXEL_FORMAT_32BPP_ARGB, nullptr, bitmap),
              gdip::Status::Ok);
    ASSERT_EQ(gdip::get_image_graphics_context(*bitmap, graphics), gdip::Status::Ok);
  }
  void lay_out(TextEditModel& m, int mode = 3, float width = 300) {
    m.layout(*graphics, RectF{2, 3, width, 100}, font.get(), nullptr, mode);
  }
  // The same text laid out from scratch.
  void expect_as_full_layout(const TextEditModel& m, int mode = 3, float width = 300) {
    TextEditModel fresh;
    fresh.set_text(m.text(), true, 0, "*");
    lay_out(fresh, mode, width);
    ASSERT_EQ(m.line_count(), fresh.line_count());
    for (int i = 1; i <= m.line_count(); ++i) EXPECT_EQ(m.line_rect(i), fresh.line_rect(i)) << "line " << i;
    EXPECT_EQ(m.content_width(), fresh.content_width());
    EXPECT_EQ(m.content_height(), fresh.content_height());
  }

  std::unique_ptr<gdip::Font> font;
  std::unique_ptr<gdip::Bitmap> bitmap;
  std::unique_ptr<gdip::Graphics> graphics;
};

TEST_F(TextEditModelLayoutTest, LinesAreStackedAndTheWidestSetsTheWidth) {
  TextEditModel m;
  m.set_text("短\r\n一行很长的歌词文字\r\n\r\n中等长度", true, 0, "*");
  EXPECT_EQ(m.line_rect(1), RectF{});  // nothing laid out yet
  lay_out(m);
  const int h = m.line_height();
  ASSERT_GT(h, 8);
  EXPECT_GT(m.char_width(), 6);
  for (int i = 1; i <= 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(m.line_rect(i).y, static_cast<float>((i - 1) * h));
    EXPECT_EQ(m.line_rect(i).height, static_cast<float>(h));
    EXPECT_EQ(m.line_rect(i).x, 0.0f);
  }
  EXPECT_GT(m.line_rect(2).width, m.line_rect(4).width);
  EXPECT_GT(m.line_rect(3).width, 0.0f);  // an empty line still has a box
  EXPECT_EQ(m.content_width(), static_cast<int>(m.line_rect(2).width));
  EXPECT_EQ(m.content_height(), 4 * h);

  // The widest line shrinks: the width follows the next widest.
  m.delete_range(m.line_start(2) + 3, m.line_start(2) + 27, true);
  EXPECT_EQ(m.line_rect(2), RectF{});  // changed, not measured yet
  lay_out(m);
  EXPECT_EQ(m.content_width(), static_cast<int>(m.line_rect(4).width));
  expect_as_full_layout(m);

  // A line grows past the others, lines are split and joined.
  m.insert_at(m.line_start(1) + 3, "变成了最长的一行歌词文字", true);
  m.insert_at(m.line_start(4) + 3, "\r\n", true);
  m.delete_range(m.line_start(2) - 2, m.line_start(2), true);
  lay_out(m);
  expect_as_full_layout(m);
}

TEST_F(TextEditModelLayoutTest, AnEmptyTextHasNoSizeButAMeasuredLine) {
  TextEditModel m;
  m.set_text("", true, 0, "*");
  lay_out(m);
  EXPECT_EQ(m.content_width(), 0);
  EXPECT_EQ(m.content_height(), 0);
  EXPECT_GT(m.line_height(), 0);
  EXPECT_GT(m.char_width(), 0);
  m.insert_at(1, "歌", true);
  lay_out(m);
  EXPECT_EQ(m.content_height(), m.line_height());
  EXPECT_GT(m.content_width(), 0);
}

TEST_F(TextEditModelLayoutTest, WrappedLinesPushTheLinesBelowThem) {
  TextEditModel m;
  m.set_text("这是一行会在窄视图里折成好几行的很长很长的歌词\r\n下一行", true, 0, "*");
  lay_out(m, LAYOUT_MODE_WRAP, 60);
  const RectF first = m.line_rect(1), second = m.line_rect(2);
  EXPECT_GT(first.height, 2.0f * static_cast<float>(m.line_height()));
  EXPECT_EQ(second.y, static_cast<float>(static_cast<int>(first.height)));
  EXPECT_LE(first.width, 60.0f);

  m.delete_range(4, m.line_start(2) - 2, true);  // the first line becomes one character
  lay_out(m, LAYOUT_MODE_WRAP, 60);
  EXPECT_EQ(m.line_rect(2).y, static_cast<float>(static_cast<int>(m.line_rect(1).height)));
  EXPECT_LT(m.line_rect(2).y, second.y);
  expect_as_full_layout(m, LAYOUT_MODE_WRAP, 60);
}

}  // namespace
}  // namespace ui
