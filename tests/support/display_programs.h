// Programs that serve the test's display while the object lives: a compositing manager
// (xcompmgr), a system tray (trayer). Each starts from PATH and ends with its object.
#pragma once

#include "support/child_process.h"
#include "support/gtk_display.h"

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace test_support {

class DisplayProgram {
 public:
  explicit DisplayProgram(const std::string& name) {
    try {
      child_.emplace(std::vector<std::string>{name}, std::vector<std::string>{}, false);
    } catch (const std::runtime_error&) {
    }
  }
  // Whether it started and the display shows it is at work within the bound.
  bool running(const std::function<bool()>& at_work) const { return child_ && win::wait_pumping(at_work, PATIENCE); }

 private:
  std::optional<ChildProcess> child_;
};

// A compositing manager, which blends layered windows with what lies below them.
class Compositor {
 public:
  bool running() const {
    return program_.running([] { return gdk_screen_is_composited(gdk_screen_get_default()); });
  }

 private:
  DisplayProgram program_{"xcompmgr"};
};

}  // namespace test_support
