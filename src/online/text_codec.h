// Percent-encoding of query values and the code-page conversions of the online services.
//
// Text inside the program is UTF-8 (a std::string). Where a name below says "gbk" it
// means program text, that is UTF-8: the names are kept from the program's GBK days so
// callers read the same. GBK, Big5 and UTF-16 appear only as byte strings met at the
// network edge, and go through platform/text: an invalid byte becomes U+FFFD, a
// character the target encoding lacks becomes "?", nothing is cut off. A byte string is
// a std::string of bytes. Every conversion takes an empty input to an empty output. All
// functions are safe to call from any thread.
#pragma once

#include <string>
#include <string_view>

// Code pages as callers name them.
inline constexpr int CODE_PAGE_ANSI = 0;  // the system's code page: UTF-8, the program's own text
inline constexpr int CODE_PAGE_GBK = 936;  // GBK, read and written as GB18030
inline constexpr int CODE_PAGE_BIG5 = 950;
inline constexpr int CODE_PAGE_UTF8 = 65001;

// Percent-encodes a query value: every byte becomes "%" and two upper-case hexadecimal
// digits ("abc" gives "%61%62%63", a blank "%20"). With keep_unreserved the bytes "-",
// ".", "0"-"9", "A"-"Z" and "a"-"z" are copied unchanged ("/" is still encoded). With
// utf8 the UTF-8 bytes of the text are encoded (invalid bytes as U+FFFD); without it its
// GBK bytes (GB18030).
std::string url_encode(std::string_view text, bool keep_unreserved = false, bool utf8 = false);

// Program text to UTF-8: the text itself, with any invalid byte replaced by U+FFFD.
std::string gbk_to_utf8(std::string_view text);

// Bytes in `code_page` (CODE_PAGE_*) to UTF-16LE, followed by one zero unit. An unknown
// code page gives the empty byte string.
std::string multibyte_to_utf16(std::string_view text, int code_page = CODE_PAGE_UTF8);

// UTF-16LE bytes, up to the first zero unit, to bytes in `code_page`; with the default
// (the system's code page) that is program text. An odd last byte counts as an invalid
// unit. An unknown code page gives the empty text.
std::string utf16_to_multibyte(std::string_view utf16, int code_page = CODE_PAGE_ANSI);

// UTF-8 text from outside (a response body) to program text: invalid bytes become U+FFFD.
std::string utf8_text_to_gbk(std::string_view utf8);

// Big5 bytes to program text, traditional characters mapped to simplified ones.
std::string big5_to_gbk_simplified(std::string_view big5);

// Big5 bytes to program text.
std::string big5_to_gbk(std::string_view big5);

// Program text with traditional Chinese characters mapped to simplified ones.
std::string to_simplified_chinese(std::string_view text);

// UTF-8 bytes from outside (a web page) to program text: invalid bytes become U+FFFD;
// every character is kept (UTF-8 holds all of them).
std::string utf8_bytes_to_gbk(std::string_view utf8);

// UTF-8 bytes to UTF-16LE bytes, no terminating unit added.
std::string utf8_bytes_to_utf16(std::string_view utf8);

// UTF-16LE bytes, up to the first zero unit, to program text.
std::string utf16_bytes_to_gbk(std::string_view utf16);

// `count` zero bytes; empty for a count below 1.
std::string make_zero_bytes(long long count);

// `count` blanks; empty for a count below 1.
std::string make_space_text(long long count);
