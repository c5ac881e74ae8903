// What only the Android side of the app knows: the device language, the device id sent with
// score uploads and the app's package name. On any other platform the answers are fixed texts.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "services/android_bridge.h"

// The languages of the localisation store; the names are also the suffixes of its text tables.
// The store names this type as its own nested ELanguage.
enum class ELanguage : int32_t {
  en = 0,
  zh = 1,
  zh_tw = 2,
  jp = 3,
  ko = 4,
  fr = 5,
  ru = 6,
  de = 7,
  ar = 8,
};

// Static operations only; the answers of the Android side are kept for the whole process.
class PluginScript {
 public:
  PluginScript() = default;

  // The system language as a language of the localisation store.
  static ELanguage GetLanguage();
  // The device id sent with every score upload: the Android id, the same text all process long.
  static std::string GetUUID();
  // The device's locale tag, kept after the first answer; "null" off Android.
  static std::string _GetLanguage();
  // The Android id, kept after the first answer; "android" off Android.
  static std::string _GetAndroidId();
  // The app's package name, asked anew on every call; "" off Android.
  static std::string _GetPackageName();

 private:
  // The app's own Android tool class, opened once on the first Android call that needs it.
  class AndroidClass {
   public:
    static AndroidClass& GetInstance();
    static bool IsAndroidPlatform();

    const services::AndroidJavaClass _AndroidToolClass;

   private:
    friend class PluginScript;  // resets the instance between tests
    AndroidClass();
    static std::unique_ptr<AndroidClass> _AndroidClass;
  };

  // The kept answer of a tool method, asked for while nothing is kept; `off_android` elsewhere.
  static const std::string& Kept(std::string& kept, std::string_view method,
                                 std::string_view off_android);

  // Back to the state of a new process (registered with the engine's static reset).
  static void ResetStatics();
  static const bool kResetRegistered;

  // Empty until filled; an answer with no text leaves them empty, so the next read asks again.
  static std::string uuid;
  static std::string _AndroidId;
  static std::string _Language;
};
