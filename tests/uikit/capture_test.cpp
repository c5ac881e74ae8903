// Screen captures on the C key, and groups of objects hidden and restored.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "tests/uikit/uikit_fixture.h"
#include "ui/cap_screen.h"

namespace uikit::testing {
namespace {

namespace fs = std::filesystem;

// A small screen keeps the encoding of each capture quick.
engine::testing::HostOptions SmallScreen() {
  engine::testing::HostOptions options = KitHostOptions();
  options.screen_width = 320;
  options.screen_height = 180;
  return options;
}

// Holds one capture component and reads its results from outside, through the files in the host's
// data directory and the lines of its log.
class CaptureTest : public KitTest {
 protected:
  CaptureTest() : KitTest(SmallScreen()) {
    capture_ = &engine().CreateObject("capture").AddComponent<CapScreen>();
    host_.Step();  // the start step notes the time
  }
  // Lists the directory afresh on each call, in no fixed order, so tests may rely on the count or
  // on a single file. The directory must exist, because the iterator throws otherwise.
  std::vector<fs::path> Files() const {
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(host_.data_dir()))
      if (entry.path().filename().string().starts_with("screencapture_"))
        files.push_back(entry.path());
    return files;
  }
  // Compares only the start of a line, since the path that follows differs from run to run.
  bool LogHas(std::string_view start) const {
    for (const auto& line : host_.log_lines())
      if (line.starts_with(start)) return true;
    return false;
  }
  // The press itself takes one frame, which the waits between presses must subtract. The release
  // comes before the next frame, so that a later call counts as a new press.
  void PressC() {
    engine().input().PressKey(engine::Key::kC);
    host_.Step();
    engine().input().ReleaseKey(engine::Key::kC);
    // Names tell captures apart by the ten-thousandth of a second of the wall clock.
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }

  CapScreen* capture_ = nullptr;
};

TEST_F(CaptureTest, AnAcceptedPressWritesAScreenSizedPngByTheEndOfItsFrame) {
  StepSeconds(0.25);
  PressC();
  EXPECT_FALSE(capture_->isCapturing) << "done at the end of the frame of the press";
  const auto files = Files();
  ASSERT_EQ(files.size(), 1u);
  std::ifstream in(files[0], std::ios::binary);
  const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
  auto picture = engine::Texture::Decode(bytes);
  EXPECT_EQ(picture->width(), 320);
  EXPECT_EQ(picture->height(), 180);
  EXPECT_EQ(picture->GetPixel(10, 10), engine::Color(0, 0, 0, 1)) << "headless: a blank frame";
  // A PNG starts with 8 signature bytes, then 4 of length and 4 of chunk type, 4 each for width
  // and height, and 1 for bit depth. That makes 25 bytes, so the colour type is at index 25.
  EXPECT_EQ(bytes[25], 2) << "colour type 2: RGB without alpha";
  EXPECT_TRUE(host_.HasLogLine("picPath:" + files[0].string()));
  EXPECT_TRUE(host_.HasLogLine("imagebytes:std::vector<uint8_t>"));
}

TEST_F(CaptureTest, PressesCountOnlyMoreThanAFifthOfASecondAfterTheLastAcceptedOne) {
  engine::Time::SetTimeScale(0);  // the gap is real time
  PressC();
  EXPECT_TRUE(Files().empty()) << "too soon after the start step";
  StepSeconds(0.25);
  PressC();  // accepted
  // The next press adds its own frame, so the two presses are exactly 0.125 s apart.
  StepSeconds(0.125 - kDt);
  PressC();  // refused: 0.125 s later
  EXPECT_EQ(Files().size(), 1u);
  // 0.125 s after the refused press but 0.25 s after the accepted one. The capture that follows
  // shows that a refused press does not start the gap again.
  StepSeconds(0.125 - kDt);
  PressC();  // 0.25 s after the accepted one
  EXPECT_EQ(Files().size(), 2u);
}

TEST_F(CaptureTest, AFailedWriteLetsTheNextPressCaptureAgain) {
  // With its directory gone the file cannot be created, which makes the write fail.
  fs::remove_all(host_.data_dir());
  StepSeconds(0.25);
  PressC();
  EXPECT_FALSE(capture_->isCapturing);
  EXPECT_TRUE(LogHas("The screen capture could not be written to "));
  // Needed for the next write, and for Files(), which cannot list a missing directory.
  fs::create_directories(host_.data_dir());
  StepSeconds(0.25);
  PressC();
  EXPECT_EQ(Files().size(), 1u);
}

TEST_F(CaptureTest, ACaptureCutShortBySwitchingOffDoesNotBlockTheKey) {
  StepSeconds(0.25);
  // The routine runs up to its first wait at once, so isCapturing is already set although no frame
  // has passed.
  capture_->StartRoutine(capture_->doCapture());
  ASSERT_TRUE(capture_->isCapturing);
  // Switching the object off ends the routine before it can clear isCapturing. The flag must not
  // outlive it, or the key would stay blocked for good.
  capture_->game_object().SetActive(false);
  capture_->game_object().SetActive(true);
  PressC();
  EXPECT_EQ(Files().size(), 1u);
}

// Sets the time zone for the life of the object.
class ScopedTimeZone {
 public:
  explicit ScopedTimeZone(const char* tz) {
    if (const char* old = std::getenv("TZ")) old_ = old;
    setenv("TZ", tz, 1);
    // The C library reads TZ again only when told to, so each change of the variable needs a tzset
    // after it, including the one in the destructor. The setting holds for the whole process.
    tzset();
  }
  ~ScopedTimeZone() {
    if (old_.empty()) {
      unsetenv("TZ");
    } else {
      setenv("TZ", old_.c_str(), 1);
    }
    tzset();
  }

 private:
  std::string old_;
};

TEST(CaptureFileName, LocalDateAndTimeToTheTenThousandthOfASecond) {
  using namespace std::chrono;
  // The 123499 microseconds are 1234.99 ten-thousandths. The names below end in 1234, so the
  // fraction is cut and not rounded.
  const sys_time<microseconds> when =
      sys_days{year{2024} / 3 / 3} + hours{14} + minutes{5} + seconds{9} + microseconds{123499};
  struct Case {
    const char* tz;
    const char* name;
  };
  // In TZ strings the sign counts westwards: UTC-2 makes 14:05 into 16:05, and UTC+15 takes it
  // back to 23:05 of the day before, which checks that the date is local too.
  const Case cases[] = {
      {"UTC", "screencapture_2024-03-03 14-05-09-1234.png"},
      {"UTC-2", "screencapture_2024-03-03 16-05-09-1234.png"},  // two hours east
      {"UTC+15", "screencapture_2024-03-02 23-05-09-1234.png"},
  };
  for (const Case& c : cases) {
    ScopedTimeZone zone(c.tz);
    EXPECT_EQ(CapScreen::CaptureFileName(time_point_cast<system_clock::duration>(when)), c.name)
        << c.tz;
  }
}

TEST(Elements, HideSavesEachMembersOwnStateAndRestoreGivesItBack) {
  engine::testing::Host host;
  Elements group;
  for (const char* name : {"a", "b", "c"})
    group.element.push_back(&host.engine().CreateObject(name));
  // One member is off beforehand, so a restore that simply switched everything on would fail.
  group.element[1]->SetActive(false);

  group.Show(true);
  EXPECT_TRUE(group.oldState.empty()) << "a restore without a hide does nothing";
  group.Show(false);
  for (const auto& member : group.element) EXPECT_FALSE(member->active_self());
  group.element[0]->SetActive(true);
  // At this point c is off because of the first hide. Saving the states again would record that as
  // c's own state, and the restore below would leave it off.
  group.Show(false);
  EXPECT_TRUE(group.element[0]->active_self()) << "a second hide changes nothing";
  group.Show(true);
  EXPECT_TRUE(group.element[0]->active_self());
  EXPECT_FALSE(group.element[1]->active_self());
  EXPECT_TRUE(group.element[2]->active_self());
  EXPECT_TRUE(group.isShowed);
}

}  // namespace
}  // namespace uikit::testing
