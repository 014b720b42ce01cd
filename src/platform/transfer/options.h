// The aria2 options of the session and of one transfer.
#pragma once

#include "platform/transfer/probe.h"
#include "platform/transfer/transfer.h"

#include <aria2/aria2.h>

#include <filesystem>
#include <optional>

namespace transfer {

// The session's own options: what every transfer shares.
aria2::KeyVals session_options();

// How one transfer is sent, beyond its record.
struct Route {
  // Goes with every HTTP request as its If-Range when not empty: a server whose file is
  // no longer that version answers a range with the whole file, which the engine
  // refuses, never with another version's bytes.
  std::string if_range;
  // Nothing names the version fetched: one connection, and no retry of aria2's own (a
  // retry would go on from the middle of what may be another file by then).
  bool one_try = false;
  // Where aria2's FTP and SFTP requests go instead of their server (redirect_trap.h);
  // empty: to their server.
  std::string ftp_trap;
};

// The tries of a transfer (the first and its retries).
int tries_of(const Params& params);

// The options of the transfer params describes, written to file (the absolute name of
// params.local_file); nothing when a text of the record could break a request line (a
// line break or a NUL in it).
std::optional<aria2::KeyVals> transfer_options(const Params& params, const std::filesystem::path& file,
                                               const Route& route);

// The record as aria2 is given it: for the address the probe's redirects led to (its
// answer is what aria2 would have been redirected to), with the task's login only where
// the probe sent it too.
Params as_sent(const Params& params, const Probe& probe);

// The address the engine is given. An HTTP or HTTPS transfer with a user carries its
// credentials in the address itself: aria2 then sends them to that address and to
// redirects relative to it (its own server), never to another host or scheme (its
// credential options would go to every host, and the FTP ones to any FTP or SFTP server
// a redirect names).
std::string engine_url(const Params& params);

}  // namespace transfer
