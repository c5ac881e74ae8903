/*
 * Runs transfers on one libcurl multi handle, driven by OnPoll without blocking. Start ties a
 * request to an easy handle and lists it in active_; Collect then appends the body as it arrives,
 * and Finish records the outcome and calls Drop to release the handle. The caller owns the request
 * while the client keeps a raw pointer, so each side's destructor must detach from the other.
 */
#include "engine/net/web_request.h"

#include <curl/curl.h>

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/settings.h"
#include "engine/ui/texture.h"

namespace engine {
namespace {

// curl_global_init is not thread-safe; the first client does it once for the process.
void GlobalInit() {
  // The initialiser of a local static runs once, even when several threads arrive together.
  static const bool done = [] { return curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK; }();
  (void)done;
}

constexpr std::string_view kLimits = "net.limits.";

}  // namespace

RequestLimits RequestLimits::Of(std::string_view use) {
  RequestLimits limits;
  const std::string defaults = std::string(kLimits) + "default";
  const std::string own = std::string(kLimits) + std::string(use);
  auto value = [&](const char* key, auto fallback) {
    // Each value is resolved separately: the use's own entry, then "default", then the built-in
    // number. A use that sets just max_bytes still takes its picture size from "default".
    for (const std::string& entry : {own, defaults}) {
      const std::string path = entry + "." + key;
      if (Settings::Has(path)) {
        const nlohmann::json& v = Settings::Get(path);
        if (!v.is_number_integer() || v.get<int64_t>() <= 0)
          throw SettingsError("setting \"" + path + "\" must be a positive integer");
        return static_cast<decltype(fallback)>(v.get<int64_t>());
      }
    }
    return fallback;
  };
  limits.max_bytes = value("max_bytes", limits.max_bytes);
  limits.max_picture_width = value("max_picture_width", limits.max_picture_width);
  limits.max_picture_height = value("max_picture_height", limits.max_picture_height);
  return limits;
}

std::shared_ptr<WebRequest> WebRequest::Get(std::string url) {
  return Get(std::move(url), RequestLimits::Of("default"));
}

std::shared_ptr<WebRequest> WebRequest::Get(std::string url, const RequestLimits& limits) {
  return Engine::Current().Module<WebClient>().Start(std::move(url), limits);
}

WebRequest::~WebRequest() {
  // client_ is null once the transfer has ended or the client is gone, so Drop runs just for a
  // live transfer.
  if (client_) client_->Drop(*this);
}

std::string WebRequest::TooLargeError(int64_t max_bytes) {
  return "Reply larger than " + std::to_string(max_bytes) + " bytes";
}

size_t WebRequest::Collect(char* data, size_t size, size_t count, void* user) {
  auto* r = static_cast<WebRequest*>(user);
  // Tested before the bytes are stored, so the body never exceeds the limit. With a limit of 10
  // and 8 bytes held, 2 more fit exactly, while 4 more would make 12 and end the transfer.
  const size_t n = size * count;
  // Returning less than was given makes libcurl end the transfer with a write error.
  if (static_cast<uint64_t>(r->bytes_.size()) + n > static_cast<uint64_t>(r->limits_.max_bytes)) {
    r->too_large_ = true;
    return 0;
  }
  r->bytes_.insert(r->bytes_.end(), data, data + n);
  return n;
}

std::shared_ptr<Texture> WebRequest::texture() const {
  if (!decoded_ && done_ && error_.empty()) {
    // Set before decoding, so a picture that fails is not decoded again on each call. A call made
    // before the transfer ends leaves it false, and a later call can still decode.
    decoded_ = true;
    try {
      texture_ =
          Texture::Decode(bytes_, url_, {limits_.max_picture_width, limits_.max_picture_height});
    } catch (const PictureTooLargeError& e) {
      picture_too_large_ = true;
      picture_error_ = e.what();
    } catch (const ImageDecodeError& e) {
      picture_error_ = e.what();
    }
  }
  return texture_;
}

void WebRequest::Abort() {
  if (done_ || !client_) return;
  // Borrows libcurl's abort code so that an abort ends through the same path as a finished
  // transfer.
  client_->Finish(*this, CURLE_ABORTED_BY_CALLBACK);
}

WebClient::WebClient(Engine&) {
  GlobalInit();
  multi_ = curl_multi_init();
  // Read once, here: a later change of the setting does not reach this client, but set_timeout_s
  // does.
  if (Settings::Has("net.timeout_s")) timeout_s_ = Settings::GetInt("net.timeout_s");
}

WebClient::~WebClient() {
  // Easy handles leave the multi handle before either is freed. Clearing client_ keeps a request
  // that outlives the client from calling into it.
  for (WebRequest* r : active_) {
    curl_multi_remove_handle(static_cast<CURLM*>(multi_), static_cast<CURL*>(r->handle_));
    curl_easy_cleanup(static_cast<CURL*>(r->handle_));
    r->handle_ = nullptr;
    r->client_ = nullptr;
  }
  curl_multi_cleanup(static_cast<CURLM*>(multi_));
}

std::shared_ptr<WebRequest> WebClient::Start(std::string url, const RequestLimits& limits) {
  auto request = std::make_shared<WebRequest>();
  request->url_ = std::move(url);
  request->limits_ = limits;
  CURL* easy = curl_easy_init();
  curl_easy_setopt(easy, CURLOPT_URL, request->url_.c_str());
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &WebRequest::Collect);
  // libcurl holds this raw pointer for Collect, and CURLOPT_PRIVATE holds it for OnPoll, so the
  // request must stay at its address until Drop.
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, request.get());
  // A declared length (or a local file's size) beyond the limit fails before any byte is read.
  curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits.max_bytes));
  curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 5L);
  curl_easy_setopt(easy, CURLOPT_TIMEOUT, timeout_s_);
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  // Only the web and local files: an address from a server never reaches other protocols.
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https,file");
  // "file" is left out here, so a web address cannot redirect to a local file.
  curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy, CURLOPT_PRIVATE, request.get());
  request->handle_ = easy;
  request->client_ = this;
  curl_multi_add_handle(static_cast<CURLM*>(multi_), easy);
  active_.push_back(request.get());
  return request;
}

void WebClient::Finish(WebRequest& r, int code) {
  CURL* easy = static_cast<CURL*>(r.handle_);
  // too_large_ is tested first because a body cut off by Collect arrives as a plain write error,
  // whose text would hide the cause.
  if (r.too_large_ || code == CURLE_FILESIZE_EXCEEDED) {
    r.error_ = WebRequest::TooLargeError(r.limits_.max_bytes);
    // The partial body is discarded and its memory released; after other failures the bytes
    // received so far stay.
    r.bytes_.clear();
    r.bytes_.shrink_to_fit();
  } else if (code == CURLE_OK) {
    // Must be read before Drop frees the handle. It stays 0 for a local file, which has no
    // response code.
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &r.status_code_);
  } else if (code == CURLE_ABORTED_BY_CALLBACK) {
    r.error_ = "Request aborted";
  } else {
    r.error_ = curl_easy_strerror(static_cast<CURLcode>(code));
  }
  Drop(r);
  r.done_ = true;
}

void WebClient::Drop(WebRequest& r) {
  if (r.handle_) {
    curl_multi_remove_handle(static_cast<CURLM*>(multi_), static_cast<CURL*>(r.handle_));
    curl_easy_cleanup(static_cast<CURL*>(r.handle_));
  }
  r.handle_ = nullptr;
  r.client_ = nullptr;
  // Compares addresses and does nothing when the request is not listed.
  std::erase(active_, &r);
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
    // Finish takes the result by value, which matters because removing the handle inside Drop
    // invalidates msg.
    if (r && std::find(active_.begin(), active_.end(), r) != active_.end())
      Finish(*r, msg->data.result);
  }
}

}  // namespace engine
