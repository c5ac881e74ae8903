// A loopback promotion server for the peer tests.
#pragma once

#include <httplib.h>

#include <chrono>
#include <map>
#include <mutex>
#include <string>
#include <thread>

namespace promo::testing {

// A loopback HTTP server answering set paths (query included) with set replies, counting the
// requests of each path. Unset paths answer 404.
class PromoServer {
 public:
  PromoServer() {
    // Requests are handled off the test's thread, so one lock guards both maps against Serve and
    // hits. The count goes up before the lookup, so a request answered 404 is counted too.
    server_.Get(R"(/.*)", [this](const httplib::Request& req, httplib::Response& res) {
      const std::string& target = req.target;
      std::lock_guard lock(mutex_);
      ++hits_[target];
      auto it = replies_.find(target);
      if (it == replies_.end()) {
        res.status = 404;
        res.set_content("no such file", "text/plain");
        return;
      }
      res.status = it->second.status;
      res.set_content(it->second.body, "application/octet-stream");
    });
    // Binding before the thread starts means port_ is final by the time url can be called.
    port_ = server_.bind_to_any_port("127.0.0.1");
    // listen_after_bind blocks until stop, hence its own thread; the constructor returns only once
    // the server is running.
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~PromoServer() {
    server_.stop();
    thread_.join();
  }
  void Serve(const std::string& target, std::string body, int status = 200) {
    std::lock_guard lock(mutex_);
    // A second Serve on a path replaces its reply while the count stays, so a test can change
    // answers midway.
    replies_[target] = {status, std::move(body)};
  }
  int hits(const std::string& target) {
    std::lock_guard lock(mutex_);
    // A path that was not requested reads as 0.
    return hits_[target];
  }
  std::string url(const std::string& target) const {
    return "http://127.0.0.1:" + std::to_string(port_) + target;
  }

 private:
  struct Reply {
    int status;
    std::string body;
  };
  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
  std::mutex mutex_;
  std::map<std::string, Reply> replies_;
  std::map<std::string, int> hits_;
};

}  // namespace promo::testing
