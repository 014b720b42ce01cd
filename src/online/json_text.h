// JSON text in and out for JsonDocument: the strict reader that builds a value and the
// writer that turns one back into text, both as a script engine's JSON.parse and
// JSON.stringify behave on the points where a plain parser differs:
//   - a string escape of a lone surrogate (a "\ud800" not followed by a low one) reads
//     as U+FFFD instead of failing the whole text;
//   - a number beyond the double range reads as plus or minus infinity, one too small
//     for a double as 0;
//   - numbers are written the shortest way that reads back the same (3, not 3.0; 1e+21;
//     0.1; -0 as 0), and a number JSON cannot hold (NaN, infinity) as null.
// Nothing may follow the value but blanks: not even a zero byte.
#pragma once

#include <nlohmann/json.hpp>

#include <cstddef>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

namespace json_text {

using Json = nlohmann::ordered_json;

// The value of the JSON text (a leading UTF-8 byte-order mark skipped, invalid UTF-8
// inside strings read as U+FFFD); nothing when it is not JSON or nested deeper than
// `max_depth` arrays and objects. When the value is an array, only its first
// `kept_elements` elements are kept: the others are read (the whole text must still be
// JSON) but never built, so a huge array costs little more than the scan of its text.
std::optional<Json> parse(std::string_view text, int max_depth,
                          std::size_t kept_elements = std::numeric_limits<std::size_t>::max());

// The value as compact JSON text.
std::string write(const Json& value);

// A number as a script's Number.prototype.toString writes it: the shortest digits
// that read back to the same number, plain from 1e-6 to below 1e21, else "1.5e+21";
// "NaN", "Infinity", "-Infinity"; 0 for both zeros.
std::string number_text(double number);

}  // namespace json_text
