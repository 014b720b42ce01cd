#include "online/text_codec.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace std::string_literals;
using namespace std::string_view_literals;

// The same texts in the encodings met at the edges.
const std::string ZHONG_WEN_GBK = "\xD6\xD0\xCE\xC4";        // 中文
const std::string ZHONG_WEN_BIG5 = "\xA4\xA4\xA4\xE5";       // 中文
const std::string ZHONG_WEN_UTF16 = "\x2D\x4E\x87\x65";      // 中文
const std::string GE_CI_BIG5 = "\xBA\x71\xB5\xFC";           // 歌詞
const std::string TRADITIONAL_BIG5 = "\xC1\x63\xC5\xE9\xA4\xA4\xA4\xE5";  // 繁體中文
const std::string AI_UTF16 = "\x31\x72";                     // 爱, which Big5 lacks

struct EncodeCase {
  std::string_view label;
  std::string_view text;
  bool keep_unreserved;
  bool utf8;
  std::string_view expected;
};

TEST(UrlEncode, EncodesEveryByteAsUpperCaseHex) {
  const std::vector<EncodeCase> cases = {
      {"empty", "", false, false, ""},
      {"empty as UTF-8", "", false, true, ""},
      {"letters are encoded too", "abc", false, true, "%61%62%63"},
      {"leading blank sent as %20", " 晴天", false, true, "%20%E6%99%B4%E5%A4%A9"},
      {"two Chinese characters give six groups", "中文", false, true, "%E4%B8%AD%E6%96%87"},
      {"without utf8 the GBK bytes", "中文", false, false, "%D6%D0%CE%C4"},
      {"single hex digit gets a zero", "\n\t", false, true, "%0A%09"},
      {"upper-case hex digits", "ë", false, true, "%C3%AB"},
      {"invalid byte sent as U+FFFD", "a\xFF", false, true, "%61%EF%BF%BD"},
      {"keep unreserved", "a-b.c/d e~_Z9", true, true, "a-b.c%2Fd%20e%7E%5FZ9"},
      {"keep unreserved with Chinese", "歌-1", true, true, "%E6%AD%8C-1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(url_encode(c.text, c.keep_unreserved, c.utf8), c.expected);
  }
}

struct ConversionCase {
  std::string_view label;
  std::function<std::string(std::string_view)> convert;
  std::string input;
  std::string expected;
};

TEST(CodePages, ConvertRealChineseText) {
  const std::string zhong_wen_utf16_z = ZHONG_WEN_UTF16 + "\0\0"s;
  const std::vector<ConversionCase> cases = {
      // Program text (UTF-8) and UTF-8 from outside.
      {"gbk_to_utf8 keeps program text", gbk_to_utf8, "周杰伦 - 晴天", "周杰伦 - 晴天"},
      {"gbk_to_utf8 repairs an invalid byte", gbk_to_utf8, "晴\xFF天", "晴\uFFFD天"},
      {"utf8_text_to_gbk repairs a cut character", utf8_text_to_gbk, "晴\xE5\xA4", "晴\uFFFD"},
      {"utf8_bytes_to_gbk keeps characters GBK lacks", utf8_bytes_to_gbk, "<p>€ 😀 晴天</p>", "<p>€ 😀 晴天</p>"},
      {"utf8_bytes_to_gbk keeps the page after a bad byte", utf8_bytes_to_gbk, "a\x80" "b", "a\uFFFDb"},
      // UTF-16LE at the edge.
      {"utf8_bytes_to_utf16 adds no terminator", utf8_bytes_to_utf16, "中文", ZHONG_WEN_UTF16},
      {"utf16_bytes_to_gbk", utf16_bytes_to_gbk, ZHONG_WEN_UTF16, "中文"},
      {"utf16_bytes_to_gbk stops at a zero unit", utf16_bytes_to_gbk, zhong_wen_utf16_z + "A\0"s, "中文"},
      {"utf16_bytes_to_gbk: odd last byte", utf16_bytes_to_gbk, ZHONG_WEN_UTF16 + "A", "中文\uFFFD"},
      {"utf16_bytes_to_gbk: lone surrogate", utf16_bytes_to_gbk, "\x3D\xD8" "A\0"s, "\uFFFDA"},
      {"multibyte_to_utf16 from UTF-8 ends in a zero unit",
       [](std::string_view s) { return multibyte_to_utf16(s); }, "中文", zhong_wen_utf16_z},
      {"multibyte_to_utf16 from GBK",
       [](std::string_view s) { return multibyte_to_utf16(s, CODE_PAGE_GBK); }, ZHONG_WEN_GBK, zhong_wen_utf16_z},
      {"multibyte_to_utf16 from Big5",
       [](std::string_view s) { return multibyte_to_utf16(s, CODE_PAGE_BIG5); }, ZHONG_WEN_BIG5, zhong_wen_utf16_z},
      {"a bad GBK pair loses only its lead byte",
       [](std::string_view s) { return multibyte_to_utf16(s, CODE_PAGE_GBK); }, "\xD6 A", "\xFD\xFF \0A\0\0\0"s},
      {"multibyte_to_utf16 refuses an unknown code page",
       [](std::string_view s) { return multibyte_to_utf16(s, 1252); }, "abc", ""},
      {"utf16_to_multibyte to program text stops at the zero unit",
       [](std::string_view s) { return utf16_to_multibyte(s); }, zhong_wen_utf16_z + "A\0"s, "中文"},
      {"utf16_to_multibyte to GBK",
       [](std::string_view s) { return utf16_to_multibyte(s, CODE_PAGE_GBK); }, ZHONG_WEN_UTF16, ZHONG_WEN_GBK},
      {"utf16_to_multibyte to Big5, a missing character as ?",
       [](std::string_view s) { return utf16_to_multibyte(s, CODE_PAGE_BIG5); },
       ZHONG_WEN_UTF16 + AI_UTF16, "\xA4\xA4\xA4\xE5?"},
      // Big5 pages and the simplified mapping.
      {"big5_to_gbk keeps traditional characters", big5_to_gbk, GE_CI_BIG5, "歌詞"},
      {"big5_to_gbk: a cut character", big5_to_gbk, "\xBA\x71\xB5", "歌\uFFFD"},
      {"big5_to_gbk_simplified", big5_to_gbk_simplified, TRADITIONAL_BIG5, "繁体中文"},
      {"to_simplified_chinese", to_simplified_chinese, "周杰倫 - 歌詞 ABC", "周杰伦 - 歌词 ABC"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(c.convert(c.input), c.expected);
  }
}

TEST(CodePages, EmptyInputGivesEmptyOutput) {
  for (int code_page : {CODE_PAGE_ANSI, CODE_PAGE_GBK, CODE_PAGE_BIG5, CODE_PAGE_UTF8}) {
    EXPECT_EQ(multibyte_to_utf16("", code_page), "");
    EXPECT_EQ(utf16_to_multibyte("", code_page), "");
    EXPECT_EQ(utf16_to_multibyte("\0\0"sv, code_page), "");
  }
  for (const auto& convert : std::vector<std::function<std::string(std::string_view)>>{
           gbk_to_utf8, utf8_text_to_gbk, big5_to_gbk_simplified, big5_to_gbk, to_simplified_chinese,
           utf8_bytes_to_gbk, utf8_bytes_to_utf16, utf16_bytes_to_gbk}) {
    EXPECT_EQ(convert(""), "");
  }
}

TEST(CodePages, Utf16RoundTripThroughTheTerminatedForm) {
  const std::string_view text = "繁體中文 😀 abc";
  EXPECT_EQ(utf16_bytes_to_gbk(multibyte_to_utf16(text)), text);
  EXPECT_EQ(utf16_to_multibyte(utf8_bytes_to_utf16(text)), text);
}

TEST(ByteHelpers, MakeZeroBytesAndSpaces) {
  EXPECT_EQ(make_zero_bytes(3), "\0\0\0"sv);
  EXPECT_EQ(make_space_text(2), "  ");
  for (long long count : {0LL, -1LL}) {
    EXPECT_EQ(make_zero_bytes(count), "");
    EXPECT_EQ(make_space_text(count), "");
  }
}

}  // namespace
