// Where aria2's FTP and SFTP requests of an HTTP transfer go instead of their server.
//
// aria2 follows every redirect its GET meets, also to sftp:// (through libssh2) or to
// an ftp:// address no probe looked at, and it has no switch to refuse them. But it
// sends FTP and SFTP requests through its "ftp-proxy" when one is set (SFTP always as a
// CONNECT tunnel): set to a trap of ours, a listening socket on the loopback that
// nobody answers, such a redirect reaches nothing but the trap, which tells the engine
// that it was taken.
#pragma once

#include <string>

namespace transfer {

class RedirectTrap {
 public:
  RedirectTrap();  // listens on 127.0.0.1, on a port of its own
  ~RedirectTrap();
  RedirectTrap(RedirectTrap&& other) noexcept;
  RedirectTrap& operator=(RedirectTrap&& other) noexcept;
  RedirectTrap(const RedirectTrap&) = delete;
  RedirectTrap& operator=(const RedirectTrap&) = delete;

  // "http://127.0.0.1:PORT"; empty when no socket could be made (the transfer must not
  // begin without one).
  std::string proxy_url() const;
  // Somebody has connected: a request of the transfer went through the trap.
  bool sprung() const;

 private:
  int socket_ = -1;
  int port_ = 0;
};

}  // namespace transfer
