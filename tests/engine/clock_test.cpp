// The local wall clock: fixed by tests, otherwise the system's time in the local time zone.
#include <gtest/gtest.h>

#include <chrono>

#include "engine/core/time.h"
#include "engine/testing/host.h"

namespace engine {
namespace {

using namespace std::chrono;

TEST(LocalClock, FollowsTheSystemClockInTheLocalZoneUntilATestFixesIt) {
  testing::Host host;
  const auto utc = floor<seconds>(system_clock::now()).time_since_epoch();
  const auto local = Time::local_now().time_since_epoch();
  // Whatever the zone, local time is UTC moved by whole quarter hours, at most 14 h.
  const auto offset = local - utc;
  EXPECT_LE(abs(offset - round<minutes>(offset)), seconds{2});
  EXPECT_EQ(round<minutes>(offset).count() % 15, 0);
  EXPECT_LE(abs(offset), hours{14});

  const local_seconds fixed = local_days{2024y / March / 31} + hours{23} + minutes{59};
  host.engine().SetLocalNow(fixed);
  EXPECT_EQ(Time::local_now(), fixed);
  host.engine().SetLocalNow(std::nullopt);
  EXPECT_NE(Time::local_now(), fixed);
}

}  // namespace
}  // namespace engine
