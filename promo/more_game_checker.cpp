#include "promo/more_game_checker.h"

#include <filesystem>
#include <system_error>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/static_reset.h"
#include "engine/net/web_request.h"
#include "promo/promo_files.h"
#include "shell/kv_globals.h"

namespace fs = std::filesystem;

bool MoreGameChecker::HasGames = false;
std::optional<std::string> MoreGameChecker::LocalPath;
std::optional<std::string> MoreGameChecker::appleUrl;
std::optional<std::string> MoreGameChecker::appleMd5Url;
bool MoreGameChecker::initialized = false;
const bool MoreGameChecker::kStaticsRegistered =
    engine::RegisterStaticReset(&MoreGameChecker::ResetStatics);

void MoreGameChecker::ResetStatics() {
  HasGames = false;
  LocalPath.reset();
  appleUrl.reset();
  appleMd5Url.reset();
  initialized = false;
}

void MoreGameChecker::TakeAddresses() {
  if (!appleUrl) appleUrl = KvGlobals::MORE_GAME_URL();
  if (!appleMd5Url) appleMd5Url = KvGlobals::MORE_GAME_MD5_URL();
}

void MoreGameChecker::Awake() {
  TakeAddresses();
  if (initialized) return;
  initialized = true;
  HasGames = false;
  // On the desktop the data folder climbs out of a folder that need not exist ("/../../"), and
  // the file system resolves ".." only through folders that do: keep the folder in normal form.
  LocalPath = fs::path(KvGlobals::GetLocalDataPath() + "moregame").lexically_normal().string();
  std::error_code ec;
  if (!fs::exists(*LocalPath, ec)) fs::create_directories(*LocalPath, ec);
  if (ec) engine::Log::Line("MoreGame folder " + *LocalPath + ": " + ec.message());
  if (int stale = promo::RemoveStaleParts(*LocalPath); stale > 0)
    engine::Log::Line("MoreGame removed " + std::to_string(stale) + " unfinished file(s)");
  StartRoutine("StartCheck", StartCheck());
  game_object().engine().DontDestroyOnLoad(game_object());
}

std::optional<std::string> MoreGameChecker::GetLocalPath() {
  if (!LocalPath) engine::Log::Line("You need use 'MoreGameChecker' to check first!");
  return LocalPath;
}

std::optional<std::string> MoreGameChecker::GetLocalApple() {
  TakeAddresses();
  std::optional<std::string> folder = GetLocalPath();
  if (!folder) return std::nullopt;
  return *folder + "/" + promo::FileNameOf(*appleUrl);
}

engine::Routine MoreGameChecker::StartCheck() {
  const fs::path list_file = *GetLocalApple();
  const fs::path md5_file = *LocalPath + "/" + promo::FileNameOf(*appleMd5Url);
  std::error_code ec;
  const bool had_list = fs::is_regular_file(list_file, ec);
  const engine::RequestLimits md5_limits = engine::RequestLimits::Of("promo_checksum");
  std::string stored_md5;
  // A stored checksum beyond what a reply may hold matches none, so the list is fetched again.
  if (had_list && fs::is_regular_file(md5_file, ec))
    stored_md5 =
        promo::ReadWholeFile(md5_file, static_cast<uintmax_t>(md5_limits.max_bytes)).value_or("");

  auto md5 = engine::WebRequest::Get(*appleMd5Url, md5_limits);
  co_await engine::WaitFor(*md5);
  if (std::string failure = promo::RequestFailure(*md5); !failure.empty()) {
    HasGames = had_list;
    engine::Log::Line("check md5 failed: " + failure);
    co_return;
  }
  if (md5->text_view() == stored_md5) {
    HasGames = true;
    engine::Log::Line("allreay the latest! No need to update!");
    co_return;
  }

  const std::vector<uint8_t> md5_bytes = md5->bytes();
  auto list = engine::WebRequest::Get(*appleUrl, engine::RequestLimits::Of("promo_list"));
  co_await engine::WaitFor(*list);
  if (promo::RequestFailure(*list).empty()) {
    // The checksum is stored only beside the list it belongs to: were it stored after a failed
    // list write, the next check would count a missing or stale list as the latest.
    if (std::string failure = promo::WriteWholeFile(list_file, list->bytes()); !failure.empty()) {
      engine::Log::Line("MoreGame save failed: " + failure);
    } else {
      if (failure = promo::WriteWholeFile(md5_file, md5_bytes); !failure.empty())
        engine::Log::Line("MoreGame save failed: " + failure);
      HasGames = true;
      engine::Log::Line("MoreGame check done!");
    }
  }
  if (had_list) HasGames = true;
}
