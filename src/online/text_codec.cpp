#include "online/text_codec.h"
