// Works out reminder notifications each time the app is paused: a one-off reminder five minutes
// later and a daily one at 21:00, with texts from the localisation store. Every copy makes its
// own scene object persistent; there is no single-instance test, so each load of its scene adds
// one more copy that works out its own reminders.
#pragma once

#include <array>
#include <chrono>
#include <string>

#include "engine/core/script.h"

class NotificationsScript : public engine::Script {
 public:
  // Reads the texts (the table is loaded by then) and keeps its scene object.
  void Start() override;
  // On a pause, never on a resume: both reminders.
  void OnApplicationPause(bool paused) override;

  // The reminder for the next `hour`:00:00 of local time (0 to 23): today's when that is still
  // to come, else tomorrow's.
  static void NotificationMessage(const std::string& message, int hour, bool isRepeatDay);
  // Hands a reminder for that local date and time to the local notification service.
  static void NotificationMessage(const std::string& message, std::chrono::local_seconds newDate,
                                  bool isRepeatDay);

 private:
  static std::string GetDaliyMsg();
  static std::string GetRealTimeMsg();
  // Nothing calls it; the service keeps nothing that could be cleaned.
  static void CleanNotification() {}

  // The texts of "title", "notify_day_1".."notify_day_4" and "notify_rt_1".."notify_rt_4".
  static std::string title;
  static std::array<std::string, 4> DaliyMsgs;
  static std::array<std::string, 4> RealtimeMsgs;
  static const bool kStaticsRegistered;
};
