// A loopback HTTP server that plays the score service: it answers the score table and the score
// upload with the bodies a test sets, keeps every request's query, and can hold the upload's
// reply back until the test lets it go.
#pragma once

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace uikit::testing {

class ScoreServer {
 public:
  using Query = std::map<std::string, std::string>;

  ScoreServer() {
    server_.Get("/table", [this](const httplib::Request& req, httplib::Response& res) {
      std::lock_guard lock(mutex_);
      tables_.push_back(QueryOf(req));
      res.set_content(table_body_, "text/plain");
    });
    server_.Get("/upload", [this](const httplib::Request& req, httplib::Response& res) {
      {
        std::lock_guard lock(mutex_);
        uploads_.push_back(QueryOf(req));
      }
      // Held back at most a few seconds, so a test that forgets to let go still ends.
      const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
      while (hold_upload_ && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
      std::lock_guard lock(mutex_);
      res.set_content(upload_body_, "text/plain");
    });
    // One request a connection, so stopping never waits for an idle keep-alive connection.
    server_.set_keep_alive_max_count(1);
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~ScoreServer() {
    hold_upload_ = false;
    server_.stop();
    thread_.join();
  }

  std::string url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
  }
  void SetTableBody(std::string body) {
    std::lock_guard lock(mutex_);
    table_body_ = std::move(body);
  }
  void SetUploadBody(std::string body) {
    std::lock_guard lock(mutex_);
    upload_body_ = std::move(body);
  }
  void HoldUpload(bool hold) { hold_upload_ = hold; }
  std::vector<Query> tables() const {
    std::lock_guard lock(mutex_);
    return tables_;
  }
  std::vector<Query> uploads() const {
    std::lock_guard lock(mutex_);
    return uploads_;
  }
  // The period of each table request, in order.
  std::vector<std::string> table_periods() const {
    std::vector<std::string> periods;
    for (const Query& q : tables()) periods.push_back(q.count("period") ? q.at("period") : "");
    return periods;
  }

 private:
  static Query QueryOf(const httplib::Request& req) {
    Query q(req.params.begin(), req.params.end());
    return q;
  }

  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
  mutable std::mutex mutex_;
  std::string table_body_ = "true01";
  std::string upload_body_ = "true01";
  std::vector<Query> tables_;
  std::vector<Query> uploads_;
  std::atomic<bool> hold_upload_{false};
};

}  // namespace uikit::testing
