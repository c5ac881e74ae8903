// Web requests: HTTP GET and local "file:///" addresses, run by libcurl's multi interface and
// polled once a frame (no thread, no blocking). A timed routine waits for one with
// `co_await engine::WaitFor(*request)`.
//
//   auto request = engine::WebRequest::Get(url);
//   co_await engine::WaitFor(*request);
//   if (!request->error().empty()) ShowFailure(request->error());
//   else Use(request->text());
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/routine.h"

namespace engine {

class Texture;

class WebRequest : public AsyncOperation {
 public:
  // Starts a GET of `url` on the running engine. A bad address fails when the transfer ends,
  // with the client's error text, like any other failure.
  static std::shared_ptr<WebRequest> Get(std::string url);

  bool IsDone() const override { return done_; }
  const std::string& url() const { return url_; }
  // Empty on success; otherwise the client's error text. An HTTP error status is a success
  // with that status (the body is the server's).
  const std::string& error() const { return error_; }
  long status_code() const { return status_code_; }
  const std::vector<uint8_t>& bytes() const { return bytes_; }
  std::string text() const { return std::string(bytes_.begin(), bytes_.end()); }
  // The body decoded as a PNG or JPEG picture; nullptr when it is none (decoded on first ask).
  std::shared_ptr<Texture> texture() const;

  // Stops the transfer; the request ends with the error "Request aborted".
  void Abort();

 private:
  friend class WebClient;
  std::string url_;
  std::string error_;
  long status_code_ = 0;
  std::vector<uint8_t> bytes_;
  bool done_ = false;
  mutable bool decoded_ = false;
  mutable std::shared_ptr<Texture> texture_;
  void* handle_ = nullptr;  // the transfer, while it runs
};

// The engine module that runs the transfers: Engine::Module<WebClient>().
class WebClient : public EngineModule {
 public:
  explicit WebClient(Engine& engine);
  ~WebClient() override;
  void OnPoll() override;

  std::shared_ptr<WebRequest> Start(std::string url);
  size_t active_count() const { return active_.size(); }
  // Seconds a transfer may take in all before it fails with a timeout.
  void set_timeout_s(long seconds) { timeout_s_ = seconds; }

 private:
  friend class WebRequest;
  void Finish(WebRequest& request, int curl_code);
  void* multi_ = nullptr;
  std::vector<std::shared_ptr<WebRequest>> active_;
  long timeout_s_ = 30;
};

}  // namespace engine
