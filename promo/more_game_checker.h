// Keeps the promotion folder's copy of the promotion list in step with the server, once per
// process: fetches the short checksum text, compares it with the stored one and downloads the
// list only when the two differ. The first checker's scene object survives scene loads; later
// copies stay in their scenes and do nothing.
#pragma once

#include <optional>
#include <string>

#include "engine/core/routine.h"
#include "engine/core/script.h"

class MoreGameChecker : public engine::Script {
 public:
  // Creation step of the first checker of the process: sets up the promotion folder and begins
  // the check.
  void Awake() override;

  // The promotion folder; nothing (and an error in the log) before the first checker has set it.
  static std::optional<std::string> GetLocalPath();
  // The stored list: the promotion folder and the file name of the list address.
  static std::optional<std::string> GetLocalApple();

  // A stored list is there to be read. False until the check ends; never false again after.
  static bool HasGames;

 private:
  static engine::Routine StartCheck();
  // Copies the two addresses from the shell's settings on the first use of the class.
  static void TakeAddresses();
  static void ResetStatics();

  static std::optional<std::string> LocalPath;
  static std::optional<std::string> appleUrl;
  static std::optional<std::string> appleMd5Url;
  static bool initialized;
  static const bool kStaticsRegistered;
};
