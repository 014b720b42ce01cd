#include "online/online_settings.h"
