// What a shell command line writes to its standard output, whole: for the tests' small
// requests by curl's command line and checksums by sha256sum.
#pragma once

#include <cstdio>
#include <string>

namespace zuvo_test {

inline std::string command_output(const std::string& command) {
  FILE* pipe = popen(command.c_str(), "r");
  std::string out;
  if (!pipe) return out;
  char block[4096];
  for (std::size_t n; (n = std::fread(block, 1, sizeof block, pipe)) > 0;) out.append(block, n);
  pclose(pipe);
  return out;
}

}  // namespace zuvo_test
