// mktxt: packs a UTF-8 TSV file (header "id<TAB>val") into a scrambled gzip text table.
//
//   mktxt [--same-ids-as REFERENCE.tsv] [--arguments ARGUMENTS] INPUT.tsv OUTPUT
//
// The two key bytes come from the output's file name, so a rebuild gives the same bytes. The
// input is checked the way the game's reader will take it, so a table the game would refuse
// fails the build instead: LF line ends only, two cells per row, non-empty unique ids, no NUL
// byte. Every text must also show: the game formats each text it looks up with the arguments
// of its lookup, and a stray brace or a placeholder beyond them fails the lookup. ARGUMENTS
// declares the ids looked up with arguments (see ReadArguments); every other id is looked up
// with none.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "localisation/composite_format.h"
#include "utils/gcompress_util.h"
#include "utils/utf8.h"

namespace {

namespace fs = std::filesystem;

struct Row {
  size_t line;
  std::string id, text;
};

struct Table {
  std::vector<std::string> ids;  // in file order
  std::vector<Row> rows;
};

// The arguments of each id that is looked up with some: stand-ins of their kinds.
using Arguments = std::map<std::string, std::vector<g::txt::FormatArg>, std::less<>>;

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
    table.rows.push_back({line_no, std::string(id), std::string(line.substr(tab + 1))});
  }
  if (text.empty()) throw fail(1, "empty file: the header id<TAB>val is missing");
  return table;
}

// The arguments file: one id a line, a TAB, then the kind of each argument in order ("text",
// "int" or "float"), separated by spaces. Blank lines and lines starting with # are comments.
Arguments ReadArguments(const std::string& text, const std::string& name) {
  Arguments arguments;
  std::istringstream in(text);
  std::string line;
  for (size_t line_no = 1; std::getline(in, line); ++line_no) {
    auto fail = [&](const std::string& why) {
      return InputError(name + ":" + std::to_string(line_no) + ": " + why);
    };
    if (line.empty() || line[0] == '#') continue;
    size_t tab = line.find('\t');
    if (tab == std::string::npos || tab == 0) throw fail("a line is id<TAB>kinds of its arguments");
    std::string id = line.substr(0, tab);
    std::vector<g::txt::FormatArg> args;
    std::istringstream kinds(line.substr(tab + 1));
    for (std::string kind; kinds >> kind;) {
      if (kind == "text") {
        args.emplace_back("text");
      } else if (kind == "int") {
        args.emplace_back(12345);
      } else if (kind == "float") {
        args.emplace_back(12.5);
      } else {
        throw fail("unknown kind \"" + kind + "\" (text, int or float)");
      }
    }
    if (args.empty()) throw fail("id " + id + " has no argument kinds");
    if (!arguments.emplace(id, std::move(args)).second) throw fail("id " + id + " twice");
  }
  return arguments;
}

// Every text as the game shows it: its escapes turned, then formatted with the arguments of
// its lookup. Collects every failing row, so that one build names them all.
void CheckTexts(const Table& table, const Arguments& arguments, const std::string& name) {
  static const std::vector<g::txt::FormatArg> kNone;
  std::string problems;
  for (const Row& row : table.rows) {
    std::string id = row.id;
    for (size_t at; (at = id.find('\0')) != std::string::npos;) id.replace(at, 1, "\\0");
    std::string where = name + ":" + std::to_string(row.line) + ": id " + id + ": ";
    if (row.id.find('\0') != std::string::npos || row.text.find('\0') != std::string::npos) {
      problems += "\n  " + where + "NUL byte in the row";
      continue;
    }
    auto it = arguments.find(row.id);
    const auto& args = it == arguments.end() ? kNone : it->second;
    try {
      g::txt::CompositeFormat(g::txt::TurnLineBreaks(row.text), args);
    } catch (const g::txt::FormatError& e) {
      problems += "\n  " + where + e.what() + " (looked up with " + std::to_string(args.size()) +
                  " argument(s))";
    }
  }
  if (!problems.empty()) throw InputError(name + ": texts the game cannot show:" + problems);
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
  std::cerr << "usage: mktxt [--same-ids-as REFERENCE.tsv] [--arguments ARGUMENTS] INPUT.tsv "
               "OUTPUT\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string reference, arguments_file;
  while (args.size() >= 2 && (args[0] == "--same-ids-as" || args[0] == "--arguments")) {
    (args[0] == "--same-ids-as" ? reference : arguments_file) = args[1];
    args.erase(args.begin(), args.begin() + 2);
  }
  if (args.size() != 2) return Usage();
  try {
    std::string text = ReadFile(args[0]);
    Table table = Check(text, args[0]);
    if (!reference.empty())
      CheckSameIds(table, Check(ReadFile(reference), reference), args[0], reference);
    Arguments arguments;
    if (!arguments_file.empty())
      arguments = ReadArguments(ReadFile(arguments_file), arguments_file);
    CheckTexts(table, arguments, args[0]);
    fs::path output = args[1];
    WriteAtomically(output, Pack(text, output.filename().string()));
  } catch (const std::exception& e) {
    std::cerr << "mktxt: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
