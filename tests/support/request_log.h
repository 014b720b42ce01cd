// The request log a test web service keeps (the demo service's --log): one line per
// answered request, its path as the client sent it, percent-escapes and all, then its
// status: "PATH STATUS".
#pragma once

#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <utility>

namespace test_support {

// A request path or query with its percent-escapes decoded and '+' read as a space.
inline std::string decoded(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size() && std::isxdigit(static_cast<unsigned char>(text[i + 1])) &&
        std::isxdigit(static_cast<unsigned char>(text[i + 2]))) {
      out += static_cast<char>(std::stoi(std::string(text.substr(i + 1, 2)), nullptr, 16));
      i += 2;
    } else {
      out += text[i] == '+' ? ' ' : text[i];
    }
  }
  return out;
}

class RequestLog {
 public:
  explicit RequestLog(std::filesystem::path path) : path_(std::move(path)) {}
  const std::filesystem::path& path() const { return path_; }

  // A request whose decoded path starts with the prefix was answered with a success.
  bool answered(std::string_view prefix) const {
    std::ifstream in(path_);
    std::string line;
    while (std::getline(in, line))
      if (decoded(line).starts_with(prefix) && (line.ends_with(" 200") || line.ends_with(" 206"))) return true;
    return false;
  }

  std::string text() const {
    std::ifstream in(path_);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

 private:
  std::filesystem::path path_;
};

}  // namespace test_support
