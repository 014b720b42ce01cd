// Conversions between the program's UTF-8 text and the encodings met at its edges:
// GBK files and pages (read and written as GB18030, GBK's lossless superset), Big5
// pages, and UTF-16LE.
//
// Nothing is dropped: an invalid or cut-off byte sequence in the input becomes one
// U+FFFD per bad lead byte (decoding resumes at the next byte, so a bad GBK pair
// loses only its lead byte), and a character the target encoding lacks becomes "?".
// Zero bytes are converted like any other character. Safe to call from any thread; each
// thread keeps its own converters open between calls.
#pragma once

#include <string>
#include <string_view>

namespace text {

enum class Encoding {
  UTF8,
  GB18030,  // also the encoding to read GBK with
  BIG5,     // Big5 as Windows code page 950 has it
  UTF16LE,  // no byte-order mark is written or removed
};

// Bytes in `from` as UTF-8 text.
std::string to_utf8(std::string_view bytes, Encoding from);

// UTF-8 text as bytes in `to`. Invalid bytes in the text are taken as U+FFFD first.
std::string from_utf8(std::string_view text, Encoding to);

// Bytes of unknown encoding: taken as UTF-8 when they are UTF-8 (a last character cut
// off by the end allowed, a leading byte-order mark removed), otherwise as GBK.
std::string decode_utf8_or_gbk(std::string_view bytes);

}  // namespace text
