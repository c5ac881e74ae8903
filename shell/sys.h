// The shell's helper script: saved values with their digests, default preferences, store and
// share links, and the small numeric helpers the menus and widgets share. Every operation is
// static; the script itself does nothing.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/math.h"
#include "engine/core/routine.h"
#include "engine/core/script.h"

class Sys : public engine::Script {
 public:
  // Writes a default preference when the key is absent, of any type: type 2 stores val as a
  // text, 1 as a float, 0 as an integer, any other type the integer 0. A number that does not
  // parse throws shell::FormatError.
  static void InitLine(std::string_view name, std::string_view val, int type);
  // Stores KvGlobals::playerName with its digest and marks the name as confirmed.
  static void SaveName();
  // Stores KvGlobals::bestScore as the score the service last accepted, with its digest.
  static void SaveSendScore();
  // Stores the coin balance with its digest.
  static void SaveCoin(int32_t gold);
  // Loads the three saved values into KvGlobals and verifies their digests; a mismatch resets
  // all three. Returns 1 when a load that was not the first found an edit, else 0.
  static int Load();

  // The app's page in the Android store.
  static void RateGame();
  // The developer's page in the Android store.
  static void MoreGame();
  // Opens the first social network's feed dialog; appId goes unescaped, the rest escaped.
  static void ShareFacebook(std::string_view appId, std::string_view url, std::string_view title,
                            std::string_view caption, std::string_view description);
  // Opens the second social network's share page.
  static void ShareVk(std::string_view url, std::string_view title, std::string_view description);
  // The address of the share picture: always empty.
  static std::string GetShareImage();
  // Waits one frame and ends.
  static engine::Routine ShareTwitter();

  // A space before every full group of three characters counted from the right: "1234567"
  // gives "1 234 567", "-1234" gives "-1 234".
  static std::string NormalizeTextScore(std::string_view score);
  // The angle snapped to the nearest multiple of step (halves to even), whole turns taken off,
  // the angle's sign kept. Degrees, single precision.
  static float StepAngle(float angle, float step);
  // Sine-eased interpolation from a to b, t clamped to [0, 1].
  static float SmoothLerp(float a, float b, float t);
  // (sin, cos) of the angle in degrees: 0 gives (0, 1), 90 gives (1, 0).
  static engine::Vec2 AngleToVector2(float angle);
  static int BoolToInt(bool b);
};
