// A JSON value read and edited through short path texts, as the music search reads a
// catalogue answer: parse the body, count the songs, read "[3].title".
//
// Server text is only ever parsed as JSON (strictly, nesting bounded); nothing is
// evaluated. Values handed to the setters are stored as given: a plain value is a JSON
// string, a "raw" or "JSON" value is parsed as JSON text. Where a plain JSON parser and
// a script engine's JSON.parse differ, the engine's reading is kept, so that one odd
// value does not lose a whole catalogue page (see online/json_text.h). Numbers are
// written as JSON.stringify writes them: 3, not 3.0; NaN and infinity, which JSON
// cannot hold, as null.
//
// Paths:
//   - a member is named by `.name` (ASCII letters, digits, "_", "$" and any non-ASCII
//     bytes, not starting with a digit) or by a quoted key `["name"]` / `['name']`
//     (backslash escapes as in JavaScript strings);
//   - an array element by `[index]`; `[index]` on an object names the member whose key
//     is the index's decimal text (an index too large for 64 bits names nothing), and a
//     quoted key that is an index names an element;
//   - whitespace between the parts is allowed.
// Each operation places the caller's path in one of these forms, as the operation's
// comment says:
//   member form  the path names a member below the root: "title", "list[2].name";
//   value form   as the member form, or starting with "[": "[3].title", "[0]";
//   base form    as the member form, or empty for the root itself.
// A path that does not follow this grammar, or that reads through a missing member or
// through a value that has no members, names nothing.
//
// Texts are UTF-8. A JsonDocument is a value: copies are independent. Use a document
// on one thread at a time.
#pragma once

#include <nlohmann/json.hpp>

#include <cstddef>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

// Type codes of JsonDocument::type_of and JsonDocument::reset.
inline constexpr int JSON_TYPE_NULL = 0;  // null, or nothing there
inline constexpr int JSON_TYPE_NUMBER = 2;
inline constexpr int JSON_TYPE_OBJECT = 4;
inline constexpr int JSON_TYPE_ARRAY = 5;
inline constexpr int JSON_TYPE_STRING = 6;
inline constexpr int JSON_TYPE_OTHER = 255;  // true or false

// Deepest nesting of arrays and objects a parsed text may have.
inline constexpr int JSON_MAX_NESTING_DEPTH = 512;

class JsonDocument {
 public:
  using Json = nlohmann::ordered_json;

  // A document holding an empty object.
  JsonDocument();

  // An independent copy.
  JsonDocument clone() const;

  // Replaces the value by the JSON text (a leading byte-order mark is skipped, invalid
  // UTF-8 inside strings and an escaped lone surrogate become U+FFFD, a number beyond
  // the double range becomes plus or minus infinity, one too small for it 0). True
  // when the text is JSON nested at most JSON_MAX_NESTING_DEPTH deep and not null; a
  // text that is not (anything after the value but blanks, a zero byte included, makes
  // it not JSON) leaves null. When the text is an array, only its first kept_elements
  // elements are kept (the rest must still be JSON, but is not built).
  bool parse(std::string_view text, std::size_t kept_elements = std::numeric_limits<std::size_t>::max());

  // The value as compact JSON text ("null" for null), numbers as JSON.stringify writes
  // them.
  std::string to_text() const;

  // Replaces the value by an empty object.
  void clear();

  // Sets the member at `key` (member form) to the string `value`, or with is_json to
  // the JSON text `value` (an empty one counting as "{}"). The member is added when
  // missing; its parent must exist and be an object, or an array when the last part is
  // an index no further than one past the end (JSON has no holes). False, and nothing
  // changed, when the key names no place or the JSON text does not parse.
  bool set_member(std::string_view key, std::string_view value, bool is_json = false);

  // Sets the member at `key` (member form) to the JSON text `expression`.
  bool set_member_raw(std::string_view key, std::string_view expression);

  // Sets the member at `key` (member form) to a number.
  bool set_member_number(std::string_view key, double number);

  // The number at `key` (member form): a number as it is, a string holding a decimal
  // number read as one, true as 1; 0 for anything else and for nothing there.
  double get_member_number(std::string_view key) const;

  // The value at `key` (member form) as JSON text; empty when nothing is there.
  std::string get_member_json(std::string_view key) const;

  // The value at `path` (value form) as text: a string as it is, a number as JavaScript
  // writes it (but an integer in all its digits; "Infinity", "NaN"), "true"/"false";
  // empty for null and for nothing there; an array as its elements' texts joined by
  // ","; an object as "[object Object]". With as_json, the value as JSON text as
  // to_text writes it (a string in double quotes with JSON escapes), empty when
  // nothing is there.
  std::string get_value(std::string_view path, bool as_json = false) const;

  // A new document holding a copy of the value at `path` (value form); null when
  // nothing is there.
  JsonDocument get_document(std::string_view path) const;

  // The number of elements of the array, or members of the object, at `path` (base
  // form); 0 for any other value and for nothing there.
  int count(std::string_view path = {}) const;

  // Appends `value` (a string, or with raw the JSON text) to the array at `path` (base
  // form). A value there that is not an array is first replaced by an empty array. False,
  // and nothing changed, when nothing or null is at the path or the JSON text does not
  // parse.
  bool append(std::string_view value, std::string_view path = {}, bool raw = false);

  // Element `index` of the array at `path` (base form), or the member named by the
  // index's decimal text of an object; as text or as JSON like get_value.
  std::string get_item(long long index, std::string_view path = {}, bool as_json = false) const;

  // Sets element `index` of the root array (an index one past the end appends), or the
  // member named by the index's decimal text of the root object, to `value` (a string,
  // or with raw the JSON text). False, and nothing changed, for an index outside
  // 0..size on an array, a root that is neither, or JSON text that does not parse.
  bool set_item(long long index, std::string_view value, bool raw = false);

  // Removes element `index` of the root array; a negative index counts from the end.
  // True when an element was removed.
  bool remove_item(long long index);

  // JSON_TYPE_NULL: the value becomes null; JSON_TYPE_OBJECT: an empty object;
  // JSON_TYPE_ARRAY: an empty array; any other code changes nothing.
  void reset(int type_code);

  // Replaces the whole value by `value` (a string, or with raw the JSON text). True
  // when the value was replaced.
  bool set_document(std::string_view value, bool raw = false);

  // True when a value other than null is at `path` (member form).
  bool has(std::string_view path) const;

  // The keys of the object at `path` (base form) in their order, or "0", "1", ... for
  // an array; empty for anything else.
  std::vector<std::string> member_names(std::string_view path = {}) const;

  // The JSON_TYPE_* code of the value at `path` (base form); JSON_TYPE_NULL when nothing
  // is there.
  int type_of(std::string_view path = {}) const;

 private:
  Json value_;
};

// Gives `document` a fresh empty object, as a new document has.
void init_json_document(JsonDocument& document);
