// The aria2 options of the session and of one transfer.
#pragma once

#include "platform/transfer/transfer.h"

#include <aria2/aria2.h>

#include <filesystem>
#include <optional>

namespace transfer {

// The session's own options: what every transfer shares.
aria2::KeyVals session_options();

// The options of the transfer params describes, written to file (the absolute name of
// params.local_file); nothing when a text of the record could break a request line (a
// line break or a NUL in it).
std::optional<aria2::KeyVals> transfer_options(const Params& params, const std::filesystem::path& file);

}  // namespace transfer
