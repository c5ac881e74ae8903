// Helpers shared by the localisation tests: packing a text into a table file, recording stores.
#pragma once

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "localisation/gtxt.h"
#include "utils/gcompress_util.h"

namespace g::txt::testing {

using Bytes = std::vector<uint8_t>;

// A table file of `text` with the key bytes `a` and `b`.
inline Bytes PackTable(const std::string& text, uint8_t a = 0x12, uint8_t b = 0x9C) {
  Bytes payload = utils::GCompressUtil::Compress(Bytes(text.begin(), text.end()));
  ScrambleWords(payload, static_cast<int8_t>(a), static_cast<int8_t>(b));
  Bytes file(payload.size() + 2);
  file[0] = a;
  file[1] = b;
  std::copy(payload.begin(), payload.end(), file.begin() + 2);
  return file;
}

inline void WriteFile(const std::filesystem::path& path, const Bytes& bytes) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

// Keeps every completed list, to show what the reader handed over and how often.
class RecordingStorage : public GTXTStorage {
 public:
  void TxtComplete(const GTXTList& dataList) override { completions.push_back(dataList); }
  std::vector<GTXTList> completions;
};

// Sets an environment variable for the life of the object.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const std::string& value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    setenv(name, value.c_str(), 1);
  }
  ~ScopedEnv() {
    if (old_) {
      setenv(name_, old_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

}  // namespace g::txt::testing
