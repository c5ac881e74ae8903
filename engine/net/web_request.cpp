#include "engine/net/web_request.h"

#include <curl/curl.h>

#include <algorithm>

#include "engine/core/log.h"
#include "engine/ui/texture.h"

namespace engine {
namespace {

size_t Collect(char* data, size_t size, size_t count, void* user) {
  auto* body = static_cast<std::vector<uint8_t>*>(user);
  body->insert(body->end(), data, data + size * count);
  return size * count;
}

// curl_global_init is not thread-safe; the first client does it once for the process.
void GlobalInit() {
  static const bool done = [] { return curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK; }();
  (void)done;
}

}  // namespace

std::shared_ptr<WebRequest> WebRequest::Get(std::string url) {
  return Engine::Current().Module<WebClient>().Start(std::move(url));
}

std::shared_ptr<Texture> WebRequest::texture() const {
  if (!decoded_ && done_ && error_.empty()) {
    decoded_ = true;
    try {
      texture_ = Texture::Decode(bytes_, url_);
    } catch (const ImageDecodeError&) {
      texture_ = nullptr;
    }
  }
  return texture_;
}

void WebRequest::Abort() {
  if (done_ || !handle_) return;
  Engine::Current().Module<WebClient>().Finish(*this, CURLE_ABORTED_BY_CALLBACK);
}

WebClient::WebClient(Engine&) {
  GlobalInit();
  multi_ = curl_multi_init();
}

WebClient::~WebClient() {
  for (auto& r : active_) {
    if (!r->handle_) continue;
    curl_multi_remove_handle(static_cast<CURLM*>(multi_), static_cast<CURL*>(r->handle_));
    curl_easy_cleanup(static_cast<CURL*>(r->handle_));
    r->handle_ = nullptr;
  }
  curl_multi_cleanup(static_cast<CURLM*>(multi_));
}

std::shared_ptr<WebRequest> WebClient::Start(std::string url) {
  auto request = std::make_shared<WebRequest>();
  request->url_ = std::move(url);
  CURL* easy = curl_easy_init();
  curl_easy_setopt(easy, CURLOPT_URL, request->url_.c_str());
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, Collect);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, &request->bytes_);
  curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 5L);
  curl_easy_setopt(easy, CURLOPT_TIMEOUT, timeout_s_);
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  // Only the web and local files: an address from a server never reaches other protocols.
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https,file");
  curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy, CURLOPT_PRIVATE, request.get());
  request->handle_ = easy;
  curl_multi_add_handle(static_cast<CURLM*>(multi_), easy);
  active_.push_back(request);
  return request;
}

void WebClient::Finish(WebRequest& r, int code) {
  CURL* easy = static_cast<CURL*>(r.handle_);
  if (code == CURLE_OK) {
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &r.status_code_);
  } else if (code == CURLE_ABORTED_BY_CALLBACK) {
    r.error_ = "Request aborted";
  } else {
    r.error_ = curl_easy_strerror(static_cast<CURLcode>(code));
  }
  curl_multi_remove_handle(static_cast<CURLM*>(multi_), easy);
  curl_easy_cleanup(easy);
  r.handle_ = nullptr;
  r.done_ = true;
  std::erase_if(active_, [&](const auto& p) { return p.get() == &r; });
}

void WebClient::OnPoll() {
  if (active_.empty()) return;
  int running = 0;
  curl_multi_perform(static_cast<CURLM*>(multi_), &running);
  int left = 0;
  while (CURLMsg* msg = curl_multi_info_read(static_cast<CURLM*>(multi_), &left)) {
    if (msg->msg != CURLMSG_DONE) continue;
    WebRequest* r = nullptr;
    curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &r);
    // Keep it alive through Finish, which drops the client's share.
    std::shared_ptr<WebRequest> keep;
    for (auto& p : active_)
      if (p.get() == r) keep = p;
    if (keep) Finish(*keep, msg->data.result);
  }
}

}  // namespace engine
