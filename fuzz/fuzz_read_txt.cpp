// Fuzzes the text-table reader, the store it fills and the lookups' formatting.
//
// Every table is also read both ways the reader can fill localisation rows, which must agree.
// The first byte picks what the rest is: a whole table file (key bytes and scrambled gzip), the
// decompressed text of a table (packed here, so the line and cell rules are reached at once),
// or a format string for the composite formatting.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "localisation/gtxt_storage_loc.h"
#include "utils/gcompress_util.h"

namespace {

using g::txt::FormatArg;
using g::txt::GTXTStorageLoc;

void LookUpEverything(const GTXTStorageLoc& store) {
  const std::vector<FormatArg> args = {FormatArg(7), FormatArg(2.5), FormatArg("text")};
  for (const auto& [id, row] : store.mDataDic) {
    if (!row || row->id != id) __builtin_trap();
    std::string plain = store.Get(id);
    try {
      store.Get(id, args);
    } catch (const g::txt::FormatError&) {
    }
  }
}

// The rows of a read as (id, text) pairs, or the error it stopped with.
struct Outcome {
  std::vector<std::pair<std::string, std::string>> rows;
  std::string error;
  bool operator==(const Outcome&) const = default;
};

class Collect : public g::txt::GTXTStorage {
 public:
  void TxtComplete(const g::txt::GTXTList& list) override {
    for (const auto& row : list) {
      const auto& loc = dynamic_cast<const g::txt::TXTloc&>(*row);
      outcome.rows.emplace_back(loc.id, loc.val);
    }
  }
  Outcome outcome;
};

// The localisation rows built straight from the text must be the rows a filler called row by
// row makes from a cloned prototype.
void CompareReadPaths(const std::vector<uint8_t>& file) {
  auto read = [&](const g::txt::ReadRowExecuter& filler) {
    Collect storage;
    try {
      g::txt::GTXTStorage::ReadTXT(std::span<const uint8_t>(file), storage,
                                   g::txt::TXTloc("old", "old"), filler);
    } catch (const g::txt::TxtReadError& e) {
      storage.outcome.error = e.what();
    }
    return storage.outcome;
  };
  Outcome direct = read(g::txt::TXTFactory::FillLocRow);
  Outcome cloned = read([](g::txt::GTXT& row, std::span<const std::string_view> fields,
                           std::span<const std::string_view> data) {
    g::txt::TXTFactory::FillLocRow(row, fields, data);
  });
  if (!(direct == cloned)) __builtin_trap();
}

void ReadTable(const std::vector<uint8_t>& file) {
  CompareReadPaths(file);
  auto store = std::make_shared<GTXTStorageLoc>();
  try {
    GTXTStorageLoc::ReadTXT(std::span<const uint8_t>(file), *store, g::txt::TXTloc(),
                            g::txt::TXTFactory::FillLocRow);
  } catch (const g::txt::TxtReadError&) {
    // A table that fails to read must leave the store unfilled and unpublished.
    if (!store->mDataDic.empty() || GTXTStorageLoc::Instance) __builtin_trap();
    return;
  }
  if (GTXTStorageLoc::Instance != store) __builtin_trap();
  LookUpEverything(*store);
  GTXTStorageLoc::Instance.reset();
}

std::vector<uint8_t> Pack(const uint8_t* text, size_t size) {
  std::vector<uint8_t> payload =
      g::utils::GCompressUtil::Compress(std::span<const uint8_t>(text, size));
  g::txt::ScrambleWords(payload, 0x5A, static_cast<int8_t>(0xC3));
  std::vector<uint8_t> file = {0x5A, 0xC3};
  file.insert(file.end(), payload.begin(), payload.end());
  return file;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  engine::Log::SetEcho(false);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const uint8_t mode = data[0] % 3;
  ++data, --size;
  if (mode == 0) {
    ReadTable(std::vector<uint8_t>(data, data + size));
  } else if (mode == 1) {
    ReadTable(Pack(data, size));
  } else {
    const std::vector<FormatArg> args = {FormatArg(-42), FormatArg(1234.5678), FormatArg("x"),
                                         FormatArg(uint64_t{18446744073709551615u})};
    try {
      g::txt::CompositeFormat(std::string_view(reinterpret_cast<const char*>(data), size), args);
    } catch (const g::txt::FormatError&) {
    }
  }
  return 0;
}
