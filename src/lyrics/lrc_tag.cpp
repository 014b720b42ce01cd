#include "lyrics/lrc_tag.h"

#include "platform/text/utf8.h"

namespace lyrics {
namespace {

bool starts_with_digit(std::string_view text) { return !text.empty() && text.front() >= '0' && text.front() <= '9'; }

int take_digit(std::string_view& text) {
  const int digit = text.front() - '0';
  text.remove_prefix(1);
  return digit;
}

}  // namespace

std::string_view cut_lyric_text(std::string_view text) {
  if (text.size() <= MAX_LYRIC_TEXT_BYTES) return text;
  // The last character boundary at or before the limit.
  return text.substr(0, text::previous_char_boundary(text, MAX_LYRIC_TEXT_BYTES + 1));
}

void skip_blanks(std::string_view& text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
}

int take_sign(std::string_view& text) {
  if (text.empty() || (text.front() != '-' && text.front() != '+')) return 1;
  const int sign = text.front() == '-' ? -1 : 1;
  text.remove_prefix(1);
  return sign;
}

std::int64_t take_number(std::string_view& text, std::int64_t limit) {
  std::int64_t value = 0;
  // Once at the limit, value * 10 could overflow: the rest of the digits are only skipped.
  while (starts_with_digit(text)) {
    const int digit = take_digit(text);
    value = value > (limit - digit) / 10 ? limit : value * 10 + digit;
  }
  return value;
}

std::int64_t take_fraction_ms(std::string_view& text) {
  std::int64_t ms = 0;
  for (std::int64_t scale = 100; starts_with_digit(text); scale /= 10) ms += take_digit(text) * scale;
  return ms;
}

}  // namespace lyrics
