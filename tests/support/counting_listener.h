// A TCP listener on a loopback address, on a port of its own, that takes every
// connection, never says a word and counts them: a silent source, or a host nothing may
// reach.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace zuvo_test {

class CountingListener {
 public:
  explicit CountingListener(const char* address) : address_(address) {
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    inet_pton(AF_INET, address, &addr.sin_addr);
    if (bind(socket_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(socket_, 16) != 0) return;
    socklen_t len = sizeof addr;
    getsockname(socket_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    thread_ = std::thread([this] {
      while (!stop_) {
        pollfd p{socket_, POLLIN, 0};
        if (poll(&p, 1, 50) != 1) continue;
        const int peer = accept(socket_, nullptr, nullptr);
        if (peer < 0) continue;
        peers_.push_back(peer);  // held open, unanswered
        ++accepted_;
      }
    });
  }
  ~CountingListener() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    for (const int peer : peers_) close(peer);
    close(socket_);
  }
  CountingListener(const CountingListener&) = delete;
  CountingListener& operator=(const CountingListener&) = delete;

  int port() const { return port_; }
  std::string url(const std::string& scheme = "http") const {
    return scheme + "://" + address_ + ":" + std::to_string(port_) + "/song.mp3";
  }
  // Connections taken, and one more if another waits to be taken.
  int connections() const {
    pollfd p{socket_, POLLIN, 0};
    return accepted_ + (poll(&p, 1, 0) == 1 ? 1 : 0);
  }

 private:
  std::string address_;
  int socket_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::atomic<int> accepted_{0};
  std::vector<int> peers_;
  std::thread thread_;
};

}  // namespace zuvo_test
