// The promotion folder's files and the requests that fill them: names taken from addresses,
// local file addresses, whole-file reads and writes, and what counts as a failed request.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace engine {
class WebRequest;
}

namespace promo {

// The text after the last "/" of an address (a query belongs to it); the whole text when it has
// no "/".
std::string FileNameOf(std::string_view address);

// Whether a name that came from outside (a server's list) can be a file of the promotion folder
// as it stands: one plain name that cannot climb out of the folder or name the folder itself.
bool IsPlainFileName(std::string_view name);

// The "file:///" address of a local path, with every byte but letters, digits, "-._~" and "/"
// percent-escaped, so a space, "?" or "#" in a folder or file name still reads that file.
std::string FileAddress(std::string_view path);

// The text with every byte but letters, digits and "-._~" percent-escaped, so it stays one part
// of the address it is put into.
std::string EscapeAddressPart(std::string_view text);

// Whether a web address (as opposed to a local file) reaches the network: http or https.
bool IsWebAddress(std::string_view address);

// The whole file as text; nullopt when it cannot be read (a folder, a missing file) or holds
// more than `max_bytes`.
std::optional<std::string> ReadWholeFile(const std::filesystem::path& path,
                                         uintmax_t max_bytes = UINTMAX_MAX);

// Replaces the file whole: the bytes go to a temporary file beside it that then takes its name,
// so a failed write leaves the old file as it was. Returns the reason of a failure, or "".
std::string WriteWholeFile(const std::filesystem::path& path, std::span<const uint8_t> bytes);

// Removes the temporary files that writes of processes no longer running left in `folder`
// (a kill between the write and the rename); returns how many went. Called at start-up, before
// this process writes there.
int RemoveStaleParts(const std::filesystem::path& folder);

// The failure of a finished request: the client's error text, or "HTTP <status>" for an HTTP
// reply whose status is no success (the body is then the server's error page, not the file
// asked for). "" for a success.
std::string RequestFailure(const engine::WebRequest& request);

}  // namespace promo
