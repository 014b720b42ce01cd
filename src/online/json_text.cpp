#include "online/json_text.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <memory>
#include <unordered_set>
#include <utility>
#include <vector>

#include "platform/text/ascii.h"
#include "platform/text/utf8.h"

namespace json_text {
namespace {

using Object = Json::object_t;      // a vector of (key, value) pairs in their order
using Members = Object::Container;  // that vector
using Array = Json::array_t;

constexpr std::string_view UTF8_BOM = "\xEF\xBB\xBF";

// ---------------------------------------------------------------------------------
// Building the value

// Builds the value from the reader's events. Nesting deeper than the limit stops the
// read; elements of the outermost array beyond the kept ones are read but not built;
// and a large object finds repeated keys through a hash index instead of a scan
// of its members (the plain ordered map makes an object of n keys cost n * n / 2
// comparisons). A repeated key keeps its first place and takes the last value, as
// JavaScript has it.
class BoundedDomBuilder {
 public:
  BoundedDomBuilder(Json& result, int max_depth, std::size_t kept_elements)
      : result_(result), max_depth_(max_depth), kept_elements_(kept_elements) {}

  // Whether the value read next is dropped: it is an element of the outermost array
  // beyond the kept ones, or lies inside one.
  bool dropping() const {
    if (dropped_depth_ > 0) return true;
    if (frames_.size() != 1) return false;
    const Json& top = *frames_.front().node;
    return top.is_array() && top.get_ref<const Array&>().size() >= kept_elements_;
  }

  // Places a value where the next one goes; remembers where it went in last_.
  template <class V>
  void put(V&& value) {
    if (dropping()) return;
    if (frames_.empty()) {
      result_ = Json(std::forward<V>(value));
      last_ = &result_;
    } else if (Json& top = *frames_.back().node; top.is_array()) {
      auto& elements = top.get_ref<Array&>();
      elements.emplace_back(std::forward<V>(value));
      last_ = &elements.back();
    } else {
      *member_ = Json(std::forward<V>(value));
      last_ = member_;
    }
  }

  // Opens an array or an object; false when that nests too deep.
  bool open(Json::value_t type) {
    if (frames_.size() + dropped_depth_ >= static_cast<std::size_t>(max_depth_)) return false;
    if (dropping()) {
      ++dropped_depth_;
      return true;
    }
    put(type);
    frames_.push_back(Frame{last_, nullptr});
    return true;
  }

  void close() {
    if (dropped_depth_ > 0) {
      --dropped_depth_;
    } else {
      frames_.pop_back();
    }
  }

  // The key of the next member of the open object.
  void key(std::string& key) {
    if (dropped_depth_ == 0) keep_key(key);
  }

 private:
  // Objects with this many members get a hash index of their keys.
  static constexpr std::size_t INDEXED_OBJECT_SIZE = 16;

  struct KeyHash {
    const Members* members;
    std::size_t operator()(std::size_t i) const { return std::hash<std::string_view>{}((*members)[i].first); }
  };
  struct KeyEqual {
    const Members* members;
    bool operator()(std::size_t a, std::size_t b) const { return (*members)[a].first == (*members)[b].first; }
  };
  using KeyIndex = std::unordered_set<std::size_t, KeyHash, KeyEqual>;

  struct Frame {
    Json* node;                       // the open array or object
    std::unique_ptr<KeyIndex> index;  // positions of an object's members, once it is large
  };

  void keep_key(std::string& key);

  Json& result_;
  int max_depth_;
  std::size_t kept_elements_;
  std::size_t dropped_depth_ = 0;  // arrays and objects open inside a dropped element
  std::vector<Frame> frames_;
  Json* member_ = nullptr;  // the value slot of the object member whose key came last
  Json* last_ = nullptr;
};

void BoundedDomBuilder::keep_key(std::string& key) {
  Frame& frame = frames_.back();
  Members& members = frame.node->get_ref<Object&>();
  if (!frame.index) {
    for (auto& member : members) {
      if (member.first == key) {
        member_ = &member.second;
        return;
      }
    }
    if (members.size() < INDEXED_OBJECT_SIZE) {
      members.emplace_back(std::move(key), nullptr);
      member_ = &members.back().second;
      return;
    }
    frame.index = std::make_unique<KeyIndex>(members.size() * 2, KeyHash{&members}, KeyEqual{&members});
    for (std::size_t i = 0; i < members.size(); ++i) frame.index->insert(i);
  }
  members.emplace_back(std::move(key), nullptr);
  const auto [it, inserted] = frame.index->insert(members.size() - 1);
  if (!inserted) {
    members.pop_back();
    member_ = &members[*it].second;
  } else {
    member_ = &members.back().second;
  }
}

// ---------------------------------------------------------------------------------
// Reading

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// For a number token too large or too small for a double: true when too large. The
// decimal point's place after the first significant digit plus the exponent decides;
// a value out of range is so far from 1 that the sign of that sum cannot be wrong.
bool beyond_double_max(std::string_view token) {
  std::size_t i = token.starts_with('-') ? 1 : 0;
  long long place = 0;
  bool significant = false;
  for (; i < token.size() && is_digit(token[i]); ++i) {
    if (significant || token[i] != '0') {
      significant = true;
      ++place;
    }
  }
  if (i < token.size() && token[i] == '.') {
    for (++i; i < token.size() && is_digit(token[i]); ++i) {
      if (significant) continue;
      if (token[i] == '0') {
        --place;
      } else {
        significant = true;
      }
    }
  }
  long long exponent = 0;
  if (i < token.size() && (token[i] == 'e' || token[i] == 'E')) {
    const bool negative = token[++i] == '-';
    if (token[i] == '-' || token[i] == '+') ++i;
    constexpr long long CAP = 1'000'000'000'000LL;  // far beyond any double, no overflow
    for (; i < token.size(); ++i) exponent = std::min(exponent * 10 + (token[i] - '0'), CAP);
    if (negative) exponent = -exponent;
  }
  return significant && place + exponent > 0;
}

// A strict JSON reader (no comments, no trailing commas, no single quotes) feeding the
// builder. Recursion follows the nesting, which the builder bounds.
class Reader {
 public:
  Reader(std::string_view text, BoundedDomBuilder& builder) : text_(text), builder_(builder) {}

  bool read() {
    if (text_.starts_with(UTF8_BOM)) pos_ = UTF8_BOM.size();
    skip_blanks();
    if (!value()) return false;
    skip_blanks();
    return pos_ == text_.size();
  }

 private:
  bool at(char c) const { return pos_ < text_.size() && text_[pos_] == c; }

  void skip_blanks() {
    while (pos_ < text_.size()) {
      const char c = text_[pos_];
      if (c != ' ' && c != '\t' && c != '\n' && c != '\r') return;
      ++pos_;
    }
  }

  bool value() {
    if (pos_ == text_.size()) return false;
    switch (text_[pos_]) {
      case '{': return object();
      case '[': return array();
      case '"': {
        if (builder_.dropping()) return string(dropped_);
        std::string s;
        if (!string(s)) return false;
        builder_.put(std::move(s));
        return true;
      }
      case 't': return literal("true", Json(true));
      case 'f': return literal("false", Json(false));
      case 'n': return literal("null", Json(nullptr));
      default: return number();
    }
  }

  bool literal(std::string_view word, Json&& value) {
    if (text_.substr(pos_, word.size()) != word) return false;
    pos_ += word.size();
    builder_.put(std::move(value));
    return true;
  }

  bool array() {
    ++pos_;
    if (!builder_.open(Json::value_t::array)) return false;
    skip_blanks();
    if (at(']')) {
      ++pos_;
      builder_.close();
      return true;
    }
    for (;;) {
      skip_blanks();
      if (!value()) return false;
      skip_blanks();
      if (at(',')) {
        ++pos_;
      } else if (at(']')) {
        ++pos_;
        builder_.close();
        return true;
      } else {
        return false;
      }
    }
  }

  bool object() {
    ++pos_;
    if (!builder_.open(Json::value_t::object)) return false;
    skip_blanks();
    if (at('}')) {
      ++pos_;
      builder_.close();
      return true;
    }
    std::string key;
    for (;;) {
      skip_blanks();
      if (!at('"') || !string(key)) return false;
      builder_.key(key);
      skip_blanks();
      if (!at(':')) return false;
      ++pos_;
      skip_blanks();
      if (!value()) return false;
      skip_blanks();
      if (at(',')) {
        ++pos_;
      } else if (at('}')) {
        ++pos_;
        builder_.close();
        return true;
      } else {
        return false;
      }
    }
  }

  // Four hex digits of a \u escape; -1 when they are not there.
  long hex4() {
    if (text_.size() - pos_ < 4) return -1;
    long unit = 0;
    for (int i = 0; i < 4; ++i) {
      const int digit = text::hex_digit_value(text_[pos_ + i]);
      if (digit < 0) return -1;
      unit = unit * 16 + digit;
    }
    pos_ += 4;
    return unit;
  }

  // A string at the opening quote, into `out`.
  bool string(std::string& out) {
    out.clear();
    ++pos_;
    for (;;) {
      const std::size_t start = pos_;
      while (pos_ < text_.size()) {
        const auto c = static_cast<unsigned char>(text_[pos_]);
        if (c == '"' || c == '\\' || c < 0x20) break;
        ++pos_;
      }
      out.append(text_, start, pos_ - start);
      if (pos_ == text_.size()) return false;
      const char c = text_[pos_++];
      if (c == '"') return true;
      if (c != '\\' || pos_ == text_.size()) return false;  // a control byte, or a cut escape
      switch (text_[pos_++]) {
        case '"': out += '"'; break;
        case '\\': out += '\\'; break;
        case '/': out += '/'; break;
        case 'b': out += '\b'; break;
        case 'f': out += '\f'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case 'u':
          if (!unicode_escape(out)) return false;
          break;
        default: return false;
      }
    }
  }

  // The rest of a \u escape; a surrogate that is not half of a pair becomes U+FFFD.
  bool unicode_escape(std::string& out) {
    const long unit = hex4();
    if (unit < 0) return false;
    if (unit >= 0xD800 && unit <= 0xDBFF && text_.substr(pos_, 2) == "\\u") {
      const std::size_t low_at = pos_;
      pos_ += 2;
      const long low = hex4();
      if (low >= 0xDC00 && low <= 0xDFFF) {
        text::append_char(out, static_cast<char32_t>(0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00)));
        return true;
      }
      pos_ = low_at;  // not a low surrogate: read as an escape of its own
    }
    text::append_char(out, unit >= 0xD800 && unit <= 0xDFFF ? char32_t{0xFFFD} : static_cast<char32_t>(unit));
    return true;
  }

  bool digits() {
    if (pos_ == text_.size() || !is_digit(text_[pos_])) return false;
    while (pos_ < text_.size() && is_digit(text_[pos_])) ++pos_;
    return true;
  }

  // A number as JSON writes one; integers that fit 64 bits are kept whole.
  bool number() {
    const std::size_t start = pos_;
    const bool negative = at('-');
    if (negative) ++pos_;
    if (at('0')) {
      ++pos_;
    } else if (!digits()) {
      return false;
    }
    bool integer = true;
    if (at('.')) {
      ++pos_;
      if (!digits()) return false;
      integer = false;
    }
    if (at('e') || at('E')) {
      ++pos_;
      if (at('+') || at('-')) ++pos_;
      if (!digits()) return false;
      integer = false;
    }
    const std::string_view token = text_.substr(start, pos_ - start);
    const char* first = token.data();
    const char* last = first + token.size();
    if (integer) {
      if (negative) {
        std::int64_t value = 0;
        if (std::from_chars(first, last, value).ec == std::errc()) {
          builder_.put(value);
          return true;
        }
      } else {
        std::uint64_t value = 0;
        if (std::from_chars(first, last, value).ec == std::errc()) {
          builder_.put(value);
          return true;
        }
      }
    }
    double value = 0;
    const auto [end, ec] = std::from_chars(first, last, value);
    if (ec == std::errc::result_out_of_range) {
      value = beyond_double_max(token) ? std::numeric_limits<double>::infinity() : 0.0;
      if (negative) value = -value;
    } else if (ec != std::errc() || end != last) {
      return false;
    }
    builder_.put(value);
    return true;
  }

  std::string_view text_;
  std::size_t pos_ = 0;
  BoundedDomBuilder& builder_;
  std::string dropped_;  // the strings of dropped elements, each read into it in turn
};

// ---------------------------------------------------------------------------------
// Writing

void write_string(std::string& out, std::string_view s) {
  static constexpr char HEX[] = "0123456789abcdef";
  std::string repaired;
  if (!text::is_utf8(s)) {
    repaired = text::sanitize_utf8(s);
    s = repaired;
  }
  out += '"';
  std::size_t start = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (c >= 0x20 && c != '"' && c != '\\') continue;
    out.append(s, start, i - start);
    start = i + 1;
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        out += "\\u00";
        out += HEX[c >> 4];
        out += HEX[c & 15];
        break;
    }
  }
  out.append(s, start, s.size() - start);
  out += '"';
}

void write_value(std::string& out, const Json& value) {
  switch (value.type()) {
    case Json::value_t::string: write_string(out, value.get_ref<const std::string&>()); break;
    case Json::value_t::boolean: out += value.get<bool>() ? "true" : "false"; break;
    case Json::value_t::number_integer: out += std::to_string(value.get<Json::number_integer_t>()); break;
    case Json::value_t::number_unsigned: out += std::to_string(value.get<Json::number_unsigned_t>()); break;
    case Json::value_t::number_float: {
      const double number = value.get<double>();
      out += std::isfinite(number) ? number_text(number) : "null";
      break;
    }
    case Json::value_t::array: {
      out += '[';
      bool first = true;
      for (const auto& element : value.get_ref<const Array&>()) {
        if (!first) out += ',';
        first = false;
        write_value(out, element);
      }
      out += ']';
      break;
    }
    case Json::value_t::object: {
      out += '{';
      bool first = true;
      for (const auto& [key, member] : value.get_ref<const Object&>()) {
        if (!first) out += ',';
        first = false;
        write_string(out, key);
        out += ':';
        write_value(out, member);
      }
      out += '}';
      break;
    }
    default: out += "null"; break;  // null, and nothing else JSON has
  }
}

}  // namespace

std::optional<Json> parse(std::string_view text, int max_depth, std::size_t kept_elements) {
  std::string repaired;
  if (!text::is_utf8(text)) {
    repaired = text::sanitize_utf8(text);
    text = repaired;
  }
  Json result;
  BoundedDomBuilder builder(result, max_depth, kept_elements);
  if (!Reader(text, builder).read()) return std::nullopt;
  return result;
}

std::string write(const Json& value) {
  std::string out;
  write_value(out, value);
  return out;
}

std::string number_text(double number) {
  if (std::isnan(number)) return "NaN";
  if (std::isinf(number)) return number < 0 ? "-Infinity" : "Infinity";
  if (number == 0) return "0";
  char buffer[40];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, number, std::chars_format::scientific);
  std::string_view scientific(buffer, static_cast<std::size_t>(result.ptr - buffer));
  std::string out;
  if (scientific.front() == '-') {
    out += '-';
    scientific.remove_prefix(1);
  }
  const std::size_t e = scientific.find('e');
  std::string digits(1, scientific[0]);
  if (e > 2) digits.append(scientific.substr(2, e - 2));
  const int exponent = std::atoi(std::string(scientific.substr(e + 1)).c_str());
  const int k = static_cast<int>(digits.size());
  const int n = exponent + 1;  // the decimal point's place after the first digit
  if (k <= n && n <= 21) {
    out += digits;
    out.append(static_cast<std::size_t>(n - k), '0');
  } else if (0 < n && n <= 21) {
    out.append(digits, 0, static_cast<std::size_t>(n));
    out += '.';
    out.append(digits, static_cast<std::size_t>(n));
  } else if (-6 < n && n <= 0) {
    out += "0.";
    out.append(static_cast<std::size_t>(-n), '0');
    out += digits;
  } else {
    out += digits[0];
    if (k > 1) {
      out += '.';
      out.append(digits, 1);
    }
    out += n - 1 < 0 ? "e-" : "e+";
    out += std::to_string(std::abs(n - 1));
  }
  return out;
}

}  // namespace json_text
