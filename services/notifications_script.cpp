/*
 * Start fills static text arrays from the localisation store, and each pause picks one text from
 * each array at random and schedules two reminders. Start has to run before the first pause, as
 * the texts are empty until then. The overload that takes an hour only works out a date, then
 * passes it to the one that takes a date.
 */
#include "services/notifications_script.h"

#include "engine/core/application.h"
#include "engine/core/static_reset.h"
#include "engine/core/time.h"
#include "engine/platform/local_notifications.h"
#include "localisation/gtxt_storage_loc.h"

namespace {

using g::txt::GTXTStorageLoc;

constexpr int kDailyHour = 21;
constexpr std::chrono::seconds kOneOffDelay{300};

template <size_t N>
const std::string& PickOne(const std::array<std::string, N>& texts) {
  // Relies on Range leaving out its upper bound: with four texts the index must stay within 0 to
  // 3.
  return texts[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(N)))];
}

}  // namespace

std::string NotificationsScript::title;
std::array<std::string, 4> NotificationsScript::DaliyMsgs;
std::array<std::string, 4> NotificationsScript::RealtimeMsgs;

const bool NotificationsScript::kStaticsRegistered = engine::RegisterStaticReset([] {
  title.clear();
  DaliyMsgs = {};
  RealtimeMsgs = {};
});

void NotificationsScript::Start() {
  title = GTXTStorageLoc::GetText("title", {});
  // The ids count from 1 and the array from 0, so element 0 holds "notify_day_1".
  for (size_t i = 0; i < DaliyMsgs.size(); ++i)
    DaliyMsgs[i] = GTXTStorageLoc::GetText("notify_day_" + std::to_string(i + 1), {});
  for (size_t i = 0; i < RealtimeMsgs.size(); ++i)
    RealtimeMsgs[i] = GTXTStorageLoc::GetText("notify_rt_" + std::to_string(i + 1), {});
  game_object().engine().DontDestroyOnLoad(game_object());
}

void NotificationsScript::OnApplicationPause(bool paused) {
  if (!paused) return;
  NotificationMessage(GetRealTimeMsg(), engine::Time::local_now() + kOneOffDelay, false);
  NotificationMessage(GetDaliyMsg(), kDailyHour, true);
}

void NotificationsScript::NotificationMessage(const std::string& message, int hour,
                                              bool isRepeatDay) {
  using namespace std::chrono;
  const local_seconds now = engine::Time::local_now();
  // Cutting the time down to midnight and adding the hour gives that hour today.
  local_seconds date = floor<days>(now) + hours{hour};
  // An exact match counts as past: at 20:59:59 an hour of 21 means one second from now, at
  // 21:00:00 it means tomorrow.
  if (date <= now) date += hours{24};
  NotificationMessage(message, date, isRepeatDay);
}

void NotificationsScript::NotificationMessage(const std::string& message,
                                              std::chrono::local_seconds newDate,
                                              bool isRepeatDay) {
  engine::LocalNotificationService::Schedule({message, newDate, isRepeatDay});
}

std::string NotificationsScript::GetDaliyMsg() { return PickOne(DaliyMsgs); }
std::string NotificationsScript::GetRealTimeMsg() { return PickOne(RealtimeMsgs); }
