/*
 * Collects reminders in one process-wide list, which ClearHanded or a registered static reset
 * empties.
 */
#include "engine/platform/local_notifications.h"

#include "engine/core/static_reset.h"

namespace engine {
namespace {

std::vector<LocalNotification>& Handed() {
  static std::vector<LocalNotification> handed;
  return handed;
}

const bool kResetRegistered = RegisterStaticReset([] { Handed().clear(); });

}  // namespace

void LocalNotificationService::Schedule(LocalNotification notification) {
  std::vector<LocalNotification>& handed = Handed();
  // Room is made before the push, so the 257th reminder drops the first and the list never exceeds
  // 256.
  if (handed.size() >= kKeptHanded) handed.erase(handed.begin());
  handed.push_back(std::move(notification));
}

const std::vector<LocalNotification>& LocalNotificationService::handed() { return Handed(); }
void LocalNotificationService::ClearHanded() { Handed().clear(); }

}  // namespace engine
