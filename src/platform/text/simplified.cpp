#include "platform/text/simplified.h"

#include <unicode/translit.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <mutex>
#include <stdexcept>

#include "platform/text/utf8.h"

namespace text {
namespace {

// One transliterator for the process, built on first use (building it costs tens of
// milliseconds); calls into it are serialised.
class Simplifier {
 public:
  Simplifier() {
    UErrorCode status = U_ZERO_ERROR;
    transliterator_.reset(icu::Transliterator::createInstance(
        icu::UnicodeString::fromUTF8("Traditional-Simplified"), UTRANS_FORWARD, status));
    if (U_FAILURE(status)) transliterator_.reset();
  }

  // False when the mapping could not be built.
  bool simplify(icu::UnicodeString& text) {
    if (!transliterator_) return false;
    std::lock_guard lock(mutex_);
    transliterator_->transliterate(text);
    return true;
  }

 private:
  std::mutex mutex_;
  std::unique_ptr<icu::Transliterator> transliterator_;
};

// Never destroyed: a worker thread may still be converting while the process exits.
Simplifier& simplifier() {
  static Simplifier& instance = *new Simplifier;
  return instance;
}

}  // namespace

std::string to_simplified_chinese(std::string_view text) {
  std::string valid = sanitize_utf8(text);
  // Only non-ASCII characters can change.
  if (std::all_of(valid.begin(), valid.end(),
                  [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
    return valid;
  }
  if (valid.size() > static_cast<std::size_t>(INT32_MAX)) {
    throw std::length_error("to_simplified_chinese: text too long");
  }
  icu::UnicodeString unicode = icu::UnicodeString::fromUTF8(
      icu::StringPiece(valid.data(), static_cast<int32_t>(valid.size())));
  if (!simplifier().simplify(unicode)) return valid;
  std::string out;
  unicode.toUTF8String(out);
  return out;
}

}  // namespace text
