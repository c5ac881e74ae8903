// Web requests: HTTP GET and local "file:///" addresses, run by libcurl's multi interface and
// polled once a frame (no thread, no blocking). A timed routine waits for one with
// `co_await engine::WaitFor(*request)`.
//
//   auto request = engine::WebRequest::Get(url, engine::RequestLimits::Of("score_table"));
//   co_await engine::WaitFor(*request);
//   if (!request->error().empty()) ShowFailure(request->error());
//   else Use(request->text());
//
// Whoever starts a request owns it: when the last handle goes (its routine is stopped, its
// object destroyed), the transfer is aborted at once and its connection closed.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/routine.h"

namespace engine {

class Texture;

// What one reply may cost: its body's bytes and, for a picture, its size in pixels. Each use of
// web requests has its own entry under "net.limits" in the settings.
struct RequestLimits {
  int64_t max_bytes = 1 << 20;
  int max_picture_width = 1024;
  int max_picture_height = 1024;
  // The entry "net.limits.<use>"; a value it leaves out comes from "net.limits.default".
  static RequestLimits Of(std::string_view use);
};

class WebRequest : public AsyncOperation {
 public:
  // Starts a GET of `url` on the running engine. A bad address fails when the transfer ends,
  // with the client's error text, like any other failure.
  static std::shared_ptr<WebRequest> Get(std::string url);
  static std::shared_ptr<WebRequest> Get(std::string url, const RequestLimits& limits);
  ~WebRequest() override;

  bool IsDone() const override { return done_; }
  const std::string& url() const { return url_; }
  // Empty on success; otherwise the client's error text, or TooLargeError() for a body beyond
  // the byte limit. An HTTP error status is a success with that status (the body is the
  // server's).
  const std::string& error() const { return error_; }
  long status_code() const { return status_code_; }
  const std::vector<uint8_t>& bytes() const { return bytes_; }
  std::string text() const { return std::string(bytes_.begin(), bytes_.end()); }
  std::string_view text_view() const {
    return {reinterpret_cast<const char*>(bytes_.data()), bytes_.size()};
  }
  // The body decoded as a PNG or JPEG picture within the pixel limit; nullptr when it is none
  // or too large (decoded on first ask), with the reason in picture_error().
  std::shared_ptr<Texture> texture() const;
  const std::string& picture_error() const { return picture_error_; }
  // The body is a picture, refused unread for its size (PictureTooLargeError).
  bool picture_too_large() const { return picture_too_large_; }
  const RequestLimits& limits() const { return limits_; }

  // Stops the transfer; the request ends with the error "Request aborted".
  void Abort();

  // The error text of a reply cut off at the byte limit.
  static std::string TooLargeError(int64_t max_bytes);

 private:
  friend class WebClient;
  static size_t Collect(char* data, size_t size, size_t count, void* user);
  std::string url_;
  std::string error_;
  long status_code_ = 0;
  std::vector<uint8_t> bytes_;
  RequestLimits limits_;
  bool too_large_ = false;
  bool done_ = false;
  mutable bool decoded_ = false;
  mutable std::shared_ptr<Texture> texture_;
  mutable std::string picture_error_;
  mutable bool picture_too_large_ = false;
  void* handle_ = nullptr;             // the transfer, while it runs
  class WebClient* client_ = nullptr;  // while the transfer runs
};

// The engine module that runs the transfers: Engine::Module<WebClient>().
class WebClient : public EngineModule {
 public:
  explicit WebClient(Engine& engine);
  ~WebClient() override;
  void OnPoll() override;

  std::shared_ptr<WebRequest> Start(std::string url, const RequestLimits& limits);
  size_t active_count() const { return active_.size(); }
  // Seconds a transfer may take in all before it fails with a timeout ("net.timeout_s").
  void set_timeout_s(long seconds) { timeout_s_ = seconds; }

 private:
  friend class WebRequest;
  void Finish(WebRequest& request, int curl_code);
  // Takes the transfer out of the multi handle and frees it.
  void Drop(WebRequest& request);
  void* multi_ = nullptr;
  // Not owners: a request that nobody holds any more is aborted by its destructor.
  std::vector<WebRequest*> active_;
  long timeout_s_ = 30;
};

}  // namespace engine
