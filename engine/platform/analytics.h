// The platform's analytics client, as the game calls it. The desktop build reports to no
// service: the client keeps what it was asked, in order, so a test or a developer can see the
// session the game ran. Like the phone SDKs it stands for, it is one client for the process.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// What the client hands back for an account; nothing in the game keeps it.
struct AnalyticsAccount {
  std::string id;
};

class AnalyticsClient {
 public:
  static void StartSession(std::string_view app_id, std::string_view channel);
  static void EndSession();
  // The client's own id for this device: the setting "services.analytics.device_id".
  static std::string GetDeviceId();
  static AnalyticsAccount SetAccount(std::string_view account_id);

  // The calls above but GetDeviceId since the process (or the test) began, one line each:
  // "StartSession(<app id>, <channel>)", "SetAccount(<id>)", "EndSession()"; the newest
  // kKeptCalls of them, so a long session keeps no growing record.
  static const std::vector<std::string>& calls();
  static constexpr size_t kKeptCalls = 256;
  // Between a start and an end.
  static bool session_open();
};

}  // namespace engine
