#include "app/background.h"

namespace app {

void change_background() {}

}  // namespace app
