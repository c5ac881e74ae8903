#include "localisation/gtxt_storage_loc.h"

#include <cstring>
#include <typeinfo>

#include "engine/core/application.h"
#include "engine/core/log.h"
#include "engine/core/static_reset.h"

namespace g::txt {

std::shared_ptr<GTXTStorageLoc> GTXTStorageLoc::Instance;
GTXTStorageLoc::ELanguage GTXTStorageLoc::languageType = GTXTStorageLoc::ELanguage::en;
std::unique_ptr<GTXTManager> GTXTManager::mInstance;

namespace {
GTXTStorageLoc::LanguageSource& Source() {
  static GTXTStorageLoc::LanguageSource source;
  return source;
}
}  // namespace

// Process state: the published table, the language and the manager. The language source is
// wiring done once at start-up, not state, so it survives.
struct LocStatics {
  static void Reset() {
    GTXTStorageLoc::Instance.reset();
    GTXTStorageLoc::languageType = ELanguage::en;
    GTXTManager::mInstance.reset();
  }
};
static const bool kLocStaticsReset = engine::RegisterStaticReset(LocStatics::Reset);

void GTXTStorageLoc::TxtComplete(const GTXTList& dataList) {
  mDataDic.reserve(mDataDic.size() + dataList.size());
  for (const auto& row : dataList) {
    if (!row) continue;
    // The reader's rows are exactly TXTloc; only other types need the full cast.
    GTXT& any = *row;
    auto* loc =
        typeid(any) == typeid(TXTloc) ? static_cast<TXTloc*>(&any) : dynamic_cast<TXTloc*>(&any);
    if (!loc) continue;
    // A view of a viewed id shares the text the row keeps alive; an id of the row's own could
    // be assigned after indexing, so the key takes a copy of it.
    RowText key = loc->id.owned() ? RowText(loc->id) : RowText::Viewing(loc->id);
    auto [it, added] = mDataDic.try_emplace(std::move(key), row, loc);
    if (!added) engine::Log::Line("Found DUPLICATE id: " + loc->id);
  }
  Instance = weak_from_this().lock();
  if (!Instance)
    throw std::logic_error("a GTXTStorageLoc must be made with std::make_shared to be published");
}

const TXTloc* GTXTStorageLoc::Find(std::string_view id) const {
  auto it = mDataDic.find(id);
  if (it != mDataDic.end()) return it->second.get();
  engine::Log::Line("Not found loc string for id = " + std::string(id));
  return nullptr;
}

std::string GTXTStorageLoc::Get(std::string_view id) const {
  const TXTloc* row = Find(id);
  return row ? CleanStr(row->val) : std::string(id);
}

std::string GTXTStorageLoc::Get(std::string_view id, std::span<const FormatArg> objs) const {
  const TXTloc* row = Find(id);
  if (!row) return std::string(id);
  std::string cleaned = CleanStr(row->val);
  // Most texts hold no brace, and formatting leaves those as they are.
  if (!std::memchr(cleaned.data(), '{', cleaned.size()) &&
      !std::memchr(cleaned.data(), '}', cleaned.size()))
    return cleaned;
  return CompositeFormat(cleaned, objs);
}

std::string GTXTStorageLoc::GetText(std::string_view id, std::initializer_list<FormatArg> objs) {
  if (Instance) return Instance->Get(id, objs);
  engine::Log::Line("Not found loc string for id = " + std::string(id));
  return std::string(id);
}

std::string GTXTStorageLoc::CleanStr(std::string_view str) { return TurnLineBreaks(str); }

std::string_view GTXTStorageLoc::LanguageName(ELanguage language) {
  switch (language) {
    case ELanguage::en:
      return "en";
    case ELanguage::zh:
      return "zh";
    case ELanguage::zh_tw:
      return "zh_tw";
    case ELanguage::jp:
      return "jp";
    case ELanguage::ko:
      return "ko";
    case ELanguage::fr:
      return "fr";
    case ELanguage::ru:
      return "ru";
    case ELanguage::de:
      return "de";
    case ELanguage::ar:
      return "ar";
  }
  return "en";
}

void GTXTStorageLoc::SetLanguageSource(LanguageSource source) { Source() = std::move(source); }

GTXTStorageLoc::ELanguage GTXTStorageLoc::InitLanguage() {
  languageType = Source() ? Source()() : PluginScript::GetLanguage();
  return languageType;
}

GTXTManager& GTXTManager::GetInstance() {
  if (!mInstance) mInstance = std::make_unique<GTXTManager>();
  return *mInstance;
}

void GTXTManager::Init() {
  if (mDataDic) return;
  mDataDic = std::make_unique<decltype(mDataDic)::element_type>();
  ELanguage language = GTXTStorageLoc::InitLanguage();
  std::string resource = "loc/loc_" + std::string(GTXTStorageLoc::LanguageName(language));
  auto store = std::make_shared<GTXTStorageLoc>();
  TXTloc prototype;
  try {
    TXTFactory::ResourcesLoad(resource, *store, prototype);
  } catch (const std::exception& e) {
    // Labels then show their ids; the game goes on, and the next start tries again.
    engine::Log::Line("Could not load text table " + resource + ": " + e.what());
    return;
  }
  (*mDataDic)[&typeid(GTXTStorageLoc)] = store;
}

}  // namespace g::txt
