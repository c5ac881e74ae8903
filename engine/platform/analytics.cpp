#include "engine/platform/analytics.h"

#include "engine/core/settings.h"
#include "engine/core/static_reset.h"

namespace engine {
namespace {

struct Record {
  std::vector<std::string> calls;
  bool open = false;
};

Record& TheRecord() {
  static Record record;
  return record;
}

const bool kResetRegistered = RegisterStaticReset([] { TheRecord() = Record{}; });

}  // namespace

void AnalyticsClient::StartSession(std::string_view app_id, std::string_view channel) {
  TheRecord().calls.push_back("StartSession(" + std::string(app_id) + ", " + std::string(channel) +
                              ")");
  TheRecord().open = true;
}

void AnalyticsClient::EndSession() {
  TheRecord().calls.emplace_back("EndSession()");
  TheRecord().open = false;
}

std::string AnalyticsClient::GetDeviceId() {
  return Settings::GetString("services.analytics.device_id");
}

AnalyticsAccount AnalyticsClient::SetAccount(std::string_view account_id) {
  TheRecord().calls.push_back("SetAccount(" + std::string(account_id) + ")");
  return {std::string(account_id)};
}

const std::vector<std::string>& AnalyticsClient::calls() { return TheRecord().calls; }
bool AnalyticsClient::session_open() { return TheRecord().open; }

}  // namespace engine
