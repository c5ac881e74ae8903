#include "promo/game_info_page.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <system_error>

#include "engine/core/application.h"
#include "engine/core/log.h"
#include "engine/core/settings.h"
#include "engine/core/static_reset.h"
#include "engine/core/time.h"
#include "engine/net/web_request.h"
#include "engine/ui/text_cut.h"
#include "engine/ui/texture.h"
#include "localisation/gtxt_storage_loc.h"
#include "promo/more_game_checker.h"
#include "promo/promo_files.h"
#include "shell/kv_globals.h"

namespace {

namespace fs = std::filesystem;
using GameEntry = MoreGameLoader::GameEntry;

constexpr const char* kPlaceholderName = "null_game";
// Far beyond what a slot shows of a title and of a description.
constexpr size_t kMaxTitleChars = 64;
constexpr size_t kMaxDescChars = 256;

// The frame of the last icon decode. Icons decode one a frame: a page of large icons whose
// downloads end together spreads its decoding over frames instead of stalling one of them.
int64_t g_last_decode_frame = -1;
const bool kDecodeResetRegistered = engine::RegisterStaticReset([] { g_last_decode_frame = -1; });

// Takes this frame's decode; false when another icon has it.
bool TakeDecodeTurn() {
  if (engine::Time::frame_count() == g_last_decode_frame) return false;
  g_last_decode_frame = engine::Time::frame_count();
  return true;
}

// The entry's text under `key`; a list that lacks the key counts as giving no text.
const std::string& Value(const GameEntry& entry, std::string_view key) {
  static const std::string kNone;
  auto it = entry.find(key);
  return it == entry.end() ? kNone : it->second;
}

}  // namespace

void GameInfoItemScript::Init(const GameEntry& dict) {
  const bool chinese = g::txt::GTXTStorageLoc::GetLanguage() == ELanguage::zh;
  // The texts come from the server: bounded, so no entry costs the page more than a short
  // label to shape.
  if (m_Title)
    m_Title->SetText(
        engine::CutToChars(Value(dict, chinese ? "title_zh" : "title_en"), kMaxTitleChars));
  if (m_Desc)
    m_Desc->SetText(
        engine::CutToChars(Value(dict, chinese ? "desc_zh" : "desc_en"), kMaxDescChars));
  // The id comes from the server: escaped, it stays the last part of the store's path.
  m_AppleIdUrl = "https://" + engine::Settings::GetString("services.more_games.store_host") +
                 (chinese ? "/cn/app/id" : "/us/app/id") +
                 promo::EscapeAddressPart(Value(dict, "apple_id"));
  pending_icon_ = Value(dict, "icon");
  if (game_object().active_in_hierarchy()) StartIconLoad();
}

void GameInfoItemScript::OnEnable() { StartIconLoad(); }

void GameInfoItemScript::StartIconLoad() {
  if (!pending_icon_) return;
  std::string url = std::move(*pending_icon_);
  pending_icon_.reset();
  StartRoutine("SetIcon", SetIcon(std::move(url)));
}

void GameInfoItemScript::View() { engine::Application::OpenURL(m_AppleIdUrl); }

engine::Routine GameInfoItemScript::SetIcon(std::string url) {
  const std::optional<std::string> folder = MoreGameChecker::GetLocalPath();
  // The name comes from the server's list: one that could leave the promotion folder (or name
  // the folder itself) gets no icon file, and the picture is only shown.
  const std::string name = promo::FileNameOf(url);
  std::optional<fs::path> icon_file;
  if (folder && promo::IsPlainFileName(name)) icon_file = fs::path(*folder + "/" + name);

  const engine::RequestLimits limits = engine::RequestLimits::Of("icon");
  std::error_code ec;
  if (icon_file && fs::is_regular_file(*icon_file, ec)) {
    auto stored = engine::WebRequest::Get(promo::FileAddress(icon_file->string()), limits);
    co_await engine::WaitFor(*stored);
    if (!stored->error().empty()) co_return;
    while (!TakeDecodeTurn()) co_await engine::NextFrame();
    if (auto picture = stored->texture(); picture && m_RawImage) m_RawImage->SetTexture(picture);
    co_return;
  }

  // Only the network: a list must not have the game read the player's own files.
  if (!promo::IsWebAddress(url)) co_return;
  auto download = engine::WebRequest::Get(url, limits);
  co_await engine::WaitFor(*download);
  if (!promo::RequestFailure(*download).empty()) co_return;
  // A stored icon is never fetched again, so only a picture is worth storing.
  while (!TakeDecodeTurn()) co_await engine::NextFrame();
  std::shared_ptr<engine::Texture> picture = download->texture();
  if (!picture) {
    // A picture beyond the pixel limit is the one refusal worth telling: the server sent one.
    if (download->picture_too_large())
      engine::Log::Line("MoreGame icon refused: " + download->picture_error());
    co_return;
  }
  if (icon_file) {
    if (std::string failure = promo::WriteWholeFile(*icon_file, download->bytes());
        !failure.empty())
      engine::Log::Line("MoreGame save failed: " + failure);
  }
  if (m_RawImage) m_RawImage->SetTexture(picture);
}

void GameInfoPage::OnEnable() {
  size_t counter = 0;
  if (MoreGameLoader::GameList) {
    for (const GameEntry& entry : *MoreGameLoader::GameList) {
      if (Value(entry, "id") == KvGlobals::GameTitle) continue;
      if (Value(entry, "status") == "0") continue;
      if (counter >= m_Items.size()) break;
      if (GameInfoItemScript* slot = m_Items[counter].Get()) {
        slot->game_object().SetActive(true);
        slot->Init(entry);
        items.emplace_back(slot->game_object());
      }
      ++counter;
    }
  }
  for (size_t i = counter; i < m_Items.size(); ++i)
    if (GameInfoItemScript* slot = m_Items[i].Get()) slot->game_object().SetActive(false);
}

void GameInfoPage::OnDisable() {
  for (const auto& object : items) {
    GameInfoItemScript* slot = object ? object->GetComponent<GameInfoItemScript>() : nullptr;
    if (!slot || !slot->m_RawImage) continue;
    std::shared_ptr<engine::Texture> picture = slot->m_RawImage->texture();
    if (!picture || picture->name() == kPlaceholderName) continue;
    slot->m_RawImage->SetTexture(nullptr);
    picture->Release();
  }
  items.clear();
}
