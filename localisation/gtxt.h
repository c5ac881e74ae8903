// Text tables: a small file of tab-separated rows in a lightly scrambled gzip stream.
//
// File layout: key byte A, key byte B, then a gzip stream whose first and last big-endian
// 32-bit words are stored XORed with A and B sign-extended to 32 bits. The stream holds UTF-8
// lines ending at LF (a CR before it stays in the line), cells split at TAB; line 0 names the
// fields, every later line is a row, except an empty last line.
#pragma once

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace g::txt {

// A table that cannot be read: too short, not gzip once unscrambled, missing, or a row the
// row filler refuses. The storage has received nothing when this is thrown.
class TxtReadError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A cell's text as a row holds it: a text of its own, or a view of text kept alive by whoever
// made the row (the reader's rows view the decoded table, which lives as long as they do).
// Reads like a std::string_view; assigning any text makes it the row's own. A copy always owns
// its text, so a row copied out of a table outlives the table; a move carries a view along.
class RowText {
 public:
  RowText() = default;
  RowText(std::string_view text) { Assign(text); }
  RowText(const std::string& text) { Assign(text); }
  RowText(const char* text) { Assign(text); }
  RowText(const RowText& other) { Assign(other.view()); }
  RowText(RowText&& other) noexcept
      : data_(other.data_), size_(other.size_), own_(std::move(other.own_)) {
    other.Clear();
  }
  RowText& operator=(const RowText& other) {
    if (this != &other) Assign(other.view());
    return *this;
  }
  RowText& operator=(RowText&& other) noexcept {
    if (this != &other) {
      data_ = other.data_, size_ = other.size_, own_ = std::move(other.own_);
      other.Clear();
    }
    return *this;
  }
  RowText& operator=(std::string_view text) {
    Assign(text);
    return *this;
  }
  RowText& operator=(const std::string& text) { return *this = std::string_view(text); }
  RowText& operator=(const char* text) { return *this = std::string_view(text); }

  // A view of `kept`, which must outlive this text and every move of it.
  static RowText Viewing(std::string_view kept) {
    RowText t;
    t.data_ = kept.data(), t.size_ = kept.size();
    return t;
  }

  std::string_view view() const { return {data_, size_}; }
  // Whether the text is this object's own rather than a view.
  bool owned() const { return own_ != nullptr; }
  operator std::string_view() const { return view(); }
  operator std::string() const { return std::string(view()); }
  const char* data() const { return data_; }
  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }

  friend bool operator==(const RowText& a, const RowText& b) { return a.view() == b.view(); }
  friend bool operator==(const RowText& a, std::string_view b) { return a.view() == b; }
  friend bool operator==(const RowText& a, const std::string& b) { return a.view() == b; }
  friend bool operator==(const RowText& a, const char* b) { return a.view() == b; }
  friend std::string operator+(std::string a, const RowText& b) { return a.append(b.view()); }
  friend std::ostream& operator<<(std::ostream& out, const RowText& t) { return out << t.view(); }

 private:
  void Assign(std::string_view text) {
    if (text.empty()) {
      Clear();
      return;
    }
    // Into a fresh block first: `text` may be this object's own text.
    auto block = std::make_unique_for_overwrite<char[]>(text.size());
    std::memcpy(block.get(), text.data(), text.size());
    own_ = std::move(block);
    data_ = own_.get(), size_ = text.size();
  }
  void Clear() {
    own_.reset();
    data_ = "", size_ = 0;
  }

  const char* data_ = "";
  size_t size_ = 0;
  std::unique_ptr<char[]> own_;
};

// Base of row records. Clone gives a copy of the same dynamic type, which is how the reader
// makes one row per line from a prototype.
class GTXT {
 public:
  GTXT() = default;
  virtual ~GTXT() = default;
  virtual std::shared_ptr<GTXT> Clone() const { return std::make_shared<GTXT>(*this); }
};

using GTXTList = std::vector<std::shared_ptr<GTXT>>;

// Fills one freshly copied row from the cells of its line. The views live only for the call.
using ReadRowExecuter = std::function<void(GTXT& row, std::span<const std::string_view> fieldsName,
                                           std::span<const std::string_view> data)>;

// Receives the rows of one table.
class GTXTStorage {
 public:
  virtual ~GTXTStorage() = default;
  // All rows of one table, in file order, duplicates included.
  virtual void TxtComplete(const GTXTList& dataList) = 0;

  // Unscrambles, decompresses and splits a whole table file, fills one copy of `gtxt` per row
  // with `executer` and hands all rows to `storage` at once. Throws TxtReadError
  // before `storage` hears anything. With TXTFactory::FillLocRow and a TXTloc prototype the
  // rows come out the same, but are built in one block whose ids and texts view the table.
  static void ReadTXT(std::span<const uint8_t> fileData, GTXTStorage& storage, const GTXT& gtxt,
                      const ReadRowExecuter& executer);
  // The same for the file at `path`.
  static void ReadTXT(const std::filesystem::path& path, GTXTStorage& storage, const GTXT& gtxt,
                      const ReadRowExecuter& executer);

 protected:
  GTXTStorage() = default;
};

// Applies the table scramble: XORs the first and last big-endian words of `payload` with the
// key bytes sign-extended. Its own inverse. Throws TxtReadError for fewer than 4 bytes.
void ScrambleWords(std::span<uint8_t> payload, int8_t a, int8_t b);

// The loaders of localisation tables.
class TXTFactory {
 public:
  // A localisation row: cell 0 is the id, cell 1 the text with its escapes still in it.
  class TXTloc : public GTXT {
   public:
    TXTloc() = default;
    TXTloc(RowText id_text, RowText val_text) : id(std::move(id_text)), val(std::move(val_text)) {}
    std::shared_ptr<GTXT> Clone() const override { return std::make_shared<TXTloc>(*this); }

    RowText id;
    RowText val;
  };

  // Reads the application resource `resourcePath` (engine::Resources) into `storage` with rows
  // copied from `gtxt`. Throws engine::ResourceError when it is missing.
  static void ResourcesLoad(std::string_view resourcePath, GTXTStorage& storage,
                            const TXTloc& gtxt);
  // Reads the table file at `path` the same way.
  static void Load(const std::filesystem::path& path, GTXTStorage& storage, const TXTloc& gtxt);

  // The localisation row filler: id from cell 0, text from cell 1, further cells ignored.
  // Throws TxtReadError for a row that is not a TXTloc or a line with fewer than two cells.
  static void FillLocRow(GTXT& row, std::span<const std::string_view> fieldsName,
                         std::span<const std::string_view> data);

 protected:
  TXTFactory() = default;
};

using TXTloc = TXTFactory::TXTloc;

}  // namespace g::txt
