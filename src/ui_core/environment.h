// Process-wide settings of the user interface.
#pragma once

#include "platform/win/types.h"
#include "platform/win/constants.h"

namespace ui {

// The cursor shown where no control asks for one.
inline win::Cursor g_default_cursor = win::IDC_ARROW;
// The operating-system generation some window options depend on; this platform has
// none of those systems, so it is 0.
inline int g_os_major_version = 0;

}  // namespace ui
