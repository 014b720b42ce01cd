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

// What a transfer already has of its file: the version of its partial file, and the
// offset a resume would go on from.
struct Kept {
  Validators validators;
  std::int64_t resume_at = 0;
};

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

// Asks params.url (as network_url gives it) for its file's head: HEAD over HTTP, SIZE and
// MDTM over FTP. Over HTTP a GET of one byte (with If-Range of the kept version, when
// there is one) follows where HEAD is refused, and also where HEAD shows the kept
// version again: that byte is asked at kept->resume_at, and only the 206 answer's
// validators (its ETag, Last-Modified and the total of its Content-Range) count. A 200
// (the whole file) names no kept version: its validators, or nothing when they look
// like the kept ones. Redirects are followed here, up to MAX_PROBE_REDIRECTS, each
// checked for its scheme; the credentials go where the engine sends them: to the
// address itself and to redirects relative to it, never to another host or scheme.
// Each request may take the record's connect time-out to connect and then its receive
// time-out for every stretch without a byte (a silent source is no_answer with
// ERROR_TIME_OUT); `stop` ends it early (no_answer).
Probe probe_source(const Params& params, const std::optional<Kept>& kept, std::stop_token stop);

}  // namespace transfer
