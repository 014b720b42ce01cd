#include "platform/transfer/redirect_trap.h"

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <utility>

namespace transfer {

RedirectTrap::RedirectTrap() {
  socket_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (socket_ < 0) return;
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof addr;
  if (::bind(socket_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(socket_, 4) != 0 ||
      ::getsockname(socket_, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
    ::close(socket_);
    socket_ = -1;
    return;
  }
  port_ = ntohs(addr.sin_port);
}

RedirectTrap::~RedirectTrap() {
  if (socket_ >= 0) ::close(socket_);
}

RedirectTrap::RedirectTrap(RedirectTrap&& other) noexcept
    : socket_(std::exchange(other.socket_, -1)), port_(std::exchange(other.port_, 0)) {}

RedirectTrap& RedirectTrap::operator=(RedirectTrap&& other) noexcept {
  if (this != &other) {
    if (socket_ >= 0) ::close(socket_);
    socket_ = std::exchange(other.socket_, -1);
    port_ = std::exchange(other.port_, 0);
  }
  return *this;
}

std::string RedirectTrap::proxy_url() const {
  return socket_ < 0 ? std::string() : "http://127.0.0.1:" + std::to_string(port_);
}

bool RedirectTrap::sprung() const {
  if (socket_ < 0) return false;
  // A connection waiting to be taken; it never is: closing the trap resets it.
  pollfd p{socket_, POLLIN, 0};
  return ::poll(&p, 1, 0) == 1;
}

}  // namespace transfer
