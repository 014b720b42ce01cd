#include "online/web_request.h"
