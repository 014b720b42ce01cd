#include "app/text_cutting.h"
