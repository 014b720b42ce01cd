// What tells one version of a server's file from another, and where a transfer keeps it:
// the entity tag, the modification time and the size of the first answer, in a small
// file beside the transfer's file in its work folder (name + VALIDATORS_SUFFIX). A
// transfer goes on from its partial file only when the server shows the same version
// again.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace transfer {

inline constexpr std::string_view VALIDATORS_SUFFIX = ".zuvo";

struct Validators {
  std::string etag;           // a strong entity tag as sent, quotes included; empty: none
  std::string last_modified;  // the Last-Modified date as sent, or "mdtm <seconds>" of an FTP file; empty: none
  std::int64_t size = -1;     // -1: not known
  // Every byte of this version is in the file: it was fetched whole, and waits only to be
  // given its final name.
  bool complete = false;

  // A version can be recognised again only by its tag or its date (a size alone is
  // shared by any other file of that size).
  bool identify() const { return !etag.empty() || !last_modified.empty(); }
  bool operator==(const Validators&) const = default;
};

// v without the validators no header could carry (a tag or a date holding a control
// byte): such a one names no version, here or anywhere it would be kept or sent.
Validators without_broken(Validators v);

// Whether now shows the version kept was taken from: every validator kept is there again,
// unchanged, and the tag or the date was kept (kept.identify()).
bool same_version(const Validators& kept, const Validators& now);

// The If-Range value that makes an HTTP server answer a range of this version only (its
// tag, else its date, as without_broken leaves them); empty when there is none.
std::string if_range_value(const Validators& v);

// The validators kept for the transfer's file `name` in the work folder dir (as
// without_broken leaves them), nothing when there are none (or the file beside it is not
// a regular file of this user).
std::optional<Validators> read_validators(int dir, const std::string& name);
// Keeps v, as without_broken leaves it, beside that file (written whole under another
// name, then renamed over the old one). False when it could not be written.
bool write_validators(int dir, const std::string& name, const Validators& v);

}  // namespace transfer
