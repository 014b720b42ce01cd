#include "platform/text/utf8.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace std::string_literals;

const std::string FFFD = "\xEF\xBF\xBD";

// A text, the byte lengths of its characters in order, and its repaired form.
struct PieceCase {
  const char* name;
  std::string bytes;
  std::vector<std::size_t> pieces;
  std::string repaired;
};

void PrintTo(const PieceCase& c, std::ostream* os) { *os << c.name; }

class Utf8Pieces : public testing::TestWithParam<PieceCase> {};

// Stepping forward, stepping back, the boundary test, counting and repairing must all
// cut the text into the same characters.
TEST_P(Utf8Pieces, AllOperationsAgreeOnCharacters) {
  const PieceCase& c = GetParam();
  std::vector<std::size_t> boundaries{0};
  for (std::size_t length : c.pieces) boundaries.push_back(boundaries.back() + length);
  ASSERT_EQ(boundaries.back(), c.bytes.size());

  std::vector<std::size_t> forward{0};
  for (std::size_t pos = 0; pos < c.bytes.size();) {
    EXPECT_EQ(text::char_length(c.bytes, pos), text::next_char_boundary(c.bytes, pos) - pos);
    pos = text::next_char_boundary(c.bytes, pos);
    forward.push_back(pos);
  }
  EXPECT_EQ(forward, boundaries);

  std::vector<std::size_t> backward{c.bytes.size()};
  for (std::size_t pos = c.bytes.size(); pos > 0;) {
    pos = text::previous_char_boundary(c.bytes, pos);
    backward.insert(backward.begin(), pos);
  }
  EXPECT_EQ(backward, boundaries);

  for (std::size_t pos = 0; pos <= c.bytes.size(); ++pos) {
    const bool expected =
        std::find(boundaries.begin(), boundaries.end(), pos) != boundaries.end();
    EXPECT_EQ(text::is_char_boundary(c.bytes, pos), expected) << "at " << pos;
  }

  const std::string repaired = text::sanitize_utf8(c.bytes);
  EXPECT_EQ(repaired, c.repaired);
  EXPECT_EQ(text::is_utf8(c.bytes), repaired == c.bytes);
  EXPECT_TRUE(text::is_utf8(repaired));
  EXPECT_EQ(text::char_count(c.bytes), c.pieces.size());
  EXPECT_EQ(text::char_count(repaired), c.pieces.size());
  EXPECT_EQ(text::utf16_length(c.bytes), text::utf16_length(repaired));
}

INSTANTIATE_TEST_SUITE_P(
    Text, Utf8Pieces,
    testing::Values(
        PieceCase{"WellFormed", "a\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80", {1, 2, 3, 4},
                  "a\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80"},
        PieceCase{"Empty", "", {}, ""},
        PieceCase{"EmbeddedZero", "a\0b"s, {1, 1, 1}, "a\0b"s},
        PieceCase{"LoneContinuation", "\x80\xBF" "a", {1, 1, 1}, FFFD + FFFD + "a"},
        PieceCase{"InvalidLeads", "\xC0\xAF\xF5\xFF", {1, 1, 1, 1}, FFFD + FFFD + FFFD + FFFD},
        PieceCase{"Overlong3", "\xE0\x80\xAF", {1, 1, 1}, FFFD + FFFD + FFFD},
        PieceCase{"Surrogate", "\xED\xA0\x80", {1, 1, 1}, FFFD + FFFD + FFFD},
        PieceCase{"AboveMax", "\xF4\x90\x80\x80", {1, 1, 1, 1}, FFFD + FFFD + FFFD + FFFD},
        PieceCase{"CutBeforeAscii", "\xE4\xB8" "a\xE4\xB8\xAD", {2, 1, 3},
                  FFFD + "a\xE4\xB8\xAD"},
        PieceCase{"CutByEnd", "a\xF0\x9F\x98", {1, 3}, "a" + FFFD},
        PieceCase{"ExtraContinuation", "\xE4\xB8\xAD\x80\x80", {3, 1, 1},
                  "\xE4\xB8\xAD" + FFFD + FFFD}),
    [](const testing::TestParamInfo<PieceCase>& info) { return info.param.name; });

TEST(TextUtf8, CutEndAcceptedOnlyWhenAskedAndOnlyAtTheEnd) {
  struct Case {
    std::string bytes;
    bool strict;
    bool cut_allowed;
  };
  const Case cases[] = {
      {"\xE4\xB8\xAD", true, true},
      {"a\xE4\xB8", false, true},
      {"a\xF0\x9F\x98", false, true},
      {"a\xC3", false, true},
      {"\xE4\xB8\xE4\xB8\xAD", false, false},  // cut in the middle
      {"a\x80", false, false},                 // a continuation byte is no beginning
      {"a\xC0", false, false},                 // nor is a byte that never starts one
      {"a\xE0\x80", false, false},             // nor an overlong beginning
  };
  for (const Case& c : cases) {
    EXPECT_EQ(text::is_utf8(c.bytes), c.strict) << testing::PrintToString(c.bytes);
    EXPECT_EQ(text::is_utf8(c.bytes, true), c.cut_allowed) << testing::PrintToString(c.bytes);
  }
}

// "a", "中" (3 bytes, 1 unit), "😀" (4 bytes, 2 units), "b".
const std::string MIXED = "a\xE4\xB8\xAD\xF0\x9F\x98\x80" "b";

TEST(TextUtf8, CharacterIndexAndByteOffset) {
  const std::pair<std::ptrdiff_t, std::size_t> to_offset[] = {
      {-1, 0}, {0, 0}, {1, 1}, {2, 4}, {3, 8}, {4, 9}, {5, 9}};
  for (auto [index, offset] : to_offset) {
    EXPECT_EQ(text::char_index_to_byte_offset(MIXED, index), offset) << index;
  }
  const std::pair<std::size_t, std::size_t> to_index[] = {
      {0, 0}, {1, 1}, {2, 1}, {4, 2}, {7, 2}, {8, 3}, {9, 4}, {100, 4}};
  for (auto [offset, index] : to_index) {
    EXPECT_EQ(text::byte_offset_to_char_index(MIXED, offset), index) << offset;
  }
  EXPECT_EQ(text::char_index_to_byte_offset("", 3), 0u);
}

TEST(TextUtf8, Utf16IndexAndByteOffset) {
  EXPECT_EQ(text::utf16_length(MIXED), 5u);
  EXPECT_EQ(text::utf16_length(""), 0u);
  // Unit 3 is the second half of the surrogate pair: it rounds down to the emoji.
  const std::pair<std::ptrdiff_t, std::size_t> to_offset[] = {
      {-1, 0}, {0, 0}, {1, 1}, {2, 4}, {3, 4}, {4, 8}, {5, 9}, {6, 9}};
  for (auto [index, offset] : to_offset) {
    EXPECT_EQ(text::utf16_index_to_byte_offset(MIXED, index), offset) << index;
  }
  const std::pair<std::size_t, std::size_t> to_index[] = {
      {0, 0}, {1, 1}, {3, 1}, {4, 2}, {6, 2}, {8, 4}, {9, 5}, {100, 5}};
  for (auto [offset, index] : to_index) {
    EXPECT_EQ(text::byte_offset_to_utf16_index(MIXED, offset), index) << offset;
  }
}

TEST(TextUtf8, PositionsPastTheEnd) {
  EXPECT_EQ(text::char_length(MIXED, MIXED.size()), 0u);
  EXPECT_EQ(text::next_char_boundary(MIXED, MIXED.size() + 5), MIXED.size());
  EXPECT_EQ(text::previous_char_boundary(MIXED, MIXED.size() + 5), MIXED.size() - 1);
  EXPECT_FALSE(text::is_char_boundary(MIXED, MIXED.size() + 1));
  // From inside a character both directions land on its edges.
  EXPECT_EQ(text::next_char_boundary(MIXED, 2), 4u);
  EXPECT_EQ(text::previous_char_boundary(MIXED, 6), 4u);
}

}  // namespace

namespace {

// Each character's code point, and U+FFFD for each ill-formed piece, so that a key
// typed as text reaches a window as the characters it is.
TEST(TextUtf8, DecodesCharactersAndReplacesBadPieces) {
  const std::string s = "a\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80\xC0\xAF\xED\xA0\x80z";
  std::vector<char32_t> seen;
  for (std::size_t i = 0; i < s.size(); i += text::char_length(s, i)) seen.push_back(text::decode_char(s, i));
  EXPECT_EQ(seen, (std::vector<char32_t>{U'a', U'\u00E9', U'\u4E2D', U'\U0001F600', 0xFFFD, 0xFFFD, 0xFFFD,
                                         0xFFFD, 0xFFFD, U'z'}));
  EXPECT_EQ(text::decode_char(s, s.size()), 0u);
}

}  // namespace
