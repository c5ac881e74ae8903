#include "localisation/gtxt.h"

#include <algorithm>
#include <fstream>
#include <iterator>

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

  std::vector<uint8_t> raw;
  try {
    raw = utils::GCompressUtil::DecompressBytes(payload);
  } catch (const utils::CompressError& e) {
    throw TxtReadError(std::string("text table is not a valid gzip stream: ") + e.what());
  }
  payload = {};
  // Valid UTF-8 (the usual case) is read in place; otherwise a decoded copy replaces it.
  std::string_view text(reinterpret_cast<const char*>(raw.data()), raw.size());
  std::string decoded;
  if (utils::ValidUtf8Prefix(text) != text.size()) {
    decoded = utils::DecodeUtf8(std::string(text));
    text = decoded;
  }

  GTXTList rows;
  rows.reserve(static_cast<size_t>(std::count(text.begin(), text.end(), '\n')));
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
        throw TxtReadError("text table line " + std::to_string(line_no + 1) + ": " + e.what());
      }
      rows.push_back(std::move(row));
    }
    if (last) break;
    rest.remove_prefix(lf + 1);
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
  if (data.size() < 2) throw TxtReadError("a row needs an id, a TAB and a text");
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
