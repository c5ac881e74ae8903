/*
 * Keeps a log of analytics calls in place of sending them. Starting a session, ending one and
 * setting an account each add a line to one process-wide record, and the first two also flip its
 * open flag; a registered static reset swaps the record for an empty one.
 */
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

void Keep(std::string call) {
  std::vector<std::string>& calls = TheRecord().calls;
  // The oldest line makes room for the newest: the 257th call drops the first and the size stays
  // at 256.
  if (calls.size() >= AnalyticsClient::kKeptCalls) calls.erase(calls.begin());
  calls.push_back(std::move(call));
}

}  // namespace

void AnalyticsClient::StartSession(std::string_view app_id, std::string_view channel) {
  Keep("StartSession(" + std::string(app_id) + ", " + std::string(channel) + ")");
  TheRecord().open = true;
}

void AnalyticsClient::EndSession() {
  Keep("EndSession()");
  TheRecord().open = false;
}

std::string AnalyticsClient::GetDeviceId() {
  return Settings::GetString("services.analytics.device_id");
}

AnalyticsAccount AnalyticsClient::SetAccount(std::string_view account_id) {
  Keep("SetAccount(" + std::string(account_id) + ")");
  return {std::string(account_id)};
}

const std::vector<std::string>& AnalyticsClient::calls() { return TheRecord().calls; }
bool AnalyticsClient::session_open() { return TheRecord().open; }

}  // namespace engine
