// Cutting a piece out of a text by a marker: what follows the last occurrence of a
// marker, what lies between a left and a right marker, what precedes the first
// occurrence of a marker.
//
// Texts are UTF-8; positions count bytes and are 1-based, as the callers write them.
// A marker only matches where a character starts: it is never found inside a multibyte
// UTF-8 sequence (nor inside an ill-formed piece, which counts as one character; see
// platform/text/utf8.h). An empty marker is found at the first byte of the part of the
// text a search looks at (the whole text, or for text_between's right marker what
// follows the left one) whenever the searched part is not empty, whatever the start
// position: so no helper ever cuts inside a character. Ignoring case folds only the
// ASCII letters A to Z.
//
// None of them fails: a marker that is not there gives the empty text. The inputs are
// never changed.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The bytes after the last occurrence of `marker` in `text` (occurrences may overlap:
// in "aaa" the last "aa" starts at byte 2). Empty when the marker is absent or ends the
// text. An empty marker matches at the start of a non-empty text, so the whole text
// is returned.
std::string text_after(std::string_view text, std::string_view marker, bool ignore_case = false);

// The bytes between the first `left` found at or after byte `start` and the first
// `right` after it; empty when either is missing. An empty left marker is found at
// byte 1, an empty right marker right after the left one (an empty result). Note the sense of the switch: by
// default the comparison ignores ASCII case, `case_sensitive` asks for an exact one.
// In both markers every "#引号" stands for a double quote, so a marker holding a quote
// can be written without one. The right marker is looked for from byte `start` of
// what follows the left marker (with the default, from its first byte).
std::string text_between(std::string_view text, std::string_view left, std::string_view right,
                         std::ptrdiff_t start = 1, bool case_sensitive = false);

// The bytes from the beginning of `text` up to the first occurrence of `marker` at or
// after byte `start` (a start below 1 counts as 1). Empty when the marker is absent, and
// for an empty marker (found at byte 1) whatever the start.
std::string text_before(std::string_view text, std::string_view marker, std::ptrdiff_t start = 1,
                        bool ignore_case = false);
