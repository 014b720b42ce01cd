// Clipboard text on the headless display: round trips, an empty clipboard, and what
// another program left there arriving as valid UTF-8.
#include "platform/win/clipboard.h"
#include "platform/win/headless.h"
#include "platform/win/win.h"

#include <gtest/gtest.h>

#include <string>

namespace win {
namespace {

class ClipboardTest : public ::testing::Test {
 protected:
  void SetUp() override { headless::start(); }
  void TearDown() override { shutdown(); }
  MemoryClipboard& held() { return headless::backend().clipboard_store; }
};

TEST_F(ClipboardTest, TextRoundTrips) {
  for (const std::string text : {"晴天 - 周杰伦", "第一行\r\n第二行", "ABC", "🎵 emoji", ""}) {
    ASSERT_TRUE(set_clipboard_text(text));
    EXPECT_TRUE(has_clipboard_text()) << text;
    EXPECT_EQ(get_clipboard_text(), text);
  }
}

TEST_F(ClipboardTest, EmptyClipboardHoldsNoText) {
  EXPECT_FALSE(has_clipboard_text());
  EXPECT_EQ(get_clipboard_text(), "");
  set_clipboard_text("歌词");
  empty_clipboard();
  EXPECT_FALSE(has_clipboard_text());
  EXPECT_EQ(get_clipboard_text(), "");
}

// What another program put there, byte for byte, and what the program reads.
TEST_F(ClipboardTest, InvalidBytesArriveAsReplacementCharacters) {
  const struct {
    std::string bytes;
    std::string read;
  } cases[] = {
      {"\xFF", "\uFFFD"},
      {"中\xE6\x96", "中\uFFFD"},            // the last character cut off
      {"a\xC0\xAFz", "a\uFFFD\uFFFDz"},      // an over-long form
      {"\xED\xA0\x80", "\uFFFD\uFFFD\uFFFD"},  // a UTF-16 surrogate
      {"\xD6\xD0\xCE\xC4", "\uFFFD\uFFFD\uFFFD\uFFFD"},  // GBK bytes of 中文
      {std::string("ab\0cd", 5), "ab"},      // a text ends at its first NUL
  };
  for (const auto& c : cases) {
    held().set_text(c.bytes);
    EXPECT_EQ(get_clipboard_text(), c.read) << ::testing::PrintToString(c.bytes);
  }
}

TEST_F(ClipboardTest, TextPutThereIsValidUtf8WithTheDesktopsLineBreaks) {
  ASSERT_TRUE(set_clipboard_text("歌\xFF\r\n词"));
  EXPECT_EQ(held().text(), "歌\uFFFD\n词");
}

// Another program's lines keep their breaks, whichever it used.
TEST_F(ClipboardTest, LineBreaksArriveAsCrLf) {
  const struct {
    std::string bytes;
    std::string read;
  } cases[] = {
      {"一\n二\n", "一\r\n二\r\n"},
      {"一\r\n二", "一\r\n二"},
      {"一\r二", "一\r\n二"},
      {"\n\n", "\r\n\r\n"},
      {"\r\r\n", "\r\n\r\n"},
  };
  for (const auto& c : cases) {
    held().set_text(c.bytes);
    EXPECT_EQ(get_clipboard_text(), c.read) << ::testing::PrintToString(c.bytes);
  }
}

}  // namespace
}  // namespace win
