// A library opened on its first call: its functions are found; a missing library or a
// missing function gives no address and says so on stderr, naming what is missing.
#include "platform/net/lazy_library.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace net {
namespace {

TEST(LazyLibrary, FindsFunctionsAndNamesWhatIsMissing) {
  const struct {
    const char* file;
    const char* function;
    bool found;
    std::string said;  // on stderr
  } cases[] = {
      {"libc.so.6", "abs", true, ""},
      {"libc.so.6", "zuvo_no_such_function", false, "the library libc.so.6 has no function zuvo_no_such_function"},
      {"libzuvo-no-such-library.so.1", "abs", false, "the library libzuvo-no-such-library.so.1 could not be loaded"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.file) + " " + c.function);
    LazyLibrary library(c.file);
    ::testing::internal::CaptureStderr();
    void* address = library.function(c.function);
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(address != nullptr, c.found);
    if (c.found) {
      EXPECT_EQ(library.function_as<int(int)>(c.function)(-3), 3);
      EXPECT_EQ(said, "");
    } else {
      EXPECT_NE(said.find(c.said), std::string::npos) << said;
      EXPECT_EQ(library.function(c.function), nullptr) << "asked again";
    }
  }
}

}  // namespace
}  // namespace net
