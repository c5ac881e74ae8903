// The shell's globals for the whole process: the game's title and version, the ids and
// addresses of the outside services, the player's name and scores, and the launch and rate
// counters. As a script on the shell object it links the screen manager and, once per process,
// handles the counters.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "engine/core/ref.h"
#include "engine/core/script.h"

class Menu2D;

class KvGlobals : public engine::Script {
 public:
  // Creation step: links the screen manager of this object; on the first creation of the
  // process also seeds "SystemCounter" (1) and "RateCounter" (2), reads both and advances the
  // launch counter.
  void Awake() override;

  static bool isTestAd;
  static std::string GameTitle;
  static std::string version;

  // Ids and addresses: settings, read on first use and kept for the process.
  static const std::string& fbID();
  static const std::string& APPLE_ID();
  // The store page address followed by APPLE_ID.
  static const std::string& APPLE_URL();
  static const std::string& BundleId();
  static const std::string& taptapId();
  static const std::string& MORE_GAME_URL();
  static const std::string& MORE_GAME_MD5_URL();
  // Base addresses of the score-table and score-upload requests; the query follows at once.
  static const std::string& ShowUserStats();
  static const std::string& AddUserStats();
  // The score server's address, decoded from CONSTANTS on the first read.
  static const std::string& AD_SERVER();

  // The screen manager on the shell object, relinked at every creation step; empty when the
  // object has none.
  static engine::Ref<Menu2D> menu;
  static std::string playerName;
  // The coin balance, saved as "Gold"; shown and uploaded as the best score.
  static int32_t bestScore;
  static int32_t lastSendedScore;
  static int32_t nameChanged;
  // The rate-prompt threshold; -1 means never ask again.
  static int32_t rateCounter;
  static int32_t launchCounter;

  // The game's data folder, created when missing; ends in a slash.
  static std::string GetLocalDataPath();
  // Decodes Base64 (throws shell::FormatError on anything else) to its bytes.
  static std::string Base64ToString(std::string_view base64);
  static std::string StringToBase64(std::string_view text);
  static std::string GetScoreRankUrl(std::string_view title, std::string_view period);
  // The signed score upload for this name, title and score, with the device id of this device.
  static std::string GetPostScoreUrl(std::string_view playerName, std::string_view title,
                                     int32_t val);
  static bool isIPad();
  static bool isiPhone8();
  static bool isIPhone8Portait();

 private:
  static const std::string& CONSTANTS();
  static std::optional<std::string> GetMD5Hash(std::span<const uint8_t> bytes);
  static void ResetStatics();

  static bool bRateChecked;
  static const bool kResetRegistered;
};
