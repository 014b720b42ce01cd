// The aria2 options of the session and of one transfer.
#pragma once

#include "platform/transfer/transfer.h"

#include <aria2/aria2.h>

#include <optional>

namespace transfer {

// The session's own options: what every transfer shares.
aria2::KeyVals session_options();

// The options of the transfer params describes; nothing when a text of the record
// could break a request line (a line break or a NUL in it), or when the local file has
// no absolute name (a relative one and no working folder).
std::optional<aria2::KeyVals> transfer_options(const Params& params);

}  // namespace transfer
