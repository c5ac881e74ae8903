// Web requests against a real loopback server and local files.
#include "engine/net/web_request.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <fstream>
#include <thread>

#include "engine/core/engine.h"
#include "engine/testing/host.h"
#include "engine/ui/texture.h"

namespace engine {
namespace {

// A loopback HTTP server on a free port, stopped when the test ends.
class LoopbackServer {
 public:
  LoopbackServer() {
    server_.Get("/hello", [](const httplib::Request& req, httplib::Response& res) {
      res.set_content("true01\n" + req.get_param_value("name"), "text/plain");
    });
    server_.Get("/slow", [](const httplib::Request&, httplib::Response& res) {
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      res.set_content("late", "text/plain");
    });
    server_.Get("/icon.png", [](const httplib::Request&, httplib::Response& res) {
      auto png = Texture::Solid(4, 3, {1, 0, 0, 1})->EncodePng();
      res.set_content(std::string(png.begin(), png.end()), "image/png");
    });
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~LoopbackServer() {
    server_.stop();
    thread_.join();
  }
  std::string url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
  }

 private:
  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
};

struct Waiter : Script {};

Routine Fetch(std::shared_ptr<WebRequest> r, int* resumed_frame) {
  co_await WaitFor(*r);
  *resumed_frame = static_cast<int>(Engine::Current().frame_count());
}

// Frames until the request is done, for at most 5 s of wall-clock time: the server runs in
// real time, whatever the host's clocks say.
bool Wait(testing::Host& host, const WebRequest& r) {
  auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!r.IsDone() && std::chrono::steady_clock::now() < end) {
    host.Step();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return r.IsDone();
}

TEST(WebRequests, ARoutineWaitsForTheReplyWithoutBlockingTheFrame) {
  LoopbackServer server;
  testing::Host host;
  auto& owner = host.engine().CreateObject("owner").AddComponent<Waiter>();
  auto r = WebRequest::Get(server.url("/slow"));
  int resumed = -1;
  owner.StartRoutine(Fetch(r, &resumed));
  host.Step(3);
  EXPECT_FALSE(r->IsDone()) << "the frame goes on while the server answers";
  ASSERT_TRUE(Wait(host, *r));
  host.Step();
  EXPECT_GT(resumed, 3);
  EXPECT_EQ(r->text(), "late");
  EXPECT_EQ(r->status_code(), 200);
}

TEST(WebRequests, BodiesErrorsAndPictures) {
  LoopbackServer server;
  testing::Host host;
  auto dir = testing::MakeTempDir("hm-net");
  std::ofstream(dir / "list.json") << "[{\"id\": \"1\"}]";
  struct Case {
    std::string url;
    std::string error;  // empty: success
    std::string body;
    long status;
  };
  const Case cases[] = {
      {server.url("/hello?name=Ana+B"), "", "true01\nAna B", 200},
      {server.url("/missing"), "", "", 404},
      {"?game=x", "URL using bad/illegal format or missing URL", "", 0},
      {"file://" + (dir / "list.json").string(), "", "[{\"id\": \"1\"}]", 0},
      {"file://" + (dir / "none.json").string(), "Couldn't read a file:// file", "", 0},
      {"ftp://127.0.0.1/x", "Unsupported protocol", "", 0},
  };
  for (const Case& c : cases) {
    auto r = WebRequest::Get(c.url);
    ASSERT_TRUE(Wait(host, *r)) << c.url;
    EXPECT_EQ(r->error(), c.error) << c.url;
    EXPECT_EQ(r->text(), c.body) << c.url;
    if (c.error.empty()) {
      EXPECT_EQ(r->status_code(), c.status) << c.url;
    }
  }
  auto picture = WebRequest::Get(server.url("/icon.png"));
  ASSERT_TRUE(Wait(host, *picture));
  ASSERT_NE(picture->texture(), nullptr);
  EXPECT_EQ(picture->texture()->width(), 4);
  auto text = WebRequest::Get(server.url("/hello"));
  ASSERT_TRUE(Wait(host, *text));
  EXPECT_EQ(text->texture(), nullptr) << "a body that is no picture decodes to nothing";
  std::filesystem::remove_all(dir);
}

TEST(WebRequests, AnAbortedRequestEndsWithAnError) {
  LoopbackServer server;
  testing::Host host;
  auto r = WebRequest::Get(server.url("/slow"));
  host.Step();
  r->Abort();
  EXPECT_TRUE(r->IsDone());
  EXPECT_EQ(r->error(), "Request aborted");
  EXPECT_EQ(host.engine().Module<WebClient>().active_count(), 0u);
}

}  // namespace
}  // namespace engine
