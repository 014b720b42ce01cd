// Work that must never run on the UI thread says so where it runs: reading a long file,
// parsing a large page, drawing many pictures. Such work calls
//
//   win::assert_off_ui_thread("parsing a catalogue page");
//
// at its start. In a checking build (NDEBUG not defined: the Debug and sanitizer builds
// the tests run in) a call on the UI thread names the work on stderr and aborts, so any
// route that brings the work onto the UI thread fails every test that exercises it,
// however fast the machine. Without a window system (no UI thread) it passes. In a
// build with NDEBUG (the release build) the call is empty and compiles away.
#pragma once

#include "platform/win/win.h"

namespace win {

// Ends the process, naming the work that ran on the UI thread. Checking builds only
// call it.
[[noreturn]] void report_work_on_ui_thread(const char* work);

#ifdef NDEBUG
inline void assert_off_ui_thread(const char*) {}
#else
inline void assert_off_ui_thread(const char* work) {
  if (is_ui_thread()) report_work_on_ui_thread(work);
}
#endif

}  // namespace win
