// The in-house framework's globals: its store links, which the shell's Sys forwards to, and
// twins of operations of KvGlobals and Sys that the game itself does not call.
#pragma once

#include <string>
#include <string_view>

class QoGlobals {
 public:
  static std::string version;
  // Settings, read on first use and kept for the process.
  static const std::string& APPLE_ID();
  // The package identifier of the app's listing in the Android store.
  static const std::string& BundleId();
  static std::string taptapId;
  // The Android store's web page for the app: the page address followed by BundleId.
  static const std::string& APP_URL();
  // Always the game's short title, the same text as KvGlobals::GameTitle's default.
  static const std::string& GameTitle();
  // The score server's address, decoded from CONSTANTS on the first read.
  static const std::string& AD_SERVER();

  // Opens "market://details?id=" followed by BundleId.
  static void RateGame();
  // Opens "market://developer?id=" followed by the developer page id (a setting).
  static void MoreGame();
  // The same steps as Sys::InitLine.
  static void InitLine(std::string_view name, std::string_view val, int type);
  static std::string Base64ToString(std::string_view base64);
  static std::string StringToBase64(std::string_view text);
  // The framework's data folder, created when missing; ends in a slash.
  static std::string GetLocalDataPath();
  static bool isIPad();
  static bool isiPhone8();

 private:
  static const std::string& CONSTANTS();
  static void ResetStatics();
  static const bool kResetRegistered;
};
