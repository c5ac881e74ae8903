// Reading a 10,000-row text table, against zlib's inflate of the same payload alone, and
// lookups by id in the loaded store.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <random>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "localisation/gtxt_storage_loc.h"
#include "utils/gcompress_util.h"

namespace {

using g::txt::GTXTStorageLoc;
using Bytes = std::vector<uint8_t>;

constexpr int kRows = 10000;

std::string RowId(int i) { return "row_" + std::to_string(100000 + i); }

// A table like the game's: short ids, texts of 10 to 70 characters, some escapes and UTF-8.
std::string TableText() {
  std::mt19937 gen(1);
  const std::string words[] = {"Load", "the",      "truck", "before", "time", "runs",  "out",
                               "货运", "Грузовик", "\\n",   "{{",     "}}",   "level", "cargo"};
  std::string text = "id\tval\n";
  for (int i = 0; i < kRows; ++i) {
    text += RowId(i) + "\t";
    int n = 2 + static_cast<int>(gen() % 10);
    for (int w = 0; w < n; ++w) text += words[gen() % std::size(words)] + " ";
    text += "\n";
  }
  return text;
}

// The same ids, each text as many bytes (to within two) of CJK characters alone: the worst
// case for the UTF-8 check, every byte in a three-byte sequence.
std::string CjkTableText(const std::string& like) {
  std::mt19937 gen(3);
  const std::string chars[] = {"货", "运", "卡", "车", "关", "卸", "载", "时", "间", "到",
                               "ト", "ラ", "ッ", "ク", "트", "럭", "레", "벨", "路", "山"};
  std::string text = "id\tval\n";
  size_t at = like.find('\n') + 1;
  for (int i = 0; i < kRows; ++i) {
    size_t tab = like.find('\t', at), lf = like.find('\n', at);
    text += RowId(i) + "\t";
    for (size_t n = 0; n < (lf - tab - 1 + 1) / 3; ++n) text += chars[gen() % std::size(chars)];
    text += "\n";
    at = lf + 1;
  }
  return text;
}

struct Table {
  explicit Table(const std::string& text) : text_bytes(text.size()) {
    gzip = g::utils::GCompressUtil::Compress(Bytes(text.begin(), text.end()));
    Bytes payload = gzip;
    g::txt::ScrambleWords(payload, 0x31, static_cast<int8_t>(0xE7));
    file = {0x31, 0xE7};
    file.insert(file.end(), payload.begin(), payload.end());
  }
  size_t text_bytes = 0;
  Bytes gzip;  // the payload unscrambled
  Bytes file;  // the whole table file
};

struct Fixture {
  Fixture() : bench(TableText()), cjk(CjkTableText(TableText())) { engine::Log::SetEcho(false); }
  Table bench, cjk;
};

const Fixture& Data() {
  static const Fixture fixture;
  return fixture;
}

enum Text { kBenchText, kCjkText };

const Table& TableOf(Text text) { return text == kBenchText ? Data().bench : Data().cjk; }

// zlib alone: one inflate of the whole stream into a buffer of the known size.
void InflateOnce(const Bytes& gz, Bytes& out) {
  z_stream zs{};
  inflateInit2(&zs, 15 + 16);
  zs.next_in = const_cast<Bytef*>(gz.data());
  zs.avail_in = static_cast<uInt>(gz.size());
  zs.next_out = out.data();
  zs.avail_out = static_cast<uInt>(out.size());
  int rc = inflate(&zs, Z_FINISH);
  inflateEnd(&zs);
  if (rc != Z_STREAM_END) std::abort();
}

double InflateSeconds(const Table& d) {
  Bytes out(d.text_bytes);
  double best = 1e9;
  for (int i = 0; i < 200; ++i) {
    auto t0 = std::chrono::steady_clock::now();
    InflateOnce(d.gzip, out);
    benchmark::DoNotOptimize(out.data());
    best = std::min(best,
                    std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
  }
  return best;
}

void BM_InflateOnly(benchmark::State& state, Text text) {
  const Table& d = TableOf(text);
  Bytes out(d.text_bytes);
  for (auto _ : state) {
    InflateOnce(d.gzip, out);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(d.text_bytes));
}
BENCHMARK_CAPTURE(BM_InflateOnly, bench_text, kBenchText);
BENCHMARK_CAPTURE(BM_InflateOnly, all_cjk, kCjkText);

// The reader's gzip step on its own.
void BM_DecompressBytes(benchmark::State& state) {
  const Table& d = Data().bench;
  for (auto _ : state) {
    Bytes out = g::utils::GCompressUtil::DecompressBytes(d.gzip);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(d.text_bytes));
}
BENCHMARK(BM_DecompressBytes);

// Reads the table through `read` and reports its time as a ratio to the fastest inflate.
template <class Read>
void RunRead(benchmark::State& state, Text text, Read read) {
  const Table& d = TableOf(text);
  const double inflate_s = InflateSeconds(d);
  double best = 1e9;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    read(d.file);
    best = std::min(best,
                    std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
  }
  state.counters["rows"] = kRows;
  state.counters["best_ratio_to_inflate"] = best / inflate_s;
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(d.text_bytes));
}

// The reader alone: unscramble, decompress, decode, split, one row per line.
class DroppingStorage : public g::txt::GTXTStorage {
 public:
  void TxtComplete(const g::txt::GTXTList& dataList) override {
    benchmark::DoNotOptimize(dataList.size());
  }
};

void BM_ReadTableRows(benchmark::State& state, Text text) {
  RunRead(state, text, [](const Bytes& file) {
    DroppingStorage storage;
    g::txt::GTXTStorage::ReadTXT(std::span<const uint8_t>(file), storage, g::txt::TXTloc(),
                                 g::txt::TXTFactory::FillLocRow);
  });
}
BENCHMARK_CAPTURE(BM_ReadTableRows, bench_text, kBenchText)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ReadTableRows, all_cjk, kCjkText)->Unit(benchmark::kMicrosecond);

// The whole load: the reader, then the store's index by id.
void BM_ReadTableIntoStore(benchmark::State& state, Text text) {
  RunRead(state, text, [](const Bytes& file) {
    auto store = std::make_shared<GTXTStorageLoc>();
    g::txt::GTXTStorage::ReadTXT(std::span<const uint8_t>(file), *store, g::txt::TXTloc(),
                                 g::txt::TXTFactory::FillLocRow);
    benchmark::DoNotOptimize(store->mDataDic.size());
  });
  GTXTStorageLoc::Instance.reset();
}
BENCHMARK_CAPTURE(BM_ReadTableIntoStore, bench_text, kBenchText)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ReadTableIntoStore, all_cjk, kCjkText)->Unit(benchmark::kMicrosecond);

std::shared_ptr<GTXTStorageLoc> LoadedStore() {
  auto store = std::make_shared<GTXTStorageLoc>();
  const Table& d = Data().bench;
  g::txt::GTXTStorage::ReadTXT(std::span<const uint8_t>(d.file), *store, g::txt::TXTloc(),
                               g::txt::TXTFactory::FillLocRow);
  return store;
}

std::vector<std::string> ShuffledIds() {
  std::vector<std::string> ids;
  for (int i = 0; i < kRows; ++i) ids.push_back(RowId(i));
  std::shuffle(ids.begin(), ids.end(), std::mt19937(2));
  return ids;
}

// Finding the row of an id, cycling through range(0) different ids of the 10,000 (64: a
// scene's labels, warm in cache; 10,000: every lookup a cold row).
void BM_LookupRowById(benchmark::State& state) {
  auto store = LoadedStore();
  auto ids = ShuffledIds();
  ids.resize(static_cast<size_t>(state.range(0)));
  size_t i = 0;
  for (auto _ : state) {
    auto it = store->mDataDic.find(ids[i++ % ids.size()]);
    benchmark::DoNotOptimize(it);
  }
}
BENCHMARK(BM_LookupRowById)->Arg(64)->Arg(kRows);

// The text shown, as the labels ask for it: the row, escapes turned, formatting with no arguments.
void BM_GetById(benchmark::State& state) {
  auto store = LoadedStore();
  auto ids = ShuffledIds();
  ids.resize(static_cast<size_t>(state.range(0)));
  size_t i = 0;
  for (auto _ : state) {
    std::string text = store->Get(ids[i++ % ids.size()], {});
    benchmark::DoNotOptimize(text.data());
  }
}
BENCHMARK(BM_GetById)->Arg(64)->Arg(kRows);

}  // namespace

BENCHMARK_MAIN();
