/*
 * Stateless helpers for the promotion files. A write goes to a sibling file marked with the
 * process id, which is then renamed; the start-up sweep looks for the same mark and uses the id to
 * tell leftovers from writes in progress, so both must agree on that name's form. Both address
 * builders share one percent-escaper.
 */
#include "promo/promo_files.h"

#include <signal.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <fstream>
#include <system_error>

#include "engine/net/web_request.h"

namespace promo {

std::string FileNameOf(std::string_view address) {
  const size_t slash = address.rfind('/');
  // "a/list.txt?v=2" gives "list.txt?v=2", and a text that ends in "/" gives an empty name.
  return std::string(slash == std::string_view::npos ? address : address.substr(slash + 1));
}

bool IsPlainFileName(std::string_view name) {
  // Longer names than the file systems take would only fail later, at the write.
  constexpr size_t kMaxNameBytes = 255;
  if (name.empty() || name == "." || name == ".." || name.size() > kMaxNameBytes) return false;
  for (char c : name) {
    // Where char is signed, a UTF-8 byte such as 0xC3 would be negative, compare below 0x20 and be
    // refused as a control character.
    const auto byte = static_cast<unsigned char>(c);
    if (c == '/' || c == '\\' || byte < 0x20 || byte == 0x7f) return false;
  }
  return true;
}

namespace {

constexpr std::string_view kPartMark = ".part-";

// Spelled out because std::isalnum follows the C locale and might let bytes above 0x7f through
// unescaped.
bool IsAsciiAlnum(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

std::string Escape(std::string_view text, bool keep_slash) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string escaped;
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    const bool keep = IsAsciiAlnum(byte) || c == '-' || c == '.' || c == '_' || c == '~' ||
                      (keep_slash && c == '/');
    if (keep) {
      escaped += c;
    } else {
      escaped += '%';
      // High half first, then the low half: a space, 0x20, becomes "%20".
      escaped += kHex[byte >> 4];
      escaped += kHex[byte & 0x0f];
    }
  }
  return escaped;
}

}  // namespace

std::string FileAddress(std::string_view path) { return "file:///" + Escape(path, true); }

std::string EscapeAddressPart(std::string_view text) { return Escape(text, false); }

bool IsWebAddress(std::string_view address) {
  auto starts = [&](std::string_view scheme) {
    if (address.size() < scheme.size()) return false;
    for (size_t i = 0; i < scheme.size(); ++i)
      if (std::tolower(static_cast<unsigned char>(address[i])) != scheme[i]) return false;
    return true;
  };
  return starts("http://") || starts("https://");
}

std::optional<std::string> ReadWholeFile(const std::filesystem::path& path, uintmax_t max_bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::string text;
  char buffer[4096];
  // The last read usually comes up short and fails, yet gcount still tells how many bytes arrived;
  // without the second test they would be lost. A file of 5000 bytes comes as 4096 and then 904.
  while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
    // Tested before the append, so the text never outgrows the limit; a file of exactly max_bytes
    // is still accepted.
    if (text.size() + static_cast<uintmax_t>(in.gcount()) > max_bytes) return std::nullopt;
    text.append(buffer, static_cast<size_t>(in.gcount()));
  }
  if (in.bad()) return std::nullopt;
  return text;
}

std::string WriteWholeFile(const std::filesystem::path& path, std::span<const uint8_t> bytes) {
  std::filesystem::path temp = path;
  // Process 1234 writes "list.txt" as "list.txt.part-1234". Staying in the same folder keeps both
  // names on one file system, which the rename needs.
  temp += std::string(kPartMark) + std::to_string(getpid());
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    if (out)
      out.write(reinterpret_cast<const char*>(bytes.data()),
                static_cast<std::streamsize>(bytes.size()));
    // Buffered bytes may meet a full disk only now; the flush brings that error out before the old
    // file is replaced.
    if (out) out.flush();
    if (!out) {
      std::error_code ignored;
      std::filesystem::remove(temp, ignored);
      return "cannot write " + temp.string();
    }
  }
  std::error_code ec;
  std::filesystem::rename(temp, path, ec);
  if (ec) {
    std::error_code ignored;
    std::filesystem::remove(temp, ignored);
    return "cannot replace " + path.string() + ": " + ec.message();
  }
  return "";
}

int RemoveStaleParts(const std::filesystem::path& folder) {
  int removed = 0;
  std::error_code ec;
  // A folder that cannot be opened yields no entries, so the result is 0.
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    std::error_code type_ec;
    if (!entry.is_regular_file(type_ec)) continue;
    const std::string name = entry.path().filename().string();
    const size_t mark = name.rfind(kPartMark);
    if (mark == std::string::npos || mark == 0) continue;
    const std::string digits = name.substr(mark + kPartMark.size());
    // Nine digits at most keep the number within a 32-bit process id: 999999999 is below
    // 2147483647.
    if (digits.empty() || digits.size() > 9 ||
        digits.find_first_not_of("0123456789") != std::string::npos)
      continue;
    const pid_t pid = static_cast<pid_t>(std::stol(digits));
    // A part of another process that still runs (a second copy of the game) is its write in
    // progress; this process has written nothing yet.
    if (pid != getpid() && pid > 0 && (kill(pid, 0) == 0 || errno == EPERM)) continue;
    std::error_code remove_ec;
    if (std::filesystem::remove(entry.path(), remove_ec)) ++removed;
  }
  return removed;
}

std::string RequestFailure(const engine::WebRequest& request) {
  if (!request.error().empty()) return request.error();
  const long status = request.status_code();
  // Local files answer with no status.
  if (status != 0 && (status < 200 || status > 299)) return "HTTP " + std::to_string(status);
  return "";
}

}  // namespace promo
