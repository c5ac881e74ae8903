/*
 * Gives the framework its own set of app ids, store links and helpers, most of them thin calls
 * into the shared shell functions. Its lazy texts are separate from those of KvGlobals, though
 * several read the same settings, so each set is filled on its own first use. The store operations
 * build an address and hand it to the engine to open.
 */
#include "shell/qo_globals.h"

#include "engine/core/application.h"
#include "engine/core/settings.h"
#include "engine/core/static_reset.h"
#include "shell/shell_internal.h"
#include "shell/text_codec.h"

namespace {

using shell::internal::LazyText;
using shell::internal::TextSetting;

constexpr const char* kDefaultVersion = "1.0";

LazyText g_apple_id(TextSetting("shell.apple_id"));
LazyText g_bundle_id(TextSetting("shell.bundle_id"));
// Goes through BundleId, so the first read of the address also fills the id.
LazyText g_app_url([] {
  return engine::Settings::GetString("shell.android_store_page") + QoGlobals::BundleId();
});
LazyText g_constants(TextSetting("shell.constants"));
LazyText g_ad_server([] { return QoGlobals::Base64ToString(g_constants.Get()); });

}  // namespace

std::string QoGlobals::version = kDefaultVersion;
std::string QoGlobals::taptapId;
const bool QoGlobals::kResetRegistered = engine::RegisterStaticReset(&QoGlobals::ResetStatics);

// Only the plain statics need work here; each lazy text has registered a reset of its own.
void QoGlobals::ResetStatics() {
  version = kDefaultVersion;
  taptapId.clear();
}

const std::string& QoGlobals::APPLE_ID() { return g_apple_id.Get(); }
const std::string& QoGlobals::BundleId() { return g_bundle_id.Get(); }
const std::string& QoGlobals::APP_URL() { return g_app_url.Get(); }
const std::string& QoGlobals::CONSTANTS() { return g_constants.Get(); }
const std::string& QoGlobals::AD_SERVER() { return g_ad_server.Get(); }

// Built on the first call and left out of the reset, since the text is constant.
const std::string& QoGlobals::GameTitle() {
  static const std::string kTitle(shell::internal::kGameTitle);
  return kTitle;
}

void QoGlobals::RateGame() { engine::Application::OpenURL("market://details?id=" + BundleId()); }

void QoGlobals::MoreGame() {
  engine::Application::OpenURL("market://developer?id=" +
                               engine::Settings::GetString("shell.developer_page_id"));
}

// Type 2 stores text, 1 a float, 0 an integer, and any other type an integer 0 whatever `val`
// says. A name already stored is left alone.
void QoGlobals::InitLine(std::string_view name, std::string_view val, int type) {
  shell::internal::InitDefaultPref(name, val, type);
}

std::string QoGlobals::Base64ToString(std::string_view base64) {
  return shell::Base64Decode(base64);
}

std::string QoGlobals::StringToBase64(std::string_view text) { return shell::Base64Encode(text); }

std::string QoGlobals::GetLocalDataPath() { return shell::internal::DataFolder("marisquel.data"); }

bool QoGlobals::isIPad() { return shell::internal::ScreenAspect() >= 0.748634f; }
bool QoGlobals::isiPhone8() { return shell::internal::ScreenAspect() < 0.46282265f; }
