#include "online/json_document.h"

#include "online/json_text.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <limits>
#include <optional>
#include <utility>

#include "platform/text/ascii.h"
#include "platform/text/utf8.h"

namespace {

using Json = JsonDocument::Json;
using Object = Json::object_t;  // a vector of (key, value) pairs in their order
using Members = Object::Container;  // that vector
using Array = Json::array_t;

// The JSON text's value; nothing when it is not JSON or nested too deep.
std::optional<Json> parse_json(std::string_view text,
                               std::size_t kept_elements = std::numeric_limits<std::size_t>::max()) {
  return json_text::parse(text, JSON_MAX_NESTING_DEPTH, kept_elements);
}

// A value handed to a setter: the text itself as a string, or parsed as JSON text.
std::optional<Json> value_of(std::string_view value, bool is_json_text) {
  if (!is_json_text) return Json(std::string(value));
  return parse_json(value);
}

std::string to_json_text(const Json& value) { return json_text::write(value); }

// ---------------------------------------------------------------------------------
// Paths

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

bool is_name_start(char c) {
  const auto u = static_cast<unsigned char>(c);
  return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || u == '_' || u == '$' || u >= 0x80;
}

bool is_name_char(char c) { return is_name_start(c) || (c >= '0' && c <= '9'); }

// One part of a path.
struct Segment {
  enum class Kind { NAME, INDEX, KEY };
  Kind kind = Kind::NAME;
  std::string_view name;  // NAME, and KEY when the key had no escapes
  std::string decoded;    // KEY with escapes
  std::uint64_t index = 0;
  bool negative = false;  // INDEX below zero
  bool overflow = false;  // INDEX too large for any array

  std::string_view key() const { return kind == Kind::KEY && name.data() == nullptr ? decoded : name; }
};

// The key an object member is named by, for any segment: an index names the member
// whose key is its decimal text.
std::string_view key_text(const Segment& segment, char (&buffer)[24]) {
  if (segment.kind != Segment::Kind::INDEX) return segment.key();
  if (segment.overflow) return {};
  char* p = buffer;
  if (segment.negative) *p++ = '-';
  p = std::to_chars(p, buffer + sizeof buffer, segment.index).ptr;
  return std::string_view(buffer, static_cast<std::size_t>(p - buffer));
}

// The array position a segment names: an index, or a key that is the canonical decimal
// text of one ("0", "12", not "012").
std::optional<std::size_t> element_index(const Segment& segment) {
  if (segment.kind == Segment::Kind::INDEX) {
    if (segment.negative || segment.overflow) return std::nullopt;
    return static_cast<std::size_t>(segment.index);
  }
  const std::string_view key = segment.key();
  if (key.empty() || key.size() > 18 || (key.size() > 1 && key[0] == '0')) return std::nullopt;
  std::size_t value = 0;
  const auto [end, ec] = std::from_chars(key.data(), key.data() + key.size(), value);
  if (ec != std::errc() || end != key.data() + key.size()) return std::nullopt;
  return value;
}

// Reads a path part by part, without allocating (but for a quoted key with escapes).
class PathCursor {
 public:
  // With after_dot the path continues "root." and must start with a name; otherwise it
  // continues "root" directly, so it is empty or starts with "." or "[".
  PathCursor(std::string_view path, bool after_dot) : path_(path), expect_name_(after_dot) {}

  // The next part; false at the end of the path and on a syntax error.
  bool next(Segment& segment) {
    skip_spaces();
    if (pos_ == path_.size()) {
      if (expect_name_) failed_ = true;
      return false;
    }
    if (expect_name_) {
      expect_name_ = false;
      return read_name(segment);
    }
    if (path_[pos_] == '.') {
      ++pos_;
      skip_spaces();
      return read_name(segment);
    }
    if (path_[pos_] == '[') {
      ++pos_;
      skip_spaces();
      if (!read_bracket(segment)) return fail();
      skip_spaces();
      if (pos_ == path_.size() || path_[pos_] != ']') return fail();
      ++pos_;
      return true;
    }
    return fail();
  }

  bool failed() const { return failed_; }

 private:
  bool fail() {
    failed_ = true;
    return false;
  }

  void skip_spaces() {
    while (pos_ < path_.size() && is_space(path_[pos_])) ++pos_;
  }

  bool read_name(Segment& segment) {
    const std::size_t start = pos_;
    if (pos_ == path_.size() || !is_name_start(path_[pos_])) return fail();
    while (pos_ < path_.size() && is_name_char(path_[pos_])) ++pos_;
    segment.kind = Segment::Kind::NAME;
    segment.name = path_.substr(start, pos_ - start);
    return true;
  }

  bool read_bracket(Segment& segment) {
    if (pos_ == path_.size()) return false;
    const char c = path_[pos_];
    if (c == '"' || c == '\'') return read_quoted(segment, c);
    return read_index(segment);
  }

  bool read_index(Segment& segment) {
    segment.kind = Segment::Kind::INDEX;
    segment.negative = false;
    segment.overflow = false;
    segment.index = 0;
    if (path_[pos_] == '-') {
      segment.negative = true;
      ++pos_;
    }
    const std::size_t start = pos_;
    while (pos_ < path_.size() && path_[pos_] >= '0' && path_[pos_] <= '9') {
      const auto digit = static_cast<std::uint64_t>(path_[pos_] - '0');
      if (segment.index > (UINT64_MAX - digit) / 10) segment.overflow = true;
      segment.index = segment.index * 10 + digit;
      ++pos_;
    }
    if (segment.index == 0) segment.negative = false;  // -0 names what 0 names
    return pos_ > start;
  }

  // A JavaScript string literal; the key is a view of the path unless it holds escapes.
  bool read_quoted(Segment& segment, char quote) {
    segment.kind = Segment::Kind::KEY;
    const std::size_t start = ++pos_;
    while (pos_ < path_.size() && path_[pos_] != quote && path_[pos_] != '\\') {
      if (path_[pos_] == '\n' || path_[pos_] == '\r') return false;
      ++pos_;
    }
    if (pos_ == path_.size()) return false;
    if (path_[pos_] == quote) {
      segment.name = path_.substr(start, pos_ - start);
      ++pos_;
      return true;
    }
    segment.name = {};
    segment.decoded.assign(path_.substr(start, pos_ - start));
    char16_t high_surrogate = 0;
    while (pos_ < path_.size() && path_[pos_] != quote) {
      const char c = path_[pos_++];
      if (c == '\n' || c == '\r') return false;
      if (c != '\\') {
        flush_surrogate(segment.decoded, high_surrogate);
        segment.decoded += c;
        continue;
      }
      if (pos_ == path_.size()) return false;
      const char e = path_[pos_++];
      if (e == 'u' || e == 'x') {
        const int digits = e == 'u' ? 4 : 2;
        char32_t unit = 0;
        for (int i = 0; i < digits; ++i) {
          if (pos_ == path_.size() || text::hex_digit_value(path_[pos_]) < 0) return false;
          unit = unit * 16 + static_cast<char32_t>(text::hex_digit_value(path_[pos_++]));
        }
        if (unit >= 0xD800 && unit <= 0xDBFF) {
          flush_surrogate(segment.decoded, high_surrogate);
          high_surrogate = static_cast<char16_t>(unit);
        } else if (unit >= 0xDC00 && unit <= 0xDFFF && high_surrogate != 0) {
          text::append_char(segment.decoded, 0x10000 + ((high_surrogate - 0xD800) << 10) + (unit - 0xDC00));
          high_surrogate = 0;
        } else {
          flush_surrogate(segment.decoded, high_surrogate);
          text::append_char(segment.decoded, unit);  // a lone low surrogate becomes U+FFFD
        }
        continue;
      }
      flush_surrogate(segment.decoded, high_surrogate);
      switch (e) {
        case 'n': segment.decoded += '\n'; break;
        case 't': segment.decoded += '\t'; break;
        case 'r': segment.decoded += '\r'; break;
        case 'b': segment.decoded += '\b'; break;
        case 'f': segment.decoded += '\f'; break;
        case 'v': segment.decoded += '\v'; break;
        case '0': segment.decoded += '\0'; break;
        case '\n': break;  // a line continuation
        default: segment.decoded += e; break;
      }
    }
    flush_surrogate(segment.decoded, high_surrogate);
    if (pos_ == path_.size()) return false;
    ++pos_;
    return true;
  }

  // A high surrogate not followed by a low one stands alone: U+FFFD.
  static void flush_surrogate(std::string& out, char16_t& high_surrogate) {
    if (high_surrogate != 0) text::append_char(out, 0xFFFD);
    high_surrogate = 0;
  }

  std::string_view path_;
  std::size_t pos_ = 0;
  bool expect_name_;
  bool failed_ = false;
};

// Where a caller's path is placed (see json_document.h).
enum class Form { MEMBER, VALUE, BASE };

PathCursor cursor_for(std::string_view path, Form form) {
  switch (form) {
    case Form::MEMBER: return PathCursor(path, true);
    case Form::VALUE: return PathCursor(path, !path.starts_with('['));
    case Form::BASE: return PathCursor(path, !path.empty());
  }
  return PathCursor(path, true);
}

// The value a segment names inside `node`; null when there is none.
const Json* step(const Json& node, const Segment& segment) {
  if (node.is_object()) {
    // An index too large for 64 bits has no decimal text to name a member by.
    if (segment.kind == Segment::Kind::INDEX && segment.overflow) return nullptr;
    char buffer[24];
    const std::string_view key = key_text(segment, buffer);
    for (const auto& member : node.get_ref<const Object&>()) {
      if (member.first == key) return &member.second;
    }
    return nullptr;
  }
  if (node.is_array()) {
    const auto& elements = node.get_ref<const Array&>();
    const auto index = element_index(segment);
    return index && *index < elements.size() ? &elements[*index] : nullptr;
  }
  return nullptr;
}

const Json* resolve(const Json& root, std::string_view path, Form form) {
  PathCursor cursor = cursor_for(path, form);
  const Json* node = &root;
  Segment segment;
  while (cursor.next(segment)) {
    node = step(*node, segment);
    if (node == nullptr) return nullptr;
  }
  return cursor.failed() ? nullptr : node;
}

Json* resolve(Json& root, std::string_view path, Form form) {
  return const_cast<Json*>(resolve(std::as_const(root), path, form));
}

// Stores `value` in `parent` at the place `segment` names: a member of an object (added
// when missing), or an element of an array, at most one past its end.
bool place(Json& parent, const Segment& segment, Json&& value) {
  if (parent.is_object()) {
    if (segment.kind == Segment::Kind::INDEX && segment.overflow) return false;
    char buffer[24];
    const std::string_view key = key_text(segment, buffer);
    Members& members = parent.get_ref<Object&>();
    for (auto& member : members) {
      if (member.first == key) {
        member.second = std::move(value);
        return true;
      }
    }
    members.emplace_back(std::string(key), std::move(value));
    return true;
  }
  if (parent.is_array()) {
    auto& elements = parent.get_ref<Array&>();
    const auto index = element_index(segment);
    if (!index || *index > elements.size()) return false;
    if (*index == elements.size()) {
      elements.push_back(std::move(value));
    } else {
      elements[*index] = std::move(value);
    }
    return true;
  }
  return false;
}

// Stores `value` at the place `path` (which must name one below the root) names.
bool assign(Json& root, std::string_view path, Form form, Json&& value) {
  PathCursor cursor = cursor_for(path, form);
  Segment last;
  if (!cursor.next(last)) return false;
  Json* parent = &root;
  Segment segment;
  while (cursor.next(segment)) {
    parent = const_cast<Json*>(step(*parent, last));
    if (parent == nullptr) return false;
    std::swap(last, segment);
  }
  return !cursor.failed() && place(*parent, last, std::move(value));
}

Segment index_segment(long long index) {
  Segment segment;
  segment.kind = Segment::Kind::INDEX;
  segment.negative = index < 0;
  segment.index = segment.negative ? 0 - static_cast<std::uint64_t>(index) : static_cast<std::uint64_t>(index);
  return segment;
}

// ---------------------------------------------------------------------------------
// Values as text

// A value converted to text as a script's String(value) does, except that null gives
// the empty text as the elements of an array do.
void append_text(std::string& out, const Json& value) {
  switch (value.type()) {
    case Json::value_t::string: out += value.get_ref<const std::string&>(); break;
    case Json::value_t::boolean: out += value.get<bool>() ? "true" : "false"; break;
    case Json::value_t::number_integer: out += std::to_string(value.get<Json::number_integer_t>()); break;
    case Json::value_t::number_unsigned: out += std::to_string(value.get<Json::number_unsigned_t>()); break;
    case Json::value_t::number_float: out += json_text::number_text(value.get<double>()); break;
    case Json::value_t::object: out += "[object Object]"; break;
    case Json::value_t::array: {
      bool first = true;
      for (const auto& element : value.get_ref<const Array&>()) {
        if (!first) out += ',';
        first = false;
        append_text(out, element);
      }
      break;
    }
    default: break;  // null, and nothing else JSON has
  }
}

std::string text_of(const Json* value, bool as_json) {
  if (value == nullptr) return {};
  if (as_json) return to_json_text(*value);
  if (value->is_string()) return value->get_ref<const std::string&>();
  std::string out;
  append_text(out, *value);
  return out;
}

}  // namespace

JsonDocument::JsonDocument() : value_(Json::object()) {}

JsonDocument JsonDocument::clone() const { return *this; }

bool JsonDocument::parse(std::string_view text, std::size_t kept_elements) {
  value_ = nullptr;
  auto parsed = parse_json(text, kept_elements);
  if (!parsed) return false;
  value_ = std::move(*parsed);
  return !value_.is_null();
}

std::string JsonDocument::to_text() const { return to_json_text(value_); }

void JsonDocument::clear() { value_ = Json::object(); }

bool JsonDocument::set_member(std::string_view key, std::string_view value, bool is_json) {
  auto stored = value_of(is_json && value.empty() ? std::string_view("{}") : value, is_json);
  return stored && assign(value_, key, Form::MEMBER, std::move(*stored));
}

bool JsonDocument::set_member_raw(std::string_view key, std::string_view expression) {
  auto stored = value_of(expression, true);
  return stored && assign(value_, key, Form::MEMBER, std::move(*stored));
}

bool JsonDocument::set_member_number(std::string_view key, double number) {
  return assign(value_, key, Form::MEMBER, Json(number));
}

double JsonDocument::get_member_number(std::string_view key) const {
  const Json* value = resolve(value_, key, Form::MEMBER);
  if (value == nullptr) return 0;
  if (value->is_number()) return value->get<double>();
  if (value->is_boolean()) return value->get<bool>() ? 1 : 0;
  if (!value->is_string()) return 0;
  const std::string_view digits = text::trim_ascii_space(value->get_ref<const std::string&>());
  double number = 0;
  const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
  return ec == std::errc() && end == digits.data() + digits.size() ? number : 0;
}

std::string JsonDocument::get_member_json(std::string_view key) const {
  return text_of(resolve(value_, key, Form::MEMBER), true);
}

std::string JsonDocument::get_value(std::string_view path, bool as_json) const {
  return text_of(resolve(value_, path, Form::VALUE), as_json);
}

JsonDocument JsonDocument::get_document(std::string_view path) const {
  JsonDocument document;
  const Json* value = resolve(value_, path, Form::VALUE);
  document.value_ = value != nullptr ? *value : Json();
  return document;
}

int JsonDocument::count(std::string_view path) const {
  const Json* value = resolve(value_, path, Form::BASE);
  if (value == nullptr || !value->is_structured()) return 0;
  return static_cast<int>(std::min<std::size_t>(value->size(), INT32_MAX));
}

bool JsonDocument::append(std::string_view value, std::string_view path, bool raw) {
  Json* target = resolve(value_, path, Form::BASE);
  if (target == nullptr || target->is_null()) return false;
  auto stored = value_of(value, raw);
  if (!stored) return false;
  if (!target->is_array()) *target = Json::array();
  target->get_ref<Array&>().push_back(std::move(*stored));
  return true;
}

std::string JsonDocument::get_item(long long index, std::string_view path, bool as_json) const {
  const Json* base = resolve(value_, path, Form::BASE);
  return text_of(base != nullptr ? step(*base, index_segment(index)) : nullptr, as_json);
}

bool JsonDocument::set_item(long long index, std::string_view value, bool raw) {
  auto stored = value_of(value, raw);
  if (!stored) return false;
  return place(value_, index_segment(index), std::move(*stored));
}

bool JsonDocument::remove_item(long long index) {
  if (!value_.is_array()) return false;
  auto& elements = value_.get_ref<Array&>();
  const auto size = static_cast<long long>(elements.size());
  if (index < 0) index = std::max(size + index, 0LL);
  if (index >= size) return false;
  elements.erase(elements.begin() + index);
  return true;
}

void JsonDocument::reset(int type_code) {
  switch (type_code) {
    case JSON_TYPE_NULL: value_ = nullptr; break;
    case JSON_TYPE_OBJECT: value_ = Json::object(); break;
    case JSON_TYPE_ARRAY: value_ = Json::array(); break;
    default: break;
  }
}

bool JsonDocument::set_document(std::string_view value, bool raw) {
  auto stored = value_of(value, raw);
  if (!stored) return false;
  value_ = std::move(*stored);
  return true;
}

bool JsonDocument::has(std::string_view path) const {
  const Json* value = resolve(value_, path, Form::MEMBER);
  return value != nullptr && !value->is_null();
}

std::vector<std::string> JsonDocument::member_names(std::string_view path) const {
  std::vector<std::string> names;
  const Json* value = resolve(value_, path, Form::BASE);
  if (value == nullptr) return names;
  if (value->is_object()) {
    for (const auto& member : value->get_ref<const Object&>()) names.push_back(member.first);
  } else if (value->is_array()) {
    for (std::size_t i = 0; i < value->size(); ++i) names.push_back(std::to_string(i));
  }
  return names;
}

int JsonDocument::type_of(std::string_view path) const {
  const Json* value = resolve(value_, path, Form::BASE);
  if (value == nullptr) return JSON_TYPE_NULL;
  switch (value->type()) {
    case Json::value_t::null: return JSON_TYPE_NULL;
    case Json::value_t::string: return JSON_TYPE_STRING;
    case Json::value_t::object: return JSON_TYPE_OBJECT;
    case Json::value_t::array: return JSON_TYPE_ARRAY;
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
    case Json::value_t::number_float: return JSON_TYPE_NUMBER;
    default: return JSON_TYPE_OTHER;
  }
}

void init_json_document(JsonDocument& document) { document = JsonDocument(); }
