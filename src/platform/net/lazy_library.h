// A shared library the program opens when one of its functions is first called instead
// of at its start (the network libraries and what they depend on take tens of
// milliseconds to load and are needed only once the program goes online).
//
// A library or function that cannot be found is told once on stderr, naming both; the
// caller then answers as the function's failure (no handle, an error code), never ends
// the process.
#pragma once

#include <mutex>

namespace net {

class LazyLibrary {
 public:
  explicit LazyLibrary(const char* file) : file_(file) {}
  LazyLibrary(const LazyLibrary&) = delete;
  LazyLibrary& operator=(const LazyLibrary&) = delete;

  // Any thread. The function's address, the library opened on the first call; null
  // when the library or the function is missing.
  void* function(const char* name);

  // Any thread. The same, as a pointer to a function of type F.
  template <typename F>
  F* function_as(const char* name) {
    return reinterpret_cast<F*>(function(name));
  }

 private:
  const char* file_;
  std::once_flag opened_;
  void* handle_ = nullptr;
};

}  // namespace net
