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
// line break or a NUL in it). A non-empty if_range goes with every HTTP request as its
// If-Range: a server whose file is no longer that version answers a range with the
// whole file, which the engine refuses, never with another version's bytes.
std::optional<aria2::KeyVals> transfer_options(const Params& params, const std::filesystem::path& file,
                                               const std::string& if_range);

// The address the engine is given. An HTTP or HTTPS transfer with a user carries its
// credentials in the address itself: aria2 then sends them to that address and to
// redirects relative to it (its own server), never to another host or scheme (its
// credential options would go to every host, and the FTP ones to any FTP or SFTP server
// a redirect names).
std::string engine_url(const Params& params);

}  // namespace transfer
