#include "platform/net/lazy_library.h"

#include <dlfcn.h>

#include <cstdio>

namespace net {

void* LazyLibrary::function(const char* name) {
  std::call_once(opened_, [this] {
    handle_ = dlopen(file_, RTLD_NOW | RTLD_LOCAL);
    if (!handle_) std::fprintf(stderr, "zuvo: the library %s could not be loaded: %s\n", file_, dlerror());
  });
  if (!handle_) return nullptr;
  void* address = dlsym(handle_, name);
  if (!address) std::fprintf(stderr, "zuvo: the library %s has no function %s\n", file_, name);
  return address;
}

}  // namespace net
