// mktxt: packs a UTF-8 TSV file (header "id<TAB>val") into a scrambled gzip text table.
//
//   mktxt [--same-ids-as REFERENCE.tsv] INPUT.tsv OUTPUT
//
// The two key bytes come from the output's file name, so a rebuild gives the same bytes. The
// input is checked the way the game's reader will take it, so a table the game would refuse
// fails the build instead: LF line ends only, two cells per row, non-empty unique ids.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "utils/gcompress_util.h"
#include "utils/utf8.h"

namespace {

namespace fs = std::filesystem;

struct Table {
  std::vector<std::string> ids;  // in file order
};

class InputError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw InputError("cannot open " + path.string());
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Checks the text and returns its ids; throws InputError naming the file and line.
Table Check(const std::string& text, const std::string& name) {
  auto fail = [&](size_t line, const std::string& why) {
    return InputError(name + ":" + std::to_string(line) + ": " + why);
  };
  if (g::utils::DecodeUtf8(text) != text) throw fail(1, "the file is not valid UTF-8");
  Table table;
  std::set<std::string, std::less<>> seen;
  size_t start = 0;
  for (size_t line_no = 1; start < text.size(); ++line_no) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string_view line(text.data() + start, end - start);
    start = end + 1;
    if (!line.empty() && line.back() == '\r')
      throw fail(line_no, "CR LF line end: save the file with LF line ends");
    size_t tab = line.find('\t');
    if (line_no == 1) {
      if (line != "id\tval") throw fail(line_no, "the header must be id<TAB>val");
      continue;
    }
    if (tab == std::string_view::npos) throw fail(line_no, "no TAB: a row is id<TAB>text");
    if (line.find('\t', tab + 1) != std::string_view::npos)
      throw fail(line_no, "more than one TAB: a row is id<TAB>text");
    std::string_view id = line.substr(0, tab);
    if (id.empty()) throw fail(line_no, "empty id");
    if (!seen.insert(std::string(id)).second)
      throw fail(line_no, "duplicate id " + std::string(id));
    table.ids.emplace_back(id);
  }
  if (text.empty()) throw fail(1, "empty file: the header id<TAB>val is missing");
  return table;
}

void CheckSameIds(const Table& table, const Table& reference, const std::string& name,
                  const std::string& reference_name) {
  std::set<std::string> ids(table.ids.begin(), table.ids.end());
  std::set<std::string> ref(reference.ids.begin(), reference.ids.end());
  std::string problems;
  for (const auto& id : ref)
    if (!ids.contains(id)) problems += "\n  missing " + id;
  for (const auto& id : ids)
    if (!ref.contains(id)) problems += "\n  not in " + reference_name + ": " + id;
  if (!problems.empty()) throw InputError(name + ": ids differ from " + reference_name + problems);
}

// FNV-1a of the file name: stable across machines and builds.
uint32_t NameHash(std::string_view name) {
  uint32_t h = 2166136261u;
  for (unsigned char c : name) h = (h ^ c) * 16777619u;
  return h;
}

void XorWord(std::vector<uint8_t>& bytes, size_t at, uint8_t key) {
  // The key byte sign-extended to 32 bits, most significant byte first.
  uint8_t fill = key >= 0x80 ? 0xFF : 0x00;
  bytes[at] ^= fill;
  bytes[at + 1] ^= fill;
  bytes[at + 2] ^= fill;
  bytes[at + 3] ^= key;
}

std::vector<uint8_t> Pack(const std::string& text, std::string_view key_name) {
  std::vector<uint8_t> raw(text.begin(), text.end());
  std::vector<uint8_t> gz = g::utils::GCompressUtil::Compress(raw);
  uint32_t h = NameHash(key_name);
  uint8_t a = static_cast<uint8_t>(h), b = static_cast<uint8_t>(h >> 8);
  std::vector<uint8_t> out = {a, b};
  out.insert(out.end(), gz.begin(), gz.end());
  XorWord(out, 2, a);
  XorWord(out, out.size() - 4, b);
  return out;
}

void WriteAtomically(const fs::path& path, const std::vector<uint8_t>& bytes) {
  if (path.has_parent_path()) fs::create_directories(path.parent_path());
  fs::path tmp = path;
  tmp += ".tmp";
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + tmp.string());
  }
  fs::rename(tmp, path);
}

int Usage() {
  std::cerr << "usage: mktxt [--same-ids-as REFERENCE.tsv] INPUT.tsv OUTPUT\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string reference;
  if (args.size() >= 2 && args[0] == "--same-ids-as") {
    reference = args[1];
    args.erase(args.begin(), args.begin() + 2);
  }
  if (args.size() != 2) return Usage();
  try {
    std::string text = ReadFile(args[0]);
    Table table = Check(text, args[0]);
    if (!reference.empty())
      CheckSameIds(table, Check(ReadFile(reference), reference), args[0], reference);
    fs::path output = args[1];
    WriteAtomically(output, Pack(text, output.filename().string()));
  } catch (const std::exception& e) {
    std::cerr << "mktxt: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
