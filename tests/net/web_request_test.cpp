// Web requests against a real loopback server and local files.
#include "engine/net/web_request.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <fstream>
#include <thread>

#include "engine/core/engine.h"
#include "engine/core/settings.h"
#include "engine/testing/host.h"
#include "engine/ui/texture.h"
#include "tests/peers/hostile_peers.h"

namespace engine {
namespace {

// A loopback HTTP server on a free port, stopped when the test ends.
class LoopbackServer {
 public:
  // The routes are registered before Start, so no request can arrive ahead of its handler. The
  // name parameter is echoed to show how the query was decoded, and /slow holds its reply for 300
  // ms so that tests can act while a transfer is open.
  LoopbackServer() {
    httplib::Server& server = http_.server();
    server.Get("/hello", [](const httplib::Request& req, httplib::Response& res) {
      res.set_content("true01\n" + req.get_param_value("name"), "text/plain");
    });
    server.Get("/slow", [](const httplib::Request&, httplib::Response& res) {
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      res.set_content("late", "text/plain");
    });
    for (auto [path, width] : {std::pair{"/icon.png", 4}, std::pair{"/wide.png", 40}}) {
      // The width is captured by value because the handler runs long after the loop variable is
      // gone.
      server.Get(path, [width](const httplib::Request&, httplib::Response& res) {
        auto png = Texture::Solid(width, 3, {1, 0, 0, 1})->EncodePng();
        res.set_content(std::string(png.begin(), png.end()), "image/png");
      });
    }
    http_.Start();
  }
  std::string url(const std::string& path) const { return http_.url(path); }

 private:
  testing_support::LoopbackHttp http_;
};

// An empty script whose only use is to own routines, so that destroying its object stops them.
struct Waiter : Script {};

// The shared pointer is taken by value and so lives in the coroutine's frame: the request stays
// held while the routine waits and is let go when the frame is destroyed. The int behind
// resumed_frame must outlive the routine.
Routine Fetch(std::shared_ptr<WebRequest> r, int* resumed_frame) {
  co_await WaitFor(*r);
  *resumed_frame = static_cast<int>(Engine::Current().frame_count());
}

// Frames until the request is done, for at most 5 s of wall-clock time: the server runs in
// real time, whatever the host's clocks say.
bool Wait(testing::Host& host, const WebRequest& r) {
  auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  // Requests make progress as the host steps, so the loop keeps stepping, with a short sleep to
  // leave the server time to run. On a timeout the result is false, which callers assert on.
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
  // Three steps take far less than the 300 ms the server waits, so the request must still be open
  // afterwards.
  host.Step(3);
  EXPECT_FALSE(r->IsDone()) << "the frame goes on while the server answers";
  ASSERT_TRUE(Wait(host, *r));
  // One more step gives the routine its turn in case the request finished after the routine was
  // last polled. It cannot have resumed by frame 3, when the reply was still outstanding.
  host.Step();
  EXPECT_GT(resumed, 3);
  EXPECT_EQ(r->text(), "late");
  EXPECT_EQ(r->status_code(), 200);
}

TEST(WebRequests, BodiesErrorsAndPictures) {
  LoopbackServer server;
  testing::Host host;
  auto dir = testing::MakeTempDir("hm-net");
  // The temporary stream closes at the end of the statement, so the content is on disk before the
  // request reads it.
  std::ofstream(dir / "list.json") << "[{\"id\": \"1\"}]";
  struct Case {
    std::string url;
    std::string error;  // empty: success
    std::string body;
    long status;
  };
  // The plus sign in the query decodes to a space. A 404 is a completed exchange, so its error
  // stays empty and the status tells the failure; error is set when no reply could be had at all.
  // Local files succeed with status 0.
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
  // Abort takes effect without another step: the request is done, has its error and has left the
  // client's active list by the time the call returns.
  r->Abort();
  EXPECT_TRUE(r->IsDone());
  EXPECT_EQ(r->error(), "Request aborted");
  EXPECT_EQ(host.engine().Module<WebClient>().active_count(), 0u);
}

// Past its byte limit a transfer is cut off and fails with its own error text, whether the
// server streams without end, declares a huge length first, or the body is a local file.
TEST(WebRequests, ABodyBeyondItsByteLimitFailsWithItsOwnError) {
  peers::HostileServer server;
  server.Serve("/1000", std::string(1000, 'x'));
  server.Serve("/1001", std::string(1001, 'x'));
  testing::Host host;
  auto dir = testing::MakeTempDir("hm-net");
  std::ofstream(dir / "big.json") << std::string(1001, 'x');
  std::ofstream(dir / "fits.json") << std::string(1000, 'x');
  // The fields are bytes, picture width and picture height. The byte limit is inclusive: 1000
  // bytes pass and 1001 fail, over HTTP and from a file alike.
  const RequestLimits limits{1000, 64, 64};
  const std::string too_large = WebRequest::TooLargeError(1000);
  EXPECT_EQ(too_large, "Reply larger than 1000 bytes");
  struct Case {
    std::string url;
    std::string error;
    size_t bytes;
  };
  const Case cases[] = {
      {server.url("/1000"), "", 1000},
      {server.url("/1001"), too_large, 0},
      {server.url("/endless"), too_large, 0},
      {server.url("/huge"), too_large, 0},
      {"file://" + (dir / "fits.json").string(), "", 1000},
      {"file://" + (dir / "big.json").string(), too_large, 0},
  };
  for (const Case& c : cases) {
    auto r = WebRequest::Get(c.url, limits);
    ASSERT_TRUE(Wait(host, *r)) << c.url;
    EXPECT_EQ(r->error(), c.error) << c.url;
    // A transfer that was cut off keeps no partial body, so the expected size is 0 and not 1000.
    EXPECT_EQ(r->bytes().size(), c.bytes) << c.url;
  }
  std::filesystem::remove_all(dir);
}

TEST(WebRequests, LimitsComeFromTheSettingsOfEachUse) {
  testing::Host host;
  Settings::Override("net.limits.default",
                     {{"max_bytes", 5000}, {"max_picture_width", 32}, {"max_picture_height", 16}});
  Settings::Override("net.limits.thing", {{"max_bytes", 70}});
  // Values are merged key by key: "thing" sets max_bytes to 70 and takes 32 and 16 from the
  // default. A use with no settings of its own, such as "unknown", gets the default's 5000.
  const RequestLimits thing = RequestLimits::Of("thing");
  EXPECT_EQ(thing.max_bytes, 70);
  EXPECT_EQ(thing.max_picture_width, 32) << "what a use leaves out comes from the default";
  EXPECT_EQ(thing.max_picture_height, 16);
  EXPECT_EQ(RequestLimits::Of("unknown").max_bytes, 5000);
  // The dotted path replaces this one key. The negative value is rejected when the limits are
  // read, not when the override is set.
  Settings::Override("net.limits.thing.max_bytes", -1);
  EXPECT_THROW(RequestLimits::Of("thing"), SettingsError);
}

// A picture beyond the pixel limit is refused from its header, with the reason.
TEST(WebRequests, APictureBeyondThePixelLimitDecodesToNothing) {
  LoopbackServer server;
  testing::Host host;
  // One side over its limit is enough: 3 rows fit into 32, but 40 columns do not. The byte limit
  // of 1 << 20 is large enough to stay out of the way.
  auto wide = WebRequest::Get(server.url("/wide.png"), {1 << 20, 32, 32});
  ASSERT_TRUE(Wait(host, *wide));
  EXPECT_EQ(wide->texture(), nullptr);
  EXPECT_TRUE(wide->picture_too_large());
  EXPECT_EQ(wide->picture_error(), "picture of 40x3 pixels is larger than 32x32");
  // Limits equal to the picture's own size of 40 by 3 let it through, so the pixel bounds are
  // inclusive too.
  auto fits = WebRequest::Get(server.url("/wide.png"), {1 << 20, 40, 3});
  ASSERT_TRUE(Wait(host, *fits));
  ASSERT_NE(fits->texture(), nullptr);
  EXPECT_FALSE(fits->picture_too_large());
}

// Whoever started a request and lets it go (its routine stopped, its object destroyed) ends
// the transfer at once.
TEST(WebRequests, ARequestNobodyHoldsIsAbortedAtOnce) {
  LoopbackServer server;
  testing::Host host;
  auto& owner = host.engine().CreateObject("owner").AddComponent<Waiter>();
  int resumed = -1;
  // The request is passed as a temporary, so the routine becomes its sole holder, whereas kept
  // holds the second one from this test. Both count as active after the first step.
  owner.StartRoutine(Fetch(WebRequest::Get(server.url("/slow")), &resumed));
  auto kept = WebRequest::Get(server.url("/slow"));
  host.Step();
  EXPECT_EQ(host.engine().Module<WebClient>().active_count(), 2u);
  host.engine().Destroy(owner.game_object());
  host.Step();
  // Destroying the owner freed the routine's frame and with it the last reference to its request,
  // so the count drops from 2 to 1 well before the server would have answered.
  EXPECT_EQ(host.engine().Module<WebClient>().active_count(), 1u);
  // Still the starting value: the routine was dropped and not resumed with an error.
  EXPECT_EQ(resumed, -1);
  ASSERT_TRUE(Wait(host, *kept));
  EXPECT_EQ(kept->text(), "late");
}

}  // namespace
}  // namespace engine
