/*
 * Pins down the results of the helpers in Sys: score text, angles and easing, first-time
 * preference values, and the links it opens. The arithmetic tests call static functions and need
 * no engine. The others run inside a test host, which gives them an engine and records opened
 * addresses instead of leaving them to be seen on screen. LinksTest adds fixed hosts and ids on
 * top of that, so whole addresses can be compared.
 */
#include "shell/sys.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/settings.h"
#include "engine/prefs/prefs.h"
#include "engine/testing/host.h"
#include "shell/qo_globals.h"
#include "shell/text_codec.h"

namespace {

using engine::Prefs;
using engine::Settings;

// A minus sign counts as a character like the digits. "-123" has four characters and splits as "-
// 123", while "-1234" has five and gives "-1 234". No space is put in front when the length is a
// multiple of three.
TEST(NormalizeTextScore, GroupsCharactersInThreesFromTheRight) {
  struct Case {
    std::string in, out;
  };
  const std::vector<Case> cases = {
      {"", ""},
      {"7", "7"},
      {"12", "12"},
      {"123", "123"},
      {"1234", "1 234"},
      {"123456", "123 456"},
      {"1234567", "1 234 567"},
      {"-123", "- 123"},
      {"-1234", "-1 234"},
      {"-123456", "- 123 456"},
      {"2147483647", "2 147 483 647"},
      {"\xc3\xa9"
       "123",
       "\xc3\xa9 123"},  // a character is never split
  };
  for (const Case& c : cases) EXPECT_EQ(Sys::NormalizeTextScore(c.in), c.out) << c.in;
}

// Halves go to the even multiple, and the sign of the step does not turn the result round. The
// whole turns taken off are those of the angle passed in, not of the snapped one: at step 45 both
// 370 and 359 snap to 360, but only 370 holds a full turn, so they give 0 and 360.
TEST(StepAngle, SnapsToStepsAndTakesOffWholeTurns) {
  struct Case {
    float angle, step, result;
  };
  const std::vector<Case> cases = {
      {100, 45, 90},       {112.5f, 45, 90},  // 2.5 goes to 2
      {157.5f, 45, 180},                      // 3.5 goes to 4
      {112.5f, -45, 90},                      // -2.5 goes to -2
      {157.5f, -45, 180},                     // -3.5 goes to -4
      {-112.5f, -45, -90},                    //
      {370, 45, 0},        {359, 45, 360},    // rounding comes before the turns are taken off
      {-100, -45, -90},    {-400, -45, -45}, {-350, -45, -360}, {-22.4f, -45, 0},
      {-22.6f, -45, -45},  {0, 45, 0},       {0, -45, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Sys::StepAngle(c.angle, c.step), c.result) << c.angle << " by " << c.step;
}

// The weight is (1 - cos(pi * t)) / 2 with t held to 0..1. For t = 0.25 it is about 0.1464, so 0
// to 10 gives 1.464. The case t = -1 proves the lower limit: without it the weight would be 1 and
// the result 10.
TEST(SmoothLerp, EasesAlongASine) {
  struct Case {
    float a, b, t, result;
  };
  const std::vector<Case> cases = {
      {0, 10, -1, 0}, {0, 10, 0, 0},  {0, 10, 0.25f, 1.4644661f}, {0, 10, 0.5f, 5},
      {0, 10, 1, 10}, {0, 10, 3, 10}, {10, 0, 0.5f, 5},           {-4, 4, 0.75f, 2.8284271f},
  };
  for (const Case& c : cases)
    EXPECT_NEAR(Sys::SmoothLerp(c.a, c.b, c.t), c.result, 1e-5) << c.a << "," << c.b << "," << c.t;
}

// Angles are in degrees, with 0 along positive y and 90 along positive x, the reverse of the usual
// cosine-first order.
TEST(AngleToVector2, GivesSineThenCosine) {
  struct Case {
    float angle, x, y;
  };
  for (const Case& c : std::vector<Case>{
           {0, 0, 1}, {90, 1, 0}, {180, 0, -1}, {-90, -1, 0}, {45, 0.7071068f, 0.7071068f}}) {
    engine::Vec2 v = Sys::AngleToVector2(c.angle);
    EXPECT_NEAR(v.x, c.x, 1e-5) << c.angle;
    EXPECT_NEAR(v.y, c.y, 1e-5) << c.angle;
  }
}

// gtest builds a new fixture for every test, so each test has a host of its own.
class SysHostTest : public ::testing::Test {
 protected:
  engine::testing::Host host;
};

// Type 2 stores text, 1 a float and 0 an integer, whose text may have spaces around it. The
// unknown type 7 still creates the key, with the integer 0.
TEST_F(SysHostTest, InitLineWritesOnlyAbsentKeysByType) {
  Sys::InitLine("text", "hello", 2);
  Sys::InitLine("float", "2.5", 1);
  Sys::InitLine("int", " -7 ", 0);
  Sys::InitLine("other", "whatever", 7);
  EXPECT_EQ(Prefs::GetString("text"), "hello");
  EXPECT_FLOAT_EQ(Prefs::GetFloat("float", -1), 2.5f);
  EXPECT_EQ(Prefs::GetInt("int"), -7);
  EXPECT_TRUE(Prefs::HasKey("other"));
  // The default of -1 tells a stored 0 from a value that could not be read.
  EXPECT_EQ(Prefs::GetInt("other", -1), 0);

  // A present key keeps its value, whatever its type.
  Sys::InitLine("text", "5", 0);
  Sys::InitLine("int", "other", 2);
  Sys::InitLine("float", "x", 7);
  EXPECT_EQ(Prefs::GetString("text"), "hello");
  EXPECT_EQ(Prefs::GetInt("int"), -7);
  EXPECT_FLOAT_EQ(Prefs::GetFloat("float", -1), 2.5f);

  // The framework's twin takes the same steps.
  QoGlobals::InitLine("qo", "12", 0);
  // The second call finds the key present, so 12 stays.
  QoGlobals::InitLine("qo", "13", 0);
  EXPECT_EQ(Prefs::GetInt("qo"), 12);
}

// The integer cases cover letters, a fraction, empty text and a number beyond 32 bits. The error
// must name the key, so a bad line can be found from the message.
TEST_F(SysHostTest, InitLineRejectsANumberThatDoesNotParseAndWritesNothing) {
  struct Case {
    const char* val;
    int type;
  };
  for (const Case& c : std::vector<Case>{
           {"abc", 0}, {"1.5", 0}, {"", 0}, {"99999999999", 0}, {"abc", 1}, {"", 1}}) {
    try {
      Sys::InitLine("SystemCounter", c.val, c.type);
      ADD_FAILURE() << "accepted \"" << c.val << "\" as type " << c.type;
    } catch (const shell::FormatError& e) {
      EXPECT_NE(std::string(e.what()).find("SystemCounter"), std::string::npos) << e.what();
    }
    // A key left behind by a failed call would count as present, and later calls with a good value
    // would not replace it.
    EXPECT_FALSE(Prefs::HasKey("SystemCounter"));
  }
  EXPECT_THROW(QoGlobals::InitLine("k", "x", 0), shell::FormatError);
}

class LinksTest : public SysHostTest {
 protected:
  void SetUp() override {
    Settings::Override("shell.feed_dialog_host", "feed.test");
    Settings::Override("shell.share_page_host", "share.test");
    Settings::Override("shell.bundle_id", "com.test.app");
    Settings::Override("shell.developer_page_id", "TestDev");
  }
  // Returns a reference to the host's own list, so it must not be kept beyond the fixture.
  const std::vector<std::string>& urls() { return host.opened_urls(); }
};

TEST_F(LinksTest, StoreLinksGoOutUnescaped) {
  Sys::RateGame();
  Sys::MoreGame();
  EXPECT_EQ(urls(), (std::vector<std::string>{"market://details?id=com.test.app",
                                              "market://developer?id=TestDev"}));
}

// The app id is copied as it stands: "1 2&x=y" keeps its space and ampersand. The other values are
// escaped, so a title of two spaces becomes "++". The redirect address is built from the same host
// setting as the dialog, and the picture stays empty.
TEST_F(LinksTest, FeedDialogEscapesEveryValueButTheAppId) {
  struct Case {
    std::string app_id, url, title, caption, description, expected;
  };
  const std::vector<Case> cases = {
      {"482915730618224", "https://apps.example.com/us/app/id1", "Harlowmead", "Truck game",
       "Drive a truck & win!",
       "http://feed.test/dialog/feed?app_id=482915730618224"
       "&link=https%3a%2f%2fapps.example.com%2fus%2fapp%2fid1&name=Harlowmead"
       "&caption=Truck+game&description=Drive+a+truck+%26+win%21&picture="
       "&redirect_uri=http%3a%2f%2ffeed.test%2f"},
      {"", "", "", "", "",
       "http://feed.test/dialog/feed?app_id=&link=&name=&caption=&description=&picture="
       "&redirect_uri=http%3a%2f%2ffeed.test%2f"},
      {"1 2&x=y", "u", "  ", "c", "d",
       "http://feed.test/dialog/feed?app_id=1 2&x=y&link=u&name=++&caption=c&description=d"
       "&picture=&redirect_uri=http%3a%2f%2ffeed.test%2f"},
  };
  for (const Case& c : cases) {
    Sys::ShareFacebook(c.app_id, c.url, c.title, c.caption, c.description);
    ASSERT_FALSE(urls().empty());
    EXPECT_EQ(urls().back(), c.expected);
  }
  // The loop looks only at the newest address; the total shows that each call opened exactly one.
  EXPECT_EQ(urls().size(), cases.size());
}

// Escaping works on the UTF-8 bytes, so é becomes "%c3%a9" and a line feed "%0a". Empty values
// keep their parameter names.
TEST_F(LinksTest, SharePageEscapesEveryValue) {
  struct Case {
    std::string url, title, description, expected;
  };
  const std::vector<Case> cases = {
      {"https://apps.example.com/us/app/id1", "Harlowmead", "My best score is 1 200",
       "http://share.test/share.php?url=https%3a%2f%2fapps.example.com%2fus%2fapp%2fid1"
       "&title=Harlowmead&description=My+best+score+is+1+200&image=&noparse=true"},
      {"", "", "", "http://share.test/share.php?url=&title=&description=&image=&noparse=true"},
      {"x", "caf\xc3\xa9", "a\nb",
       "http://share.test/share.php?url=x&title=caf%c3%a9&description=a%0ab&image="
       "&noparse=true"},
  };
  for (const Case& c : cases) {
    Sys::ShareVk(c.url, c.title, c.description);
    ASSERT_FALSE(urls().empty());
    EXPECT_EQ(urls().back(), c.expected);
  }
  EXPECT_EQ(urls().size(), cases.size());
}

TEST_F(SysHostTest, ShareTwitterEndsAfterOneFrame) {
  // ShareTwitter is static, but its routine needs a component to run on, hence the Sys object.
  Sys& sys = host.engine().CreateObject("Sys").AddComponent<Sys>();
  engine::RoutineHandle routine = sys.StartRoutine(Sys::ShareTwitter());
  EXPECT_TRUE(sys.IsRunning(routine));
  host.Step(2);
  EXPECT_FALSE(sys.IsRunning(routine));
  // The routine runs to its end without opening an address.
  EXPECT_TRUE(host.opened_urls().empty());
}

}  // namespace
