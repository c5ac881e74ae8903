#include "localisation/gtxt.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <typeinfo>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/core/resources.h"
#include "utils/gcompress_util.h"
#include "utils/utf8.h"

namespace g::txt {
namespace {

uint32_t ReadWord(std::span<const uint8_t> p, size_t at) {
  return uint32_t{p[at]} << 24 | uint32_t{p[at + 1]} << 16 | uint32_t{p[at + 2]} << 8 |
         uint32_t{p[at + 3]};
}

void WriteWord(std::span<uint8_t> p, size_t at, uint32_t w) {
  p[at] = static_cast<uint8_t>(w >> 24);
  p[at + 1] = static_cast<uint8_t>(w >> 16);
  p[at + 2] = static_cast<uint8_t>(w >> 8);
  p[at + 3] = static_cast<uint8_t>(w);
}

uint32_t SignExtend(int8_t key) { return static_cast<uint32_t>(static_cast<int32_t>(key)); }

// Splits `text` at every `sep`, keeping empty pieces, into `out` (reused between lines).
void Split(std::string_view text, char sep, std::vector<std::string_view>& out) {
  out.clear();
  size_t start = 0;
  for (;;) {
    size_t end = text.find(sep, start);
    if (end == std::string_view::npos) {
      out.push_back(text.substr(start));
      return;
    }
    out.push_back(text.substr(start, end - start));
    start = end + 1;
  }
}

}  // namespace

void ScrambleWords(std::span<uint8_t> payload, int8_t a, int8_t b) {
  if (payload.size() < 4) {
    throw TxtReadError("text table payload of " + std::to_string(payload.size()) +
                       " bytes is shorter than 4");
  }
  size_t last = payload.size() - 4;
  // Both words are read before either is written: they overlap when the payload is short.
  uint32_t first_word = ReadWord(payload, 0);
  uint32_t last_word = ReadWord(payload, last);
  WriteWord(payload, 0, first_word ^ SignExtend(a));
  WriteWord(payload, last, last_word ^ SignExtend(b));
}

namespace {

constexpr const char* kShortRow = "a row needs an id, a TAB and a text";

using RowFiller = void (*)(GTXT&, std::span<const std::string_view>,
                           std::span<const std::string_view>);

// The decoded text of one table and the localisation rows that view it, in one block: each row
// handed out shares the block, so the text lives as long as any of its rows.
struct RowBlock {
  utils::GCompressUtil::Buffer raw;
  std::string decoded;  // the text with U+FFFD in place of bad UTF-8, when `raw` has any
  std::vector<TXTloc> rows;
};

TxtReadError LineError(size_t line_no, const std::string& why) {
  return TxtReadError("text table line " + std::to_string(line_no + 1) + ": " + why);
}

// The TABs and LFs of a text in order, found 64 bytes at a time.
class Delimiters {
 public:
  Delimiters(const char* begin, const char* end) : base_(begin), end_(end), bits_(Bits(begin)) {}

  // The next TAB or LF, or the end of the text after the last.
  const char* Next() {
    while (bits_ == 0) {
      base_ += 64;
      if (base_ >= end_) return end_;
      bits_ = Bits(base_);
    }
    const char* at = base_ + __builtin_ctzll(bits_);
    bits_ &= bits_ - 1;
    return at;
  }

 private:
  // Bit k set where the byte at `from` + k is a TAB or an LF.
  uint64_t Bits(const char* from) const {
    uint64_t bits = 0;
#if defined(__SSE2__)
    if (end_ - from >= 64) {
      const __m128i tab = _mm_set1_epi8('\t'), lf = _mm_set1_epi8('\n');
      for (int k = 0; k < 4; ++k) {
        __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + 16 * k));
        auto mask = static_cast<uint32_t>(
            _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, tab), _mm_cmpeq_epi8(v, lf))));
        bits |= uint64_t{mask} << (16 * k);
      }
      return bits;
    }
#endif
    for (int k = 0; k < 64 && from + k < end_; ++k)
      if (from[k] == '\t' || from[k] == '\n') bits |= uint64_t{1} << k;
    return bits;
  }

  const char* base_;
  const char* end_;
  uint64_t bits_;
};

size_t CountLines(std::string_view text) {
  const char* p = text.data();
  const char* end = p + text.size();
  size_t n = 0;
#if defined(__SSE2__)
  // Byte-wise counters of LFs, summed before any of them can overflow.
  const __m128i lf = _mm_set1_epi8('\n');
  while (end - p >= 16) {
    __m128i counts = _mm_setzero_si128();
    for (int k = 0; k < 255 && end - p >= 16; ++k, p += 16) {
      __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
      counts = _mm_sub_epi8(counts, _mm_cmpeq_epi8(v, lf));
    }
    __m128i sums = _mm_sad_epu8(counts, _mm_setzero_si128());
    n += static_cast<size_t>(_mm_cvtsi128_si32(sums)) +
         static_cast<size_t>(_mm_cvtsi128_si32(_mm_unpackhi_epi64(sums, sums)));
  }
#endif
  for (; p < end; ++p) n += *p == '\n';
  return n;
}

// The localisation filler's rows built straight into `block`: what cloning a TXTloc and
// filling it with TXTFactory::FillLocRow gives, with views of the text instead of copies.
void ReadLocRows(std::string_view text, RowBlock& block) {
  block.rows.reserve(CountLines(text));
  const char* end = text.data() + text.size();
  Delimiters delimiters(text.data(), end);
  const char* header_end;
  do header_end = delimiters.Next();
  while (header_end != end && *header_end != '\n');
  if (header_end == end) return;
  const char* p = header_end + 1;
  for (size_t line_no = 1; p < end; ++line_no) {
    const char* id_end = delimiters.Next();
    if (id_end == end || *id_end == '\n') throw LineError(line_no, kShortRow);
    const char* val = id_end + 1;
    const char* val_end = delimiters.Next();
    const char* line_end = val_end;
    while (line_end != end && *line_end == '\t') line_end = delimiters.Next();
    block.rows.emplace_back(RowText::Viewing({p, static_cast<size_t>(id_end - p)}),
                            RowText::Viewing({val, static_cast<size_t>(val_end - val)}));
    if (line_end == end) break;
    p = line_end + 1;
  }
}

// Any prototype and filler: one clone of the prototype per line, filled by `executer`.
void ReadRows(std::string_view text, const GTXT& gtxt, const ReadRowExecuter& executer,
              GTXTList& rows) {
  rows.reserve(CountLines(text));
  std::vector<std::string_view> fields_name;
  std::vector<std::string_view> cells;
  std::string_view rest = text;
  for (size_t line_no = 0;; ++line_no) {
    size_t lf = rest.find('\n');
    std::string_view line = rest.substr(0, lf);
    bool last = lf == std::string_view::npos;
    if (last && line.empty()) break;
    if (line_no == 0) {
      Split(line, '\t', fields_name);
    } else {
      Split(line, '\t', cells);
      std::shared_ptr<GTXT> row = gtxt.Clone();
      try {
        executer(*row, fields_name, cells);
      } catch (const TxtReadError& e) {
        throw LineError(line_no, e.what());
      }
      rows.push_back(std::move(row));
    }
    if (last) break;
    rest.remove_prefix(lf + 1);
  }
}

bool IsLocFiller(const GTXT& gtxt, const ReadRowExecuter& executer) {
  const RowFiller* filler = executer.target<RowFiller>();
  return filler && *filler == &TXTFactory::FillLocRow && typeid(gtxt) == typeid(TXTloc);
}

}  // namespace

void GTXTStorage::ReadTXT(std::span<const uint8_t> fileData, GTXTStorage& storage, const GTXT& gtxt,
                          const ReadRowExecuter& executer) {
  if (fileData.size() < 2) {
    throw TxtReadError("text table of " + std::to_string(fileData.size()) +
                       " bytes has no key bytes");
  }
  auto a = static_cast<int8_t>(fileData[0]);
  auto b = static_cast<int8_t>(fileData[1]);
  std::vector<uint8_t> payload(fileData.begin() + 2, fileData.end());
  ScrambleWords(payload, a, b);

  auto block = std::make_shared<RowBlock>();
  try {
    block->raw = utils::GCompressUtil::DecompressToBuffer(payload);
  } catch (const utils::CompressError& e) {
    throw TxtReadError(std::string("text table is not a valid gzip stream: ") + e.what());
  }
  payload = {};
  // Valid UTF-8 (the usual case) is read in place; otherwise a decoded copy replaces it.
  std::string_view text(reinterpret_cast<const char*>(block->raw.bytes.get()), block->raw.size);
  if (utils::ValidUtf8Prefix(text) != text.size()) {
    block->decoded = utils::DecodeUtf8(std::string(text));
    block->raw = {};
    text = block->decoded;
  }

  GTXTList rows;
  if (IsLocFiller(gtxt, executer)) {
    ReadLocRows(text, *block);
    rows.reserve(block->rows.size());
    for (TXTloc& row : block->rows) rows.emplace_back(block, &row);
  } else {
    ReadRows(text, gtxt, executer, rows);
  }
  storage.TxtComplete(rows);
}

void GTXTStorage::ReadTXT(const std::filesystem::path& path, GTXTStorage& storage, const GTXT& gtxt,
                          const ReadRowExecuter& executer) {
  std::vector<uint8_t> data;
  {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw TxtReadError("cannot open text table " + path.string());
    data.assign(std::istreambuf_iterator<char>(in), {});
    if (in.bad()) throw TxtReadError("cannot read text table " + path.string());
  }
  ReadTXT(std::span<const uint8_t>(data), storage, gtxt, executer);
}

void TXTFactory::FillLocRow(GTXT& row, std::span<const std::string_view> fieldsName,
                            std::span<const std::string_view> data) {
  auto* loc = dynamic_cast<TXTloc*>(&row);
  if (!loc) throw TxtReadError("the localisation row filler needs TXTloc rows");
  if (data.size() < 2) throw TxtReadError(kShortRow);
  loc->id = data[0];
  loc->val = data[1];
}

void TXTFactory::ResourcesLoad(std::string_view resourcePath, GTXTStorage& storage,
                               const TXTloc& gtxt) {
  // The bytes are released when the read returns, whichever way it ends.
  std::vector<uint8_t> resource = engine::Resources::Load(resourcePath);
  GTXTStorage::ReadTXT(std::span<const uint8_t>(resource), storage, gtxt, FillLocRow);
}

void TXTFactory::Load(const std::filesystem::path& path, GTXTStorage& storage, const TXTloc& gtxt) {
  GTXTStorage::ReadTXT(path, storage, gtxt, FillLocRow);
}

}  // namespace g::txt
