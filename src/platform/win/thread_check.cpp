#include "platform/win/thread_check.h"

#include <cstdio>
#include <cstdlib>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/common_interface_defs.h>
#endif

namespace win {

void report_work_on_ui_thread(const char* work) {
  std::fprintf(stderr, "win: %s ran on the UI thread; it belongs on a worker thread\n", work);
#if defined(__SANITIZE_ADDRESS__)
  // The route that brought it there.
  __sanitizer_print_stack_trace();
#endif
  std::fflush(stderr);
  std::abort();
}

}  // namespace win
