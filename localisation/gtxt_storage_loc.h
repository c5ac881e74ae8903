// The localisation store: the text table of the device language, indexed by id.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <memory_resource>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>

#include "localisation/composite_format.h"
#include "localisation/gtxt.h"
#include "services/plugin_script.h"

namespace g::txt {

// Create stores with std::make_shared: completing a table publishes the store as `Instance`.
class GTXTStorageLoc : public GTXTStorage, public std::enable_shared_from_this<GTXTStorageLoc> {
 public:
  // The game's languages; the names are also the suffixes of the table resources. The native
  // bridge, which reports the device language, owns the enumeration.
  using ELanguage = ::ELanguage;
  // Where the device language comes from; see SetLanguageSource.
  using LanguageSource = std::function<ELanguage()>;

  GTXTStorageLoc() = default;

  // Indexes the rows (the first row of an id wins; later ones are logged) and publishes this
  // store as `Instance`, also for an empty table.
  void TxtComplete(const GTXTList& dataList) override;

  // The stored text with each backslash-n turned into a line break, unformatted (a null
  // argument list). A missing id is logged and comes back as the id itself.
  std::string Get(std::string_view id) const;
  // The same, then composite formatting with `objs`, even when it is empty. Throws FormatError.
  std::string Get(std::string_view id, std::span<const FormatArg> objs) const;
  std::string Get(std::string_view id, std::initializer_list<FormatArg> objs) const {
    return Get(id, std::span<const FormatArg>(objs.begin(), objs.size()));
  }

  // A lookup through `Instance`. While no table is published (the load failed or has not
  // run) it answers as an empty table does: the id, logged as missing.
  static std::string GetText(std::string_view id, std::initializer_list<FormatArg> objs);

  // Asks the language source for the device language and keeps it.
  static ELanguage InitLanguage();
  static ELanguage GetLanguage() { return languageType; }
  // Simplified Chinese only.
  static bool IsChinese() { return languageType == ELanguage::zh; }
  // "en", "zh", "zh_tw", "jp", "ko", "fr", "ru", "de" or "ar".
  static std::string_view LanguageName(ELanguage language);

  // Replaces the device-language query (tests). An empty
  // source restores the default, the native bridge's PluginScript::GetLanguage.
  static void SetLanguageSource(LanguageSource source);

  struct IdHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };

 private:
  // The index's nodes, all made at once when a table completes and never freed one by one.
  // Declared before the index, which uses it.
  std::pmr::monotonic_buffer_resource nodes_;

 public:
  // The rows by id; ids compare exactly. A key views the text of its row's id when that id is
  // itself a view of the table, which the entry keeps alive (a copy of the index owns its keys).
  std::pmr::unordered_map<RowText, std::shared_ptr<TXTloc>, IdHash, std::equal_to<>> mDataDic{
      &nodes_};

  // The last completed store; null until a table has been completed.
  static std::shared_ptr<GTXTStorageLoc> Instance;

 private:
  friend struct LocStatics;
  // Turns every backslash-n pair into a line break, in one pass from the left.
  static std::string CleanStr(std::string_view str);
  const TXTloc* Find(std::string_view id) const;

  static ELanguage languageType;
};

using ELanguage = GTXTStorageLoc::ELanguage;

// Loads the table of the device language once per process.
class GTXTManager {
 public:
  GTXTManager() = default;
  // The single manager, created on the first call.
  static GTXTManager& GetInstance();
  // The first call chooses the language, loads "loc/loc_<language>" and publishes it; a table
  // that cannot be loaded is logged and leaves no store published. Later calls do nothing.
  void Init();

  bool initialised() const { return mDataDic != nullptr; }

  // Nothing sets or reads it.
  std::string dataPath;

 private:
  friend struct LocStatics;
  static std::unique_ptr<GTXTManager> mInstance;
  // Nothing reads it.
  static constexpr std::string_view TXT_EXTENSION = ".xtxt";
  // The loaded stores by type; its presence marks the manager as initialised.
  std::unique_ptr<std::unordered_map<const std::type_info*, std::shared_ptr<GTXTStorage>>> mDataDic;
};

}  // namespace g::txt
