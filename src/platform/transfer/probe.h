// Asking a transfer's source which version of its file it serves, before the engine
// fetches it: the answer's validators, and where its redirects lead.
#pragma once

#include "platform/transfer/transfer.h"
#include "platform/transfer/validators.h"

#include <optional>
#include <stop_token>
#include <string>

namespace transfer {

inline constexpr int MAX_PROBE_REDIRECTS = 10;

struct Probe {
  enum class Outcome {
    answered,          // the source answered (perhaps with an error status)
    redirect_refused,  // it redirects to a scheme other than http, https and ftp
    no_answer,         // no answer: no connection, a time-out, a stop
  };
  Outcome outcome = Outcome::no_answer;
  // The file's validators from a successful answer (a 2xx status, or an FTP file that
  // exists); nothing otherwise.
  std::optional<Validators> validators;
  // no_answer: why, as the engine's error code (ERROR_NAME_RESOLVE, ERROR_TIME_OUT,
  // ERROR_NETWORK); 0 otherwise.
  int error = 0;
  // answered: the address that answered, after the redirects followed here, and whether
  // the task's login goes there (it is the address itself or on its own server).
  std::string final_url;
  bool credentials = true;
};

// Asks params.url (as network_url gives it) for its file's head: HEAD over HTTP, or a
// GET of its first byte where HEAD is refused (with If-Range of `kept`, the validators
// of a partial file, so that the one-byte answer tells whether it is still that
// version); SIZE and MDTM over FTP. Redirects are followed here, up to
// MAX_PROBE_REDIRECTS, each checked for its scheme; the credentials go where the engine
// sends them: to the address itself and to redirects relative to it, never to another
// host or scheme. Each request may take the record's connect time-out to connect and
// then its receive time-out for every stretch without a byte (a silent source is
// no_answer with ERROR_TIME_OUT); `stop` ends it early (no_answer).
Probe probe_source(const Params& params, const std::optional<Validators>& kept, std::stop_token stop);

}  // namespace transfer
