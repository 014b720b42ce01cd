#include "platform/text/encoding.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <system_error>

#include "platform/text/utf8.h"

namespace text {
namespace {

constexpr std::string_view UTF8_BOM = "\xEF\xBB\xBF";
constexpr std::string_view EURO_SIGN = "\xE2\x82\xAC";

const char* iconv_name(Encoding encoding) {
  switch (encoding) {
    case Encoding::UTF8: return "UTF-8";
    case Encoding::GB18030: return "GB18030";
    case Encoding::BIG5: return "CP950";
    case Encoding::UTF16LE: return "UTF-16LE";
  }
  return "UTF-8";
}

// Bytes of the smallest code unit: what decoding skips past a bad sequence.
std::size_t unit_size(Encoding encoding) { return encoding == Encoding::UTF16LE ? 2 : 1; }

std::string_view unmappable_replacement(Encoding encoding) {
  using namespace std::string_view_literals;
  return encoding == Encoding::UTF16LE ? "?\0"sv : "?"sv;
}

// One iconv conversion descriptor, kept open for the thread that opened it.
class Descriptor {
 public:
  Descriptor(Encoding to, Encoding from) : cd_(iconv_open(iconv_name(to), iconv_name(from))) {
    if (cd_ == reinterpret_cast<iconv_t>(-1)) {
      throw std::system_error(errno, std::generic_category(),
                              std::string("iconv_open ") + iconv_name(from) + " to " +
                                  iconv_name(to));
    }
  }
  ~Descriptor() { iconv_close(cd_); }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;

  iconv_t get() const { return cd_; }

 private:
  iconv_t cd_;
};

constexpr std::size_t ENCODING_COUNT = 4;
static_assert(static_cast<std::size_t>(Encoding::UTF16LE) + 1 == ENCODING_COUNT);

// The descriptors a thread has opened, one per pair of encodings, closed when the
// thread ends. Opening one costs about as much as converting a short title, so they
// are kept; descriptors keep state, so no two threads share one. A conversion never
// starts another on its thread, so one descriptor per pair is enough.
thread_local std::unique_ptr<Descriptor> t_descriptors[ENCODING_COUNT][ENCODING_COUNT];

// A conversion from one encoding to another through the thread's descriptor for the
// pair, put back in its initial state first.
class Converter {
 public:
  Converter(Encoding to, Encoding from) {
    auto& slot = t_descriptors[static_cast<std::size_t>(to)][static_cast<std::size_t>(from)];
    if (!slot) slot = std::make_unique<Descriptor>(to, from);
    cd_ = slot->get();
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);  // the initial state
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  // Converts from the front of `in`, appending to `out`, until all of it is converted
  // (returns 0) or a sequence that cannot be converted is at the front of `in`
  // (returns EILSEQ or EINVAL; the descriptor is reset for the caller to resume).
  int convert(std::string_view& in, std::string& out) {
    // A fixed window of input and of output at a time: iconv may convert everything
    // it is given into an inner buffer before it finds a character it cannot write,
    // so a long input with many bad characters would cost its whole length for each.
    constexpr std::size_t WINDOW = 256;
    char buffer[4 * WINDOW];
    while (!in.empty()) {
      const std::size_t before = in.size();
      const std::size_t window = std::min(before, WINDOW);
      char* in_ptr = const_cast<char*>(in.data());
      std::size_t in_left = window;
      char* out_ptr = buffer;
      std::size_t out_left = sizeof buffer;
      const std::size_t result = iconv(cd_, &in_ptr, &in_left, &out_ptr, &out_left);
      const int error = errno;
      out.append(buffer, sizeof buffer - out_left);
      const std::size_t consumed = window - in_left;
      in.remove_prefix(consumed);
      if (result != static_cast<std::size_t>(-1) || error == E2BIG) continue;
      // A sequence cut by the window's end is whole in the next window.
      if (error == EINVAL && window < before && consumed > 0) continue;
      iconv(cd_, nullptr, nullptr, nullptr, nullptr);
      return error;
    }
    return 0;
  }

 private:
  iconv_t cd_ = nullptr;
};

}  // namespace

std::string to_utf8(std::string_view bytes, Encoding from) {
  if (from == Encoding::UTF8) return sanitize_utf8(bytes);
  Converter converter(Encoding::UTF8, from);
  std::string out;
  out.reserve(bytes.size() * 3 / 2);
  while (converter.convert(bytes, out) != 0) {
    // A lone 0x80 is the euro sign in Windows' GBK, though not in GB18030.
    const bool euro = from == Encoding::GB18030 && static_cast<unsigned char>(bytes[0]) == 0x80;
    out.append(euro ? EURO_SIGN : REPLACEMENT_CHARACTER);
    bytes.remove_prefix(std::min(unit_size(from), bytes.size()));
  }
  return out;
}

std::string from_utf8(std::string_view text, Encoding to) {
  const std::string valid = sanitize_utf8(text);
  if (to == Encoding::UTF8) return valid;
  Converter converter(to, Encoding::UTF8);
  std::string_view in = valid;
  std::string out;
  out.reserve(in.size() * 2);
  while (converter.convert(in, out) != 0) {
    out.append(unmappable_replacement(to));
    in.remove_prefix(std::max<std::size_t>(1, char_length(in, 0)));
  }
  return out;
}

std::string decode_utf8_or_gbk(std::string_view bytes) {
  if (is_utf8(bytes, true)) {
    if (bytes.starts_with(UTF8_BOM)) bytes.remove_prefix(UTF8_BOM.size());
    return sanitize_utf8(bytes);
  }
  return to_utf8(bytes, Encoding::GB18030);
}

}  // namespace text
