/*
 * Keeps three saved values (player name, coin balance and last sent score) as preferences, each
 * beside a salted digest, and mirrors them in the KvGlobals statics. Load copies the preferences
 * into KvGlobals first and only then checks the digests, because the check hashes the globals and
 * not the stored values. A mismatch goes through a reset that writes defaults with fresh digests,
 * using the same save methods as the rest of the game. The share methods build an address from a
 * host setting and escaped arguments and hand it to the application to open. The text and number
 * helpers at the end keep no state.
 */
#include "shell/sys.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/application.h"
#include "engine/core/settings.h"
#include "engine/prefs/prefs.h"
#include "shell/kv_globals.h"
#include "shell/md5.h"
#include "shell/qo_globals.h"
#include "shell/shell_internal.h"
#include "shell/text_codec.h"

namespace {

using engine::Prefs;

// Serves both as the name when none is stored and as the name a reset writes back.
constexpr const char* kDefaultName = "Player";

// A saved value's digest: the value's text followed by that value's salt.
std::string Digest(std::string_view value, const char* salt_setting) {
  return MD5::MD5Sum(std::string(value) + engine::Settings::GetString(salt_setting));
}
std::string NameDigest(std::string_view name) { return Digest(name, "shell.salts.name"); }
std::string SentScoreDigest(int32_t score) {
  return Digest(std::to_string(score), "shell.salts.sent_score");
}
// Gold and sent score use different salt settings, so equal numbers such as 0 and 0 get different
// digests as long as the salts differ.
std::string CoinDigest(int32_t gold) { return Digest(std::to_string(gold), "shell.salts.coin"); }

// Whether all three stored digests match the values just loaded; they are compared as exact
// text, so an upper-case digest is an edit.
bool SavedValuesMatch() {
  return Prefs::GetString("PlayerNameHash") == NameDigest(KvGlobals::playerName) &&
         Prefs::GetString("SystemHash2") == CoinDigest(KvGlobals::bestScore) &&
         Prefs::GetString("SystemHash") == SentScoreDigest(KvGlobals::lastSendedScore);
}

void ResetSavedValues() {
  KvGlobals::playerName = kDefaultName;
  // Must be zero before SaveSendScore runs below, since that copies bestScore; otherwise the
  // rejected balance would be stored as the sent score.
  KvGlobals::bestScore = 0;
  KvGlobals::lastSendedScore = 0;
  KvGlobals::nameChanged = 0;
  Prefs::SetString("PlayerName", kDefaultName);
  Prefs::SetString("PlayerNameHash", NameDigest(kDefaultName));
  // SaveName is not used for the reset because it would mark the name as changed.
  Prefs::SetInt("NameChanged", 0);
  Sys::SaveSendScore();
  Sys::SaveCoin(0);
}

// The UTF-8 characters of a text, one string each, so grouping never splits a character.
std::vector<std::string_view> Characters(std::string_view text) {
  // The views point into the caller's text, which must outlive them.
  std::vector<std::string_view> chars;
  for (size_t i = 0; i < text.size();) {
    // Continuation bytes have the form 10xxxxxx, so "é" (C3 A9) gives n = 2. Starting at 1 means a
    // stray continuation byte becomes a character of its own and the loop still advances.
    size_t n = 1;
    while (i + n < text.size() && (static_cast<unsigned char>(text[i + n]) & 0xC0) == 0x80) ++n;
    chars.push_back(text.substr(i, n));
    i += n;
  }
  return chars;
}

}  // namespace

void Sys::InitLine(std::string_view name, std::string_view val, int type) {
  shell::internal::InitDefaultPref(name, val, type);
}

void Sys::SaveName() {
  Prefs::SetString("PlayerName", KvGlobals::playerName);
  Prefs::SetString("PlayerNameHash", NameDigest(KvGlobals::playerName));
  Prefs::SetInt("NameChanged", 1);
  KvGlobals::nameChanged = 1;
}

void Sys::SaveSendScore() {
  // Takes the balance as it stands at the call: after SaveCoin(50) it records 50.
  KvGlobals::lastSendedScore = KvGlobals::bestScore;
  Prefs::SetInt("PlayerLastSendedScore", KvGlobals::lastSendedScore);
  Prefs::SetString("SystemHash", SentScoreDigest(KvGlobals::lastSendedScore));
}

void Sys::SaveCoin(int32_t gold) {
  KvGlobals::bestScore = gold;
  Prefs::SetInt("Gold", gold);
  Prefs::SetString("SystemHash2", CoinDigest(gold));
}

int Sys::Load() {
  // Read before the increment, so 0 means this is the first load. The count goes up whether or not
  // the digests match.
  const int32_t loads_before = Prefs::GetInt("counter", 0);
  // Wraps like the 32-bit counter it is instead of overflowing.
  Prefs::SetInt("counter", static_cast<int32_t>(static_cast<uint32_t>(loads_before) + 1u));
  KvGlobals::bestScore = Prefs::GetInt("Gold", 0);
  KvGlobals::lastSendedScore = Prefs::GetInt("PlayerLastSendedScore", 0);
  KvGlobals::nameChanged = Prefs::GetInt("NameChanged", 0);
  KvGlobals::playerName = Prefs::GetString("PlayerName", kDefaultName);
  if (SavedValuesMatch()) return 0;
  ResetSavedValues();
  // A first load may fail the check simply because no digests have been written yet, so it resets
  // without reporting an edit. The reset stores matching digests, and the next load passes if
  // nothing changes in between.
  return loads_before != 0 ? 1 : 0;
}

void Sys::RateGame() { QoGlobals::RateGame(); }
void Sys::MoreGame() { QoGlobals::MoreGame(); }

void Sys::ShareFacebook(std::string_view appId, std::string_view url, std::string_view title,
                        std::string_view caption, std::string_view description) {
  using shell::EscapeURL;
  const std::string host = engine::Settings::GetString("shell.feed_dialog_host");
  std::string address = "http://" + host + "/dialog/feed";
  address += "?app_id=" + std::string(appId);
  address += "&link=" + EscapeURL(url);
  address += "&name=" + EscapeURL(title);
  address += "&caption=" + EscapeURL(caption);
  address += "&description=" + EscapeURL(description);
  address += "&picture=" + EscapeURL(GetShareImage());
  // The redirect address is itself a query value, so its colon and slashes are escaped too.
  address += "&redirect_uri=" + EscapeURL("http://" + host + "/");
  engine::Application::OpenURL(address);
}

void Sys::ShareVk(std::string_view url, std::string_view title, std::string_view description) {
  using shell::EscapeURL;
  std::string address =
      "http://" + engine::Settings::GetString("shell.share_page_host") + "/share.php";
  address += "?url=" + EscapeURL(url);
  address += "&title=" + EscapeURL(title);
  address += "&description=" + EscapeURL(description);
  address += "&image=" + EscapeURL(GetShareImage());
  address += "&noparse=true";
  engine::Application::OpenURL(address);
}

std::string Sys::GetShareImage() { return ""; }

engine::Routine Sys::ShareTwitter() { co_await engine::NextFrame(); }

std::string Sys::NormalizeTextScore(std::string_view score) {
  std::vector<std::string_view> chars = Characters(score);
  std::string out;
  // For "1234567", i = 1 leaves 6 characters and i = 4 leaves 3, giving "1 234 567". The i > 0
  // test keeps "123" from starting with a space.
  for (size_t i = 0; i < chars.size(); ++i) {
    // A space goes before each character that starts a full group of three from the right.
    if (i > 0 && (chars.size() - i) % 3 == 0) out += ' ';
    out += chars[i];
  }
  return out;
}

float Sys::StepAngle(float angle, float step) {
  // Rounding works on the magnitude and the sign is put back last, so -50 snaps as the mirror
  // image of 50.
  const float sign = angle >= 0.0f ? 1.0f : -1.0f;
  const float a = std::fabs(angle);
  // The default rounding mode sends an exact half to the even neighbour.
  const float r = std::nearbyint(a / step);
  // Whole turns are counted from the angle before snapping. With step 45, 400 snaps to 405 and
  // loses one turn, giving 45, while 350 snaps to 360 and loses none, giving 360. The step must
  // not be zero.
  return sign * (r * step - std::floor(a / 360.0f) * 360.0f);
}

float Sys::SmoothLerp(float a, float b, float t) {
  constexpr float kHalfPi = 1.570796f;
  const float u = std::clamp(t, 0.0f, 1.0f);
  // Maps u from [0, 1] to [-pi/2, pi/2], where the sine rises from -1 to 1 and is flat at both
  // ends. For u = 0.25 the sine is about -0.707 and e about 0.146, so 0 to 10 gives about 1.46.
  const float w = -kHalfPi + (kHalfPi - -kHalfPi) * u;
  const float e = (std::sin(w) + 1.0f) * 0.5f;
  return a + (b - a) * e;
}

engine::Vec2 Sys::AngleToVector2(float angle) {
  const float r = angle * 0.01745329f;
  return {std::sin(r), std::cos(r)};
}

int Sys::BoolToInt(bool b) { return b ? 1 : 0; }
