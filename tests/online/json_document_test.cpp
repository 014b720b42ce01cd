#include "online/json_document.h"

#include <gtest/gtest.h>

#include <limits>

#include <string>
#include <string_view>
#include <vector>

namespace {

// A catalogue answer as the music search receives it: one song with every member, one
// with a null and an extra member and text that needs JSON escapes, one with members
// missing.
constexpr std::string_view CATALOGUE = R"([
  {"author":"周杰伦","title":"晴天","src":"http://music.example/a.mp3","cover":"http://music.example/a.jpg"},
  {"author":"A-ha","title":"Take \"On\" Me\n","src":"http://music.example/b%20c.mp3","cover":null,"plays":1024},
  {"author":"陈奕迅","title":"十年"}
])";

// An object answer with a value of every type.
constexpr std::string_view TYPES = R"({"s":"x","n":1,"o":{"k":"v"},"a":[10,20],"t":true,"f":false,"z":null})";

JsonDocument parsed(std::string_view text) {
  JsonDocument document;
  EXPECT_TRUE(document.parse(text)) << text;
  return document;
}

struct ParseCase {
  std::string_view label;
  std::string_view text;
  bool parses;
  std::string_view as_text;  // to_text afterwards
};

TEST(JsonDocumentParse, AcceptsJsonOnlyAndLeavesNullOnFailure) {
  const std::vector<ParseCase> cases = {
      {"array", "[1,2]", true, "[1,2]"},
      {"object", R"({"b":1,"a":{"c":[]}})", true, R"({"b":1,"a":{"c":[]}})"},
      {"blanks around", " \r\n[true] \t", true, "[true]"},
      {"byte-order mark", "\xEF\xBB\xBF[1]", true, "[1]"},
      {"a scalar", R"("x")", true, R"("x")"},
      {"null parses but counts as no value", "null", false, "null"},
      {"empty text", "", false, "null"},
      {"trailing comma", "[1,]", false, "null"},
      {"text after the value", "[1] [2]", false, "null"},
      {"script is not evaluated", "(function(){return [1]})()", false, "null"},
      {"single-quoted string", "['a']", false, "null"},
      {"number above the double range: infinity, which JSON writes as null", "[1e999999]", true, "[null]"},
      {"number below the double range: 0", "[1e-999999,-1e-400]", true, "[0,0]"},
      {"lone high surrogate escape", R"(["a\ud800b"])", true, "[\"a\xEF\xBF\xBD" "b\"]"},
      {"lone low surrogate escape", R"(["\udc00"])", true, "[\"\xEF\xBF\xBD\"]"},
      {"high surrogate, then an escape that is no low one", R"(["\ud800\u0041"])", true, "[\"\xEF\xBF\xBD" "A\"]"},
      {"surrogate pair", R"(["\ud83d\ude00"])", true, "[\"\xF0\x9F\x98\x80\"]"},
      {"a zero byte, then more", std::string_view("[1]\0[2]", 7), false, "null"},
      {"a zero byte at the end", std::string_view("[1]\0", 4), false, "null"},
      {"a zero byte inside the value", std::string_view("[1,\0 2]", 7), false, "null"},
      {"control byte in a string", "[\"a\tb\"]", false, "null"},
      {"bad escape", R"(["\x41"])", false, "null"},
      {"cut escape", R"(["\u12"])", false, "null"},
      {"leading zero", "[01]", false, "null"},
      {"point without digits", "[1.]", false, "null"},
      {"exponent without digits", "[1e+]", false, "null"},
      {"plus sign", "[+1]", false, "null"},
      {"bare minus", "[-]", false, "null"},
      {"cut literal", "[tru]", false, "null"},
      {"unclosed array", "[1,2", false, "null"},
      {"member without a colon", R"({"a" 1})", false, "null"},
      {"numbers kept as written", "[0,-0,-12,1.5e3,18446744073709551615,-9223372036854775808]", true,
       "[0,0,-12,1500,18446744073709551615,-9223372036854775808]"},
      {"repeated key: first place, last value", R"({"a":1,"b":2,"a":3})", true, R"({"a":3,"b":2})"},
      {"invalid UTF-8 in a string", "[\"a\xFF" "b\"]", true, "[\"a\xEF\xBF\xBD" "b\"]"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    JsonDocument document = parsed("[\"previous\"]");
    EXPECT_EQ(document.parse(c.text), c.parses);
    EXPECT_EQ(document.to_text(), c.as_text);
  }
}

TEST(JsonDocumentParse, RepeatedKeysInALargeObject) {
  // Past a few members the builder finds repeated keys through an index; the result
  // must be the same as for a small object.
  std::string text = "{";
  for (int i = 0; i < 40; ++i) text += "\"k" + std::to_string(i) + "\":" + std::to_string(i) + ",";
  text += R"("k0":"again","k39":"last"})";
  const JsonDocument document = parsed(text);
  EXPECT_EQ(document.count(), 40);
  EXPECT_EQ(document.get_value("k0"), "again");
  EXPECT_EQ(document.get_value("k39"), "last");
  EXPECT_EQ(document.get_value("k20"), "20");
  EXPECT_EQ(document.member_names().front(), "k0");
  EXPECT_EQ(document.member_names().back(), "k39");
}

TEST(JsonDocumentParse, HostileInputIsRefusedOrContained) {
  JsonDocument document;
  const auto nested = [](int depth) { return std::string(depth, '[') + std::string(depth, ']'); };
  EXPECT_TRUE(document.parse(nested(JSON_MAX_NESTING_DEPTH)));
  EXPECT_FALSE(document.parse(nested(JSON_MAX_NESTING_DEPTH + 1)));
  EXPECT_FALSE(document.parse(nested(200000)));
  EXPECT_FALSE(document.parse(std::string(200000, '{')));
  EXPECT_EQ(document.to_text(), "null");

  // An object of many distinct keys is built in linear time.
  std::string wide = "{";
  for (int i = 0; i < 100000; ++i) wide += "\"" + std::to_string(i) + "\":0,";
  wide.back() = '}';
  ASSERT_TRUE(document.parse(wide));
  EXPECT_EQ(document.count(), 100000);
  EXPECT_EQ(document.get_value("[\"99999\"]"), "0");
  EXPECT_EQ(document.get_item(99999), "0");

  ASSERT_TRUE(document.parse("[123456789012345678901234567890]"));
  EXPECT_EQ(document.get_value("[0]"), "1.2345678901234568e+29");
}

// With a number of elements to keep, an array keeps only its first ones; the rest
// must still be JSON (nested within the limit) but is not built. Other values are
// whole.
TEST(JsonDocumentParse, KeepsTheFirstElementsOfAnArray) {
  const auto nested = [](int depth) { return std::string(depth, '[') + std::string(depth, ']'); };
  struct KeepCase {
    std::string label;
    std::string text;
    std::size_t kept;
    bool parses;
    std::string as_text;
  };
  const std::vector<KeepCase> cases = {
      {"scalars", "[1,\"two\",3,true,null]", 2, true, "[1,\"two\"]"},
      {"nested elements, kept whole or dropped whole",
       R"([{"a":[1,{"b":2}]},{"x":"y"},[3,[4,{"c":[]}]]])", 1, true, R"([{"a":[1,{"b":2}]}])"},
      {"fewer elements than kept", "[1,2]", 5, true, "[1,2]"},
      {"none kept", "[1,2]", 0, true, "[]"},
      {"an object is whole", R"({"a":1,"b":[1,2,3]})", 1, true, R"({"a":1,"b":[1,2,3]})"},
      {"broken after the kept ones", "[1,2,{\"a\":]", 1, false, "null"},
      {"a dropped element nested too deep", "[1," + nested(JSON_MAX_NESTING_DEPTH) + "]", 1, false, "null"},
      {"a dropped element nested within the limit", "[1," + nested(JSON_MAX_NESTING_DEPTH - 1) + "]", 1, true, "[1]"},
  };
  for (const KeepCase& c : cases) {
    SCOPED_TRACE(c.label);
    JsonDocument document;
    EXPECT_EQ(document.parse(c.text, c.kept), c.parses);
    EXPECT_EQ(document.to_text(), c.as_text);
  }
}

TEST(JsonDocumentParse, OneOddSongDoesNotLoseThePage) {
  // A page of 200 songs where one title holds a lone surrogate escape and one song a
  // number no double holds: a script engine reads both, and so do we.
  std::string page = "[";
  for (int i = 0; i < 200; ++i) {
    const std::string title = i == 17 ? R"(Bad \ud834 title)" : "t" + std::to_string(i);
    const std::string plays = i == 42 ? "-4e400" : std::to_string(i);
    page += R"({"author":"a","title":")" + title + R"(","src":"s","cover":"c","plays":)" + plays + "},";
  }
  page.back() = ']';
  const JsonDocument document = parsed(page);
  EXPECT_EQ(document.count(), 200);
  EXPECT_EQ(document.get_value("[17].title"), "Bad \xEF\xBF\xBD title");
  EXPECT_EQ(document.get_value("[42].plays"), "-Infinity");
  EXPECT_EQ(document.get_value("[42].plays", true), "null");
  EXPECT_EQ(document.get_value("[199].title"), "t199");
}

TEST(JsonDocumentWrite, NumbersAsAScriptEngineWritesThem) {
  struct Case {
    double number;
    std::string_view json;  // as to_text and get_value(as_json) write it
    std::string_view text;  // as get_value writes it
  };
  const std::vector<Case> cases = {
      {3.0, "3", "3"},
      {-3.0, "-3", "-3"},
      {0.1, "0.1", "0.1"},
      {2.5, "2.5", "2.5"},
      {-0.0, "0", "0"},
      {1e21, "1e+21", "1e+21"},
      {1e20, "100000000000000000000", "100000000000000000000"},
      {1.5e-7, "1.5e-7", "1.5e-7"},
      {123456.789, "123456.789", "123456.789"},
      {std::numeric_limits<double>::quiet_NaN(), "null", "NaN"},
      {std::numeric_limits<double>::infinity(), "null", "Infinity"},
      {-std::numeric_limits<double>::infinity(), "null", "-Infinity"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    JsonDocument document;
    ASSERT_TRUE(document.set_member_number("n", c.number));
    EXPECT_EQ(document.to_text(), "{\"n\":" + std::string(c.json) + "}");
    EXPECT_EQ(document.get_value("n", true), c.json);
    EXPECT_EQ(document.get_member_json("n"), c.json);
    EXPECT_EQ(document.get_value("n"), c.text);
  }
  // Read back, the written text is the same JSON again.
  EXPECT_EQ(parsed("[3.0,1E2,-0.0,1e21,0.000001]").to_text(), "[3,100,0,1e+21,0.000001]");
}

TEST(JsonDocumentWrite, StringsEscapedAsJsonWritesThem) {
  JsonDocument document;
  document.reset(JSON_TYPE_ARRAY);
  ASSERT_TRUE(document.append(std::string_view("q\"b\\s/\b\f\n\r\t\x01\x1f\x7f\0z", 16)));
  ASSERT_TRUE(document.append("bad \xC0 byte 中"));
  EXPECT_EQ(document.to_text(), R"(["q\"b\\s/\b\f\n\r\t\u0001\u001f)" "\x7f" R"(\u0000z","bad )" "\xEF\xBF\xBD" R"( byte 中"])");
  // What is written reads back to the same value.
  EXPECT_EQ(parsed(document.to_text()).get_item(0), std::string_view("q\"b\\s/\b\f\n\r\t\x01\x1f\x7f\0z", 16));
}

TEST(JsonDocumentCount, CountsArraysAndObjectsOnly) {
  EXPECT_EQ(JsonDocument().count(), 0);  // the empty object a document starts with
  const JsonDocument catalogue = parsed(CATALOGUE);
  EXPECT_EQ(catalogue.count(), 3);

  std::string page = "[";
  for (int i = 0; i < 200; ++i) page += R"({"author":"a","title":"t","src":"s","cover":"c"},)";
  page.back() = ']';
  EXPECT_EQ(parsed(page).count(), 200);

  const JsonDocument types = parsed(TYPES);
  const std::vector<std::pair<std::string_view, int>> cases = {
      {"", 7}, {"o", 1}, {"a", 2}, {"s", 0}, {"n", 0}, {"t", 0}, {"z", 0}, {"missing", 0}, {"missing.deeper", 0},
      {"[0]", 0},  // the base form takes a path below the root
  };
  for (const auto& [path, expected] : cases) EXPECT_EQ(types.count(path), expected) << path;

  // Answers that are not arrays give no songs.
  for (std::string_view answer : {R"("server busy")", "404", "true"}) EXPECT_EQ(parsed(answer).count(), 0) << answer;
}

struct ValueCase {
  std::string_view path;
  bool as_json;
  std::string_view expected;
};

TEST(JsonDocumentGetValue, ReadsSongMembersByIndexPaths) {
  const JsonDocument catalogue = parsed(CATALOGUE);
  const std::vector<ValueCase> cases = {
      {"[0].author", false, "周杰伦"},
      {"[0].title", false, "晴天"},
      {"[0].src", false, "http://music.example/a.mp3"},
      {"[1].title", false, "Take \"On\" Me\n"},
      {"[1].title", true, R"("Take \"On\" Me\n")"},
      {"[1].src", false, "http://music.example/b%20c.mp3"},
      {"[1].plays", false, "1024"},
      {"[1].cover", false, ""},  // null
      {"[1].cover", true, "null"},
      {"[2].src", false, ""},  // missing member
      {"[2].src", true, ""},
      {"[3].title", false, ""},  // past the end
      {"[-1].title", false, ""},
      {"[0]", false, "[object Object]"},
      {"[2]", true, R"({"author":"陈奕迅","title":"十年"})"},
      {"[0][\"title\"]", false, "晴天"},
      {"[0]['title']", false, "晴天"},
      {"[ 0 ] . title", false, "晴天"},
      {"[0].title.length", false, ""},  // a string has no members
      {"[0].title[0]", false, ""},
      {"[0", false, ""},
      {"[0]title", false, ""},
      {"[x].title", false, ""},
      {"[0].", false, ""},
      {"0.title", false, ""},
      {"", false, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.path << (c.as_json ? " as JSON" : ""));
    EXPECT_EQ(catalogue.get_value(c.path, c.as_json), c.expected);
  }
}

TEST(JsonDocumentGetValue, ReadsDottedPathsAndWritesValuesAsText) {
  const JsonDocument document = parsed(R"({
    "data":{"list":[{"name":"a","歌名":"晴天","a b":"spaced","0":"zero","":"empty key"}]},
    "i":42,"f":1.5,"whole":3.0,"big":12345678901234567890,"neg":-7,"e21":1e21,"small":1e-7,"milli":-0.000001,
    "arr":[1,null,"x",[2,3],{}],"t":true,"f2":false,"o":{}
  })");
  const std::vector<ValueCase> cases = {
      {"data.list[0].name", false, "a"},
      {"data.list[0].歌名", false, "晴天"},
      {"data.list[0][\"a b\"]", false, "spaced"},
      {"data.list[0][0]", false, "zero"},  // an index on an object names the member "0"
      {"data.list[0][18446744073709551616]", false, ""},  // no decimal text: no member, not the key ""
      {"data.list[0][99999999999999999999999]", true, ""},
      {"data.list[0][\"\"]", false, "empty key"},
      {"data['list'][\"0\"].name", false, "a"},  // a quoted index on an array names the element
      {"data.list[0][\"\\u6b4c\\u540d\"]", false, "晴天"},
      {"data.list", false, "[object Object]"},
      {"data.missing.name", false, ""},
      {"i", false, "42"},
      {"f", false, "1.5"},
      {"whole", false, "3"},
      {"big", false, "12345678901234567890"},
      {"neg", false, "-7"},
      {"e21", false, "1e+21"},
      {"small", false, "1e-7"},
      {"milli", false, "-0.000001"},
      {"arr", false, "1,,x,2,3,[object Object]"},
      {"arr", true, R"([1,null,"x",[2,3],{}])"},
      {"t", false, "true"},
      {"f2", false, "false"},
      {"o", true, "{}"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.path << (c.as_json ? " as JSON" : ""));
    EXPECT_EQ(document.get_value(c.path, c.as_json), c.expected);
  }
}

TEST(JsonDocumentTypes, TypeOfAndHas) {
  const JsonDocument document = parsed(TYPES);
  const std::vector<std::pair<std::string_view, int>> types = {
      {"", JSON_TYPE_OBJECT}, {"s", JSON_TYPE_STRING}, {"n", JSON_TYPE_NUMBER}, {"o", JSON_TYPE_OBJECT},
      {"a", JSON_TYPE_ARRAY}, {"a[1]", JSON_TYPE_NUMBER}, {"t", JSON_TYPE_OTHER}, {"f", JSON_TYPE_OTHER},
      {"z", JSON_TYPE_NULL}, {"missing", JSON_TYPE_NULL}, {"missing.deeper", JSON_TYPE_NULL},
  };
  for (const auto& [path, type] : types) EXPECT_EQ(document.type_of(path), type) << path;
  EXPECT_EQ(parsed("[]").type_of(), JSON_TYPE_ARRAY);

  const std::vector<std::pair<std::string_view, bool>> presence = {
      {"s", true}, {"f", true}, {"o.k", true}, {"a[0]", true}, {"z", false}, {"missing", false},
      {"o.missing", false}, {"s.length", false}, {"[0]", false}, {"", false},
  };
  for (const auto& [path, present] : presence) EXPECT_EQ(document.has(path), present) << path;
}

TEST(JsonDocumentMembers, SettersStoreValuesAsGiven) {
  JsonDocument document = parsed(R"({"b":1,"o":{},"s":"x","list":[0]})");

  EXPECT_TRUE(document.set_member("quote", "it's \"quoted\"\nand a \\ backslash"));
  EXPECT_EQ(document.get_value("quote"), "it's \"quoted\"\nand a \\ backslash");
  EXPECT_TRUE(document.set_member("b", "replaced"));
  EXPECT_TRUE(document.set_member("o.inner", "[1,2]", true));
  EXPECT_EQ(document.count("o.inner"), 2);
  EXPECT_TRUE(document.set_member("empty", "", true));
  EXPECT_EQ(document.get_member_json("empty"), "{}");
  EXPECT_TRUE(document.set_member("list[1]", "appended"));
  EXPECT_TRUE(document.set_member_raw("raw", R"({"k":[true]})"));
  EXPECT_TRUE(document.set_member_number("n", 2.5));
  EXPECT_EQ(document.to_text(),
            R"({"b":"replaced","o":{"inner":[1,2]},"s":"x","list":[0,"appended"],)"
            R"("quote":"it's \"quoted\"\nand a \\ backslash","empty":{},"raw":{"k":[true]},"n":2.5})");

  // Places that do not exist, and values that do not parse, change nothing.
  const std::string before = document.to_text();
  EXPECT_FALSE(document.set_member("missing.x", "v"));
  EXPECT_FALSE(document.set_member("s.x", "v"));        // a string has no members
  EXPECT_FALSE(document.set_member("list[5]", "v"));    // JSON arrays have no holes
  EXPECT_FALSE(document.set_member("list.x", "v"));     // an array has elements only
  EXPECT_FALSE(document.set_member("", "v"));
  EXPECT_FALSE(document.set_member("[0]", "v"));
  EXPECT_FALSE(document.set_member("bad", "{", true));
  EXPECT_FALSE(document.set_member_raw("bad", "alert(1)"));
  EXPECT_FALSE(document.set_member_number("missing.n", 1));
  EXPECT_EQ(document.to_text(), before);
}

TEST(JsonDocumentMembers, NumbersAndJsonOfMembers) {
  const JsonDocument document = parsed(R"({"n":-2.5,"i":7,"s":" 12.5 ","word":"abc","t":true,"o":{"x":"y"},"z":null})");
  const std::vector<std::pair<std::string_view, double>> numbers = {
      {"n", -2.5}, {"i", 7}, {"s", 12.5}, {"word", 0}, {"t", 1}, {"o", 0}, {"z", 0}, {"missing", 0},
  };
  for (const auto& [key, number] : numbers) EXPECT_EQ(document.get_member_number(key), number) << key;

  EXPECT_EQ(document.get_member_json("o"), R"({"x":"y"})");
  EXPECT_EQ(document.get_member_json("word"), R"("abc")");
  EXPECT_EQ(document.get_member_json("z"), "null");
  EXPECT_EQ(document.get_member_json("missing"), "");
}

TEST(JsonDocumentItems, AppendGetSetRemove) {
  JsonDocument document;
  document.reset(JSON_TYPE_ARRAY);
  EXPECT_TRUE(document.append("晴天"));
  EXPECT_TRUE(document.append(R"({"k":1})", "", true));
  EXPECT_FALSE(document.append("{", "", true));
  EXPECT_EQ(document.to_text(), R"(["晴天",{"k":1}])");

  EXPECT_EQ(document.get_item(0), "晴天");
  EXPECT_EQ(document.get_item(0, "", true), R"("晴天")");
  EXPECT_EQ(document.get_item(1, "", true), R"({"k":1})");
  EXPECT_EQ(document.get_item(2), "");
  EXPECT_EQ(document.get_item(-1), "");

  EXPECT_TRUE(document.set_item(0, "十年"));
  EXPECT_TRUE(document.set_item(2, "42", true));  // one past the end appends
  EXPECT_FALSE(document.set_item(4, "x"));
  EXPECT_FALSE(document.set_item(-1, "x"));
  EXPECT_EQ(document.to_text(), R"(["十年",{"k":1},42])");

  EXPECT_TRUE(document.remove_item(-1));  // counts from the end
  EXPECT_FALSE(document.remove_item(2));
  EXPECT_TRUE(document.remove_item(0));
  EXPECT_EQ(document.to_text(), R"([{"k":1}])");
}

TEST(JsonDocumentItems, OnObjectsAndMembers) {
  JsonDocument document = parsed(R"({"list":[1],"o":{"k":"v"},"s":"x","z":null})");
  EXPECT_TRUE(document.append("2", "list", true));
  EXPECT_TRUE(document.append("first", "o"));  // not an array: replaced by one
  EXPECT_TRUE(document.append("y", "s"));
  EXPECT_FALSE(document.append("v", "missing"));
  EXPECT_FALSE(document.append("v", "z"));
  EXPECT_EQ(document.get_item(1, "list"), "2");
  EXPECT_EQ(document.get_item(0, "o"), "first");

  EXPECT_TRUE(document.set_item(3, "three"));  // the member "3" of an object
  EXPECT_EQ(document.get_item(3), "three");
  EXPECT_FALSE(document.remove_item(0));  // only arrays have elements to remove
  EXPECT_EQ(document.to_text(), R"({"list":[1,2],"o":["first"],"s":["y"],"z":null,"3":"three"})");

  document.reset(JSON_TYPE_NULL);
  EXPECT_FALSE(document.append("v"));
  EXPECT_FALSE(document.set_item(0, "v"));
  EXPECT_EQ(document.to_text(), "null");
}

TEST(JsonDocumentWhole, ResetClearSetDocument) {
  JsonDocument document = parsed("[1]");
  const std::vector<std::pair<int, std::string_view>> resets = {
      {JSON_TYPE_NULL, "null"}, {JSON_TYPE_OBJECT, "{}"}, {JSON_TYPE_ARRAY, "[]"},
      {JSON_TYPE_STRING, "[]"}, {JSON_TYPE_NUMBER, "[]"}, {JSON_TYPE_OTHER, "[]"},  // other codes change nothing
  };
  for (const auto& [code, text] : resets) {
    document.reset(code);
    EXPECT_EQ(document.to_text(), text) << code;
  }

  EXPECT_TRUE(document.set_document("it's"));
  EXPECT_EQ(document.to_text(), R"("it's")");
  EXPECT_TRUE(document.set_document("0", true));  // a value that is false-like is still set
  EXPECT_EQ(document.to_text(), "0");
  EXPECT_TRUE(document.set_document("", false));
  EXPECT_EQ(document.to_text(), R"("")");
  EXPECT_FALSE(document.set_document("[", true));
  EXPECT_EQ(document.to_text(), R"("")");

  document.clear();
  EXPECT_EQ(document.to_text(), "{}");
  document = parsed("[1]");
  init_json_document(document);
  EXPECT_EQ(document.to_text(), "{}");
}

TEST(JsonDocumentWhole, MemberNamesAreOwnKeysWhole) {
  const JsonDocument document = parsed(R"({"b":1,"a,c":2,"":3,"list":["x","y"],"s":"abc"})");
  EXPECT_EQ(document.member_names(), (std::vector<std::string>{"b", "a,c", "", "list", "s"}));
  EXPECT_EQ(document.member_names("list"), (std::vector<std::string>{"0", "1"}));
  EXPECT_TRUE(document.member_names("s").empty());
  EXPECT_TRUE(document.member_names("missing").empty());
  EXPECT_TRUE(JsonDocument().member_names().empty());
}

TEST(JsonDocumentWhole, GetDocumentAndCloneAreIndependentCopies) {
  JsonDocument catalogue = parsed(CATALOGUE);
  JsonDocument song = catalogue.get_document("[0]");
  EXPECT_EQ(song.get_value("title"), "晴天");
  EXPECT_EQ(song.count(), 4);
  EXPECT_EQ(catalogue.get_document("[1].title").to_text(), R"("Take \"On\" Me\n")");
  EXPECT_EQ(catalogue.get_document("[9]").to_text(), "null");
  EXPECT_EQ(catalogue.get_document("[9]").count(), 0);

  JsonDocument copy = catalogue.clone();
  EXPECT_TRUE(song.set_member("title", "changed"));
  EXPECT_TRUE(copy.remove_item(0));
  EXPECT_EQ(catalogue.get_value("[0].title"), "晴天");
  EXPECT_EQ(catalogue.count(), 3);
  EXPECT_EQ(copy.count(), 2);
}

}  // namespace
