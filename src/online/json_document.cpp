#include "online/json_document.h"
