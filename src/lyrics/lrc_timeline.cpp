#include "lyrics/lrc_timeline.h"
