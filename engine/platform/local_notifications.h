// The platform's local notification service, to which the game hands reminders. The desktop
// build shows nothing and schedules nothing: the service keeps what it was handed, so a test or
// a developer can see the reminders the game worked out. One service for the process.
#pragma once

#include <chrono>
#include <cstddef>
#include <string>
#include <vector>

namespace engine {

struct LocalNotification {
  std::string message;
  // Local wall-clock date and time.
  std::chrono::local_seconds fire_date;
  bool repeat_daily = false;
  bool operator==(const LocalNotification&) const = default;
};

class LocalNotificationService {
 public:
  static void Schedule(LocalNotification notification);
  // The reminders handed over since the process (or the test) began, oldest first: the newest
  // kKeptHanded of them, so a long session keeps no growing record.
  static const std::vector<LocalNotification>& handed();
  static constexpr size_t kKeptHanded = 256;
  static void ClearHanded();
};

}  // namespace engine
