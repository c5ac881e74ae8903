/*
 * Holds the shell's process-wide state and builds its score addresses. Ids and addresses are lazy
 * texts that read their setting on the first Get, while title, version, player and counters are
 * plain statics that other code may change. Awake links the menu and, once per process, loads the
 * counters from the preferences and saves the new launch count. The upload address joins the
 * caller's values with the current version, the device id and the salt, and leaves the format to
 * the score protocol.
 */
#include "shell/kv_globals.h"

#include <limits>

#include "engine/core/settings.h"
#include "engine/core/static_reset.h"
#include "engine/prefs/prefs.h"
#include "services/plugin_script.h"
#include "shell/md5.h"
#include "shell/score_protocol.h"
#include "shell/shell_internal.h"
#include "shell/sys.h"
#include "shell/text_codec.h"
#include "ui/menu2d.h"

namespace {

using shell::internal::LazyText;
using shell::internal::TextSetting;

constexpr const char* kDefaultPlayerName = "Player";
constexpr const char* kDefaultVersion = "1.0";

LazyText g_fb_id(TextSetting("shell.fb_id"));
LazyText g_apple_id(TextSetting("shell.apple_id"));
// Asks for APPLE_ID inside the lambda, so the id is read when the address is first needed and not
// while the statics are being constructed.
LazyText g_apple_url([] {
  return engine::Settings::GetString("shell.apple_store_page") + KvGlobals::APPLE_ID();
});
LazyText g_bundle_id(TextSetting("shell.bundle_id"));
LazyText g_taptap_id(TextSetting("shell.taptap_id"));
LazyText g_constants(TextSetting("shell.constants"));
// A setting that is not Base64 throws out of the first Get; nothing is stored then, so a later Get
// decodes again.
LazyText g_ad_server([] { return KvGlobals::Base64ToString(g_constants.Get()); });
LazyText g_more_game_url(TextSetting("shell.more_game_url"));
LazyText g_more_game_md5_url(TextSetting("shell.more_game_md5_url"));
LazyText g_show_user_stats(TextSetting("shell.show_user_stats"));
LazyText g_add_user_stats(TextSetting("shell.add_user_stats"));

}  // namespace

bool KvGlobals::isTestAd = false;
std::string KvGlobals::GameTitle(shell::internal::kGameTitle);
std::string KvGlobals::version = kDefaultVersion;
engine::Ref<Menu2D> KvGlobals::menu;
std::string KvGlobals::playerName = kDefaultPlayerName;
int32_t KvGlobals::bestScore = 0;
int32_t KvGlobals::lastSendedScore = 0;
int32_t KvGlobals::nameChanged = 0;
int32_t KvGlobals::rateCounter = 0;
int32_t KvGlobals::launchCounter = 0;
bool KvGlobals::bRateChecked = false;
const bool KvGlobals::kResetRegistered = engine::RegisterStaticReset(&KvGlobals::ResetStatics);

// The lazy texts are not listed because each registers its own reset. Clearing bRateChecked lets
// the next Awake load the counters and count a launch again.
void KvGlobals::ResetStatics() {
  isTestAd = false;
  GameTitle = shell::internal::kGameTitle;
  version = kDefaultVersion;
  menu = nullptr;
  playerName = kDefaultPlayerName;
  bestScore = lastSendedScore = nameChanged = rateCounter = launchCounter = 0;
  bRateChecked = false;
}

void KvGlobals::Awake() {
  menu = game_object().GetComponent<Menu2D>();
  // The menu link above is renewed for every object, but a second shell object in the same process
  // must not count as another launch.
  if (bRateChecked) return;
  bRateChecked = true;
  // Seeding comes before reading, so a fresh store reads 1 here and saves 2 below. Later processes
  // find the key and keep the saved count.
  Sys::InitLine("SystemCounter", "1", 0);
  Sys::InitLine("RateCounter", "2", 0);
  launchCounter = engine::Prefs::GetInt("SystemCounter");
  rateCounter = engine::Prefs::GetInt("RateCounter");
  // A store edited up to the largest integer stays there instead of wrapping to negative.
  if (launchCounter < std::numeric_limits<int32_t>::max()) ++launchCounter;
  engine::Prefs::SetInt("SystemCounter", launchCounter);
}

const std::string& KvGlobals::fbID() { return g_fb_id.Get(); }
const std::string& KvGlobals::APPLE_ID() { return g_apple_id.Get(); }
const std::string& KvGlobals::APPLE_URL() { return g_apple_url.Get(); }
const std::string& KvGlobals::BundleId() { return g_bundle_id.Get(); }
const std::string& KvGlobals::taptapId() { return g_taptap_id.Get(); }
const std::string& KvGlobals::CONSTANTS() { return g_constants.Get(); }
const std::string& KvGlobals::AD_SERVER() { return g_ad_server.Get(); }
const std::string& KvGlobals::MORE_GAME_URL() { return g_more_game_url.Get(); }
const std::string& KvGlobals::MORE_GAME_MD5_URL() { return g_more_game_md5_url.Get(); }
const std::string& KvGlobals::ShowUserStats() { return g_show_user_stats.Get(); }
const std::string& KvGlobals::AddUserStats() { return g_add_user_stats.Get(); }

std::string KvGlobals::GetLocalDataPath() {
  return shell::internal::DataFolder("pembervoltia.data");
}

std::string KvGlobals::Base64ToString(std::string_view base64) {
  return shell::Base64Decode(base64);
}

std::string KvGlobals::StringToBase64(std::string_view text) { return shell::Base64Encode(text); }

std::string KvGlobals::GetScoreRankUrl(std::string_view title, std::string_view period) {
  return shell::ScoreTableUrl(ShowUserStats(), title, period);
}

// The parameter playerName hides the static of the same name, so the name sent is the one passed
// in. The version is the static's value at the time of the call.
std::string KvGlobals::GetPostScoreUrl(std::string_view playerName, std::string_view title,
                                       int32_t val) {
  shell::ScoreUpload upload;
  upload.base = AddUserStats();
  upload.game = title;
  upload.name = playerName;
  upload.score = val;
  upload.version = version;
  upload.device = PluginScript::GetUUID();
  upload.salt = shell::UploadSalt();
  return shell::ScoreUploadUrl(upload);
}

// These tests compare height divided by width, so turning the screen changes the answer: 1536 high
// by 2048 wide gives 0.75 and passes here.
bool KvGlobals::isIPad() { return shell::internal::ScreenAspect() >= 0.748634f; }
bool KvGlobals::isiPhone8() { return shell::internal::ScreenAspect() < 0.46282265f; }
bool KvGlobals::isIPhone8Portait() { return shell::internal::ScreenAspect() > 2.1643333f; }

// Hashes twice: the bytes become 32 hexadecimal digits, and those digits, taken as text, go
// through the mirror digest. Empty input gives nullopt, not the digest of zero bytes.
std::optional<std::string> KvGlobals::GetMD5Hash(std::span<const uint8_t> bytes) {
  if (bytes.empty()) return std::nullopt;
  return MD5::MD5Encode(MD5::MD5Sum(bytes));
}
