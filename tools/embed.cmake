# Writes a C++ source holding the bytes of one file, run at build time:
#
#   cmake -DINPUT=<file> -DOUTPUT=<source.cpp> -DSYMBOL=<name> [-DSTRIP_PNG_SIGNATURE=ON] -P embed.cmake
#
# The source defines, in namespace resources::data, the array `const unsigned char
# <name>[]` and `const std::size_t <name>_size`, both with external linkage. With
# STRIP_PNG_SIGNATURE the file must be a PNG and its 8-byte signature is left out (the
# program carries some pictures that way and puts the signature back when decoding).
# The output is rewritten only when its content changes.
cmake_minimum_required(VERSION 3.25)

foreach(required INPUT OUTPUT SYMBOL)
  if(NOT DEFINED ${required})
    message(FATAL_ERROR "embed.cmake: ${required} is not set")
  endif()
endforeach()

file(READ "${INPUT}" hex HEX)
string(TOLOWER "${hex}" hex)
if(STRIP_PNG_SIGNATURE)
  string(SUBSTRING "${hex}" 0 16 signature)
  if(NOT signature STREQUAL "89504e470d0a1a0a")
    message(FATAL_ERROR "embed.cmake: ${INPUT} is not a PNG, its signature cannot be stripped")
  endif()
  string(SUBSTRING "${hex}" 16 -1 hex)
endif()

string(LENGTH "${hex}" digits)
math(EXPR size "${digits} / 2")
if(size EQUAL 0)
  set(body "0")  # an array cannot be empty; the size says there is nothing
else()
  # 0xNN, per byte, 16 bytes a line.
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," body "${hex}")
  string(REPEAT "0x[0-9a-f][0-9a-f]," 16 line)
  string(REGEX REPLACE "(${line})" "\\1\n    " body "${body}")
endif()

cmake_path(GET INPUT FILENAME input_name)
set(source "// Generated from ${input_name} by tools/embed.cmake; do not edit.
#include <cstddef>

namespace resources::data {

extern const unsigned char ${SYMBOL}[];
extern const std::size_t ${SYMBOL}_size;

const unsigned char ${SYMBOL}[] = {
    ${body}
};
const std::size_t ${SYMBOL}_size = ${size};

}  // namespace resources::data
")

file(WRITE "${OUTPUT}.new" "${source}")
file(COPY_FILE "${OUTPUT}.new" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.new")
