// Traditional to simplified Chinese, the mapping of LCMAP_SIMPLIFIED_CHINESE.
#pragma once

#include <string>
#include <string_view>

namespace text {

// The UTF-8 text with traditional Chinese characters replaced by their simplified
// forms (ICU's "Traditional-Simplified" mapping); all other characters are kept.
// Invalid bytes become U+FFFD. Should the mapping be unavailable, the text is returned
// unchanged. Safe to call from any thread. Throws std::length_error for a text of
// 2 GiB or more.
std::string to_simplified_chinese(std::string_view text);

}  // namespace text
