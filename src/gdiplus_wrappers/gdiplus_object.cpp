#include "gdiplus_wrappers/gdiplus_object.h"

namespace gdiplus {

thread_local int g_gdiplus_status = 0;

}  // namespace gdiplus
