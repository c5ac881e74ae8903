// Loopback peers that behave as a hostile score or promotion server would: bodies without end
// or of a huge declared length, a trickle of bytes, a server that never answers, one that
// resets the connection, and whatever bodies a test sets.
#pragma once

#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/loopback_http.h"

namespace peers {

// HTTP on a free loopback port.
//   /endless   "true01" and line feeds, in chunks, without end
//   /huge      declares 512 MiB and streams them
//   /trickle   "true01", then one byte every 100 ms, without end
//   a path given to Serve: that body
class HostileServer {
 public:
  HostileServer() {
    httplib::Server& server = http_.server();
    server.Get("/endless", [this](const httplib::Request&, httplib::Response& res) {
      res.set_chunked_content_provider(
          "text/plain", [this](size_t offset, httplib::DataSink& sink) {
            const std::string chunk = (offset == 0 ? "true01" : "") + std::string(64 << 10, '\n');
            return !stopping_ && sink.write(chunk.data(), chunk.size());
          });
    });
    server.Get("/huge", [this](const httplib::Request&, httplib::Response& res) {
      res.set_content_provider(size_t{512} << 20, "application/octet-stream",
                               [this](size_t, size_t, httplib::DataSink& sink) {
                                 const std::string chunk(64 << 10, 'x');
                                 return !stopping_ && sink.write(chunk.data(), chunk.size());
                               });
    });
    server.Get("/trickle", [this](const httplib::Request&, httplib::Response& res) {
      res.set_chunked_content_provider(
          "text/plain", [this](size_t offset, httplib::DataSink& sink) {
            if (offset > 0) std::this_thread::sleep_for(std::chrono::milliseconds(100));
            const std::string chunk = offset == 0 ? "true01" : "\n";
            return !stopping_ && sink.write(chunk.data(), chunk.size());
          });
    });
    server.Get(R"(/.*)", [this](const httplib::Request& req, httplib::Response& res) {
      std::lock_guard lock(mutex_);
      auto it = bodies_.find(req.path);
      if (it == bodies_.end()) {
        res.status = 404;
        return;
      }
      res.set_content(it->second, "application/octet-stream");
    });
    http_.Start();
  }
  // Ends the streams first, so the server's stop does not wait for them.
  ~HostileServer() { stopping_ = true; }
  void Serve(const std::string& path, std::string body) {
    std::lock_guard lock(mutex_);
    bodies_[path] = std::move(body);
  }
  std::string url(const std::string& path) const { return http_.url(path); }

 private:
  std::atomic<bool> stopping_{false};
  std::mutex mutex_;
  std::map<std::string, std::string> bodies_;
  // Last, so it stops before what its handlers use goes.
  testing_support::LoopbackHttp http_;
};

// A bare TCP peer. kSilent accepts, reads and never answers, holding each connection open
// until the client closes it; kReset reads the request and resets the connection.
class RawPeer {
 public:
  enum class Mode { kSilent, kReset };

  explicit RawPeer(Mode mode) : mode_(mode) {
    listen_fd_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(listen_fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    listen(listen_fd_, 64);
    socklen_t len = sizeof addr;
    getsockname(listen_fd_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    thread_ = std::thread([this] { Serve(); });
  }
  ~RawPeer() {
    stopping_ = true;
    thread_.join();
    close(listen_fd_);
  }
  std::string url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
  }
  // Connections accepted and not yet closed by the client.
  int open_connections() const { return open_; }

 private:
  void Serve() {
    std::vector<int> clients;
    while (!stopping_) {
      std::vector<pollfd> fds{{listen_fd_, POLLIN, 0}};
      for (int c : clients) fds.push_back({c, POLLIN, 0});
      if (poll(fds.data(), fds.size(), 10) <= 0) continue;
      for (size_t i = 1; i < fds.size(); ++i) {
        if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
        char buffer[4096];
        if (recv(fds[i].fd, buffer, sizeof buffer, 0) > 0) {
          if (mode_ == Mode::kReset) Reset(fds[i].fd, clients);
          continue;
        }
        close(fds[i].fd);
        std::erase(clients, fds[i].fd);
      }
      if (fds[0].revents & POLLIN) {
        const int c = accept(listen_fd_, nullptr, nullptr);
        if (c >= 0) clients.push_back(c);
      }
      open_ = static_cast<int>(clients.size());
    }
    for (int c : clients) close(c);
  }
  // Closing with a zero linger time sends a reset instead of an orderly end.
  static void Reset(int fd, std::vector<int>& clients) {
    linger l{1, 0};
    setsockopt(fd, SOL_SOCKET, SO_LINGER, &l, sizeof l);
    close(fd);
    std::erase(clients, fd);
  }

  Mode mode_;
  int listen_fd_ = -1;
  int port_ = 0;
  std::thread thread_;
  std::atomic<bool> stopping_{false};
  std::atomic<int> open_{0};
};

// PNG bytes whose header claims `width` x `height` pixels, with a single tiny data chunk: a
// decoder that trusted the header would ask for width * height * 4 bytes.
inline std::string PictureBomb(uint32_t width, uint32_t height) {
  auto be32 = [](std::string& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((v >> shift) & 0xff);
  };
  auto chunk = [&](std::string& out, const char* type, const std::string& data) {
    be32(out, static_cast<uint32_t>(data.size()));
    const std::string body = std::string(type, 4) + data;
    out += body;
    be32(out, 0);  // the decoder does not check the CRC
  };
  std::string png = "\x89PNG\r\n\x1a\n";
  std::string header;
  be32(header, width);
  be32(header, height);
  header += std::string("\x08\x06\x00\x00\x00", 5);  // 8 bits, RGBA, deflate, no interlace
  chunk(png, "IHDR", header);
  chunk(png, "IDAT", std::string("\x78\x9c\x03\x00\x00\x00\x00\x01", 8));
  chunk(png, "IEND", "");
  return png;
}

}  // namespace peers
