/*
 * Checks the reader of packed localisation tables, from the scrambled bytes to the finished rows.
 * A table file is two key bytes followed by a gzip payload whose first and last four bytes are
 * XORed with the keys. The tests pack a text into such a file, read it into a RecordingStorage and
 * compare the lists it was handed. A read that succeeds completes the storage once, even with no
 * rows; one that fails throws and completes nothing. The direct and the cloning way of building
 * rows are held against each other, and the loaders for files and resources come last.
 */
#include <gtest/gtest.h>

#include "engine/core/resources.h"
#include "engine/testing/host.h"
#include "localisation/gtxt.h"
#include "table_fixture.h"

namespace g::txt {
namespace {

using testing::Bytes;
using testing::PackTable;
using testing::RecordingStorage;

// Owns copies of both cells, so it can be compared after the table's text is gone.
struct Row {
  std::string id, val;
  bool operator==(const Row&) const = default;
};

std::vector<Row> Rows(const GTXTList& list) {
  std::vector<Row> rows;
  for (const auto& r : list) {
    // A row of another type fails the test but does not stop it; the row is left out of the
    // result.
    auto* loc = dynamic_cast<TXTloc*>(r.get());
    EXPECT_NE(loc, nullptr);
    if (loc) rows.push_back({loc->id, loc->val});
  }
  return rows;
}

void ReadLoc(const Bytes& file, RecordingStorage& storage) {
  GTXTStorage::ReadTXT(std::span<const uint8_t>(file), storage, TXTloc(), TXTFactory::FillLocRow);
}

TEST(TableScrambleTest, KeyBytesBelowAndAboveHalfAtBothEnds) {
  const std::string text = "id\tval\nk\tv\n";
  Bytes gz = utils::GCompressUtil::Compress(Bytes(text.begin(), text.end()));
  // The last word is the payload's final four bytes, which in gzip hold the length of the unpacked
  // text.
  const size_t last = gz.size() - 4;
  for (uint8_t a : {0x00, 0x01, 0x7F, 0x80, 0xA5, 0xFF}) {
    for (uint8_t b : {0x00, 0x3C, 0x7F, 0x80, 0xFF}) {
      SCOPED_TRACE(::testing::Message() << "A=" << int{a} << " B=" << int{b});
      Bytes file = PackTable(text, a, b);
      ASSERT_EQ(file.size(), gz.size() + 2);
      EXPECT_EQ(file[0], a);
      EXPECT_EQ(file[1], b);
      const uint8_t* stored = file.data() + 2;
      // A key byte is widened as a signed number to a big-endian word: 0x3C becomes 00 00 00 3C
      // and 0xA5 becomes FF FF FF A5. So the first three bytes of a word change only for keys from
      // 0x80 up, and the fourth takes the key itself.
      uint8_t fill_a = a >= 0x80 ? 0xFF : 0x00, fill_b = b >= 0x80 ? 0xFF : 0x00;
      for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(stored[i], gz[i] ^ fill_a) << "first word byte " << i;
        EXPECT_EQ(stored[last + i], gz[last + i] ^ fill_b) << "last word byte " << i;
      }
      EXPECT_EQ(stored[3], gz[3] ^ a);
      EXPECT_EQ(stored[last + 3], gz[last + 3] ^ b);
      // Everything between the two words is stored as it was.
      for (size_t i = 4; i < last; ++i) ASSERT_EQ(stored[i], gz[i]);

      RecordingStorage storage;
      ReadLoc(file, storage);
      ASSERT_EQ(storage.completions.size(), 1u);
      EXPECT_EQ(Rows(storage.completions[0]), (std::vector<Row>{{"k", "v"}}));
    }
  }
}

TEST(TableScrambleTest, WordsOverlapInAShortPayload) {
  // Five bytes: the two words share bytes 1 to 3; both are read before either is written.
  Bytes payload = {1, 2, 3, 4, 5};
  // The first word gives 01 02 03 14, the last one, 02 03 04 05 XOR FF FF FF 80, gives FD FC FB 85
  // and is written over it. Had it been read after the first write, the fourth byte would be EB,
  // not FB.
  ScrambleWords(payload, 0x10, static_cast<int8_t>(0x80));
  EXPECT_EQ(payload, (Bytes{1, 0xFD, 0xFC, 0xFB, 0x85}));
  // Three bytes cannot hold even one word.
  EXPECT_THROW(ScrambleWords(std::span<uint8_t>(payload.data(), 3), 1, 1), TxtReadError);
}

TEST(TableReaderTest, LineAndCellRules) {
  struct Case {
    const char* name;
    std::string text;
    std::vector<Row> rows;
  } cases[] = {
      {"final LF gives no empty row", "id\tval\na\tA\n", {{"a", "A"}}},
      {"last line without LF is a row", "id\tval\na\tA\nb\tB", {{"a", "A"}, {"b", "B"}}},
      {"CR LF keeps the CR in the last cell",
       "id\tval\r\na\tA\r\nb\tB\r\n",
       {{"a", "A\r"}, {"b", "B\r"}}},
      {"empty text cell", "id\tval\na\t\n", {{"a", ""}}},
      {"empty id cell", "id\tval\n\tX\n", {{"", "X"}}},
      {"third cell ignored", "id\tval\na\tA\tmore\n", {{"a", "A"}}},
      {"header only", "id\tval\n", {}},
      {"header without LF", "id\tval", {}},
      {"empty text", "", {}},
      {"header names play no part", "name\tother\tthird\na\tA\n", {{"a", "A"}}},
      {"duplicates kept in order",
       "id\tval\nb\t1\na\t2\nb\t3\n",
       {{"b", "1"}, {"a", "2"}, {"b", "3"}}},
      {"bad UTF-8 becomes U+FFFD",
       "id\tval\nx\tA\xFF"
       "B\n",
       {{"x",
         "A\xEF\xBF\xBD"
         "B"}}},
      {"UTF-8 text kept",
       "id\tval\nzh\t\xE5\x8A\xA0\xE8\xBD\xBD\n",
       {{"zh", "\xE5\x8A\xA0\xE8\xBD\xBD"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingStorage storage;
    ReadLoc(PackTable(c.text), storage);
    // A table without rows still completes, with an empty list.
    ASSERT_EQ(storage.completions.size(), 1u);
    EXPECT_EQ(Rows(storage.completions[0]), c.rows);
  }
}

// What the reader gives, or the error it stops with.
struct Outcome {
  std::vector<Row> rows;
  // Empty when the read succeeded.
  std::string error;
  bool operator==(const Outcome&) const = default;
};

// Turns a thrown error into a value, so that two reads can be compared whole, message included.
// Only TxtReadError is caught; another exception fails the test.
template <class Filler>
Outcome ReadWith(const Bytes& file, const GTXT& prototype, Filler filler) {
  RecordingStorage storage;
  try {
    GTXTStorage::ReadTXT(std::span<const uint8_t>(file), storage, prototype, filler);
  } catch (const TxtReadError& e) {
    EXPECT_TRUE(storage.completions.empty());
    return {{}, e.what()};
  }
  EXPECT_EQ(storage.completions.size(), 1u);
  // The check above does not stop the test, so the first list is taken only if there is one.
  return {storage.completions.empty() ? std::vector<Row>{} : Rows(storage.completions[0]), {}};
}

Bytes Join(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// A table file whose payload is `gzip` as it is, joined members and all.
Bytes FileOf(Bytes gzip) {
  // The keys must be the same two bytes that go in front below. 0x9C is passed as signed, so its
  // word is widened with FF as the reader does.
  ScrambleWords(gzip, 0x12, static_cast<int8_t>(0x9C));
  return Join({0x12, 0x9C}, gzip);
}

Bytes Gzip(const std::string& text) {
  return utils::GCompressUtil::Compress(Bytes(text.begin(), text.end()));
}

// The localisation rows of a TXTloc prototype are built straight from the text; any other
// filler clones the prototype row by row. Both give the same rows and the same errors.
TEST(TableReaderTest, DirectRowsMatchClonedRows) {
  std::vector<std::pair<std::string, Bytes>> files;
  // Every text of the line and cell rules, and rows long enough that TABs and LFs fall in
  // every place of a 16-byte block.
  for (const char* text :
       {"", "id\tval", "id\tval\n", "id\tval\na\tA\n", "id\tval\na\tA", "id\tval\r\na\tA\r\n",
        "id\tval\na\t\n", "id\tval\n\tX\n", "id\tval\na\tA\tmore\n", "id\tval\na\tA\tmore",
        "h\na\t\tb\n", "id\tval\nnotab\n", "id\tval\n\na\tA\n", "id\tval\na\tA\n\n",
        "id\tval\na\tA\n\r\n", "id\tval\nlast"})
    files.emplace_back(text, PackTable(text));
  std::string long_rows = "id\tval\n";
  // The lengths of ids and texts run through 19 and 23 values, so the separators keep shifting
  // against each other. Every third row has no third cell, and each text ends in a character of
  // three bytes.
  for (int i = 0; i < 40; ++i)
    long_rows += std::string(static_cast<size_t>(i % 19), 'k') + std::to_string(i) + "\t" +
                 std::string(static_cast<size_t>(i % 23), 'v') + "\xE8\xB4\xA7" +
                 (i % 3 ? "\tthird" : "") + "\n";
  files.emplace_back("long rows", PackTable(long_rows));
  // Bad UTF-8 at offsets on both sides of 16-byte boundaries, in ids and in texts.
  for (size_t at = 7; at < 60; at += 3) {
    // Offset 7 is the first byte after the header line. Odd offsets get a byte that is never valid
    // in UTF-8, even ones the first two bytes of a three-byte character.
    std::string text = long_rows;
    text.insert(at, at % 2 ? "\xFF" : "\xE8\xB4");
    files.emplace_back("bad UTF-8 at " + std::to_string(at), PackTable(text));
  }
  // Members written one after the other: the last trailer gives the last member's length only.
  files.emplace_back("joined members",
                     FileOf(Join(Gzip(long_rows.substr(0, 100)), Gzip(long_rows.substr(100)))));
  // Here the last trailer says 0 although the whole text came before it, so that length alone must
  // not decide how much is read.
  files.emplace_back("empty last member", FileOf(Join(Gzip(long_rows), Gzip(""))));
  // A length field that lies makes the stream invalid, whichever way it lies.
  for (uint8_t lie : {0x01, 0x80}) {
    Bytes gz = Gzip(long_rows);
    // This is the lowest byte of the little-endian length: the flips move it by 1 and by 128.
    gz[gz.size() - 4] ^= lie;
    files.emplace_back("trailer length that lies", FileOf(gz));
  }
  Bytes huge = Gzip(long_rows);
  // The highest byte of the length: 0xFF claims at least 4,278,190,080 bytes for a text of little
  // more than a kilobyte.
  huge[huge.size() - 1] = 0xFF;
  files.emplace_back("trailer length of 4 GB", FileOf(huge));

  // Does the same work as FillLocRow, but as a filler of another type it sends the reader the
  // cloning way.
  auto cloning = [](GTXT& row, std::span<const std::string_view> fields,
                    std::span<const std::string_view> data) {
    TXTFactory::FillLocRow(row, fields, data);
  };
  for (const auto& [name, file] : files) {
    SCOPED_TRACE(name);
    Outcome direct = ReadWith(file, TXTloc(), TXTFactory::FillLocRow);
    // The prototype carries old cells on purpose: a clone whose cells were not both overwritten
    // would differ from the direct row.
    Outcome cloned = ReadWith(file, TXTloc("old id", "old text"), cloning);
    EXPECT_EQ(direct, cloned);
  }
  // Equal outcomes could both be wrong, so two results are also checked against known rows. Index
  // 3 is the plain one-row text, so new texts belong behind it in the list.
  EXPECT_EQ(ReadWith(files[3].second, TXTloc(), TXTFactory::FillLocRow).rows,
            (std::vector<Row>{{"a", "A"}}));
  // The border between the members falls inside a row's line end. The texts must be joined as they
  // are, with no break added or lost.
  EXPECT_EQ(ReadWith(FileOf(Join(Gzip("id\tval\na\tA"), Gzip("\nb\tB\n"))), TXTloc(),
                     TXTFactory::FillLocRow)
                .rows,
            (std::vector<Row>{{"a", "A"}, {"b", "B"}}));
}

// The rows view the table's text: they stay whole for as long as any of them is held, and a
// copy of a row owns its text.
TEST(TableReaderTest, RowsOutliveTheReadAndCopiesOwnTheirText) {
  // Both are declared outside the block, so they outlive the storage and its list.
  TXTloc copy;
  std::shared_ptr<GTXT> kept;
  {
    RecordingStorage storage;
    ReadLoc(PackTable("id\tval\nfirst\tone\nsecond\ttwo\n"), storage);
    // Only the second row is kept; it alone must hold on to the text it views.
    kept = storage.completions.at(0).at(1);
    copy = *dynamic_cast<TXTloc*>(storage.completions[0][0].get());
  }
  auto* loc = dynamic_cast<TXTloc*>(kept.get());
  ASSERT_NE(loc, nullptr);
  EXPECT_EQ(Row(loc->id, loc->val), (Row{"second", "two"}));
  // Drops the last row that holds the table's text, so the copy has only its own to show.
  kept.reset();
  EXPECT_EQ(Row(copy.id, copy.val), (Row{"first", "one"}));
  // The source lies inside the string being replaced: "one" from its second character is "ne".
  copy.val = copy.val.view().substr(1);  // assigning from its own text
  EXPECT_EQ(copy.val, "ne");
}

TEST(TableReaderTest, EveryRowGetsTheHeaderCells) {
  struct Recorded {
    std::vector<std::string> fields;
  };
  std::vector<Recorded> seen;
  RecordingStorage storage;
  Bytes file = PackTable("key\ttext\textra\na\tA\nb\tB\n");
  GTXTStorage::ReadTXT(std::span<const uint8_t>(file), storage, TXTloc(),
                       [&](GTXT& row, std::span<const std::string_view> fields,
                           std::span<const std::string_view> data) {
                         // The cells arrive as views, so they are copied into strings before the
                         // call ends.
                         seen.push_back({std::vector<std::string>(fields.begin(), fields.end())});
                         TXTFactory::FillLocRow(row, fields, data);
                       });
  // The filler runs for the two data rows and not for the header line.
  ASSERT_EQ(seen.size(), 2u);
  for (const auto& r : seen)
    EXPECT_EQ(r.fields, (std::vector<std::string>{"key", "text", "extra"}));
}

TEST(TableReaderTest, FailuresReachTheCallerAndCompleteNothing) {
  Bytes good = PackTable("id\tval\na\tA\n", 0x22, 0xF0);
  Bytes wrong_key = good;
  // The second key covers the last payload byte, the top byte of the length. With one bit of the
  // key flipped, the 11 bytes of text are claimed to be 16,777,227.
  wrong_key[1] ^= 0x01;  // the length word no longer matches
  Bytes corrupt = good;
  // The middle of the file lies in the compressed data, away from the key bytes and the trailer.
  corrupt[good.size() / 2] ^= 0x55;
  struct Case {
    const char* name;
    Bytes file;
  } cases[] = {
      {"no bytes", {}},
      {"one key byte", {0x01}},
      {"payload shorter than 4", {0x01, 0x02, 0x1f, 0x8b, 0x08}},
      {"payload not gzip", {0x00, 0x00, 'h', 'e', 'l', 'l', 'o', ' ', 't', 'x', 't'}},
      {"wrong key byte", wrong_key},
      {"corrupt stream", corrupt},
      {"cut stream", Bytes(good.begin(), good.end() - 6)},
      {"line without TAB", PackTable("id\tval\na\tA\nnotab\n")},
      {"empty line that is not last", PackTable("id\tval\n\na\tA\n")},
      {"two LFs at the end", PackTable("id\tval\na\tA\n\n")},
      {"line holding only a CR", PackTable("id\tval\na\tA\n\r\n")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingStorage storage;
    // Whatever the stage that fails, keys, gzip or lines, the caller sees the one error type.
    EXPECT_THROW(ReadLoc(c.file, storage), TxtReadError);
    // Good rows ahead of a bad line are not handed over either: a table arrives whole or not at
    // all.
    EXPECT_TRUE(storage.completions.empty());
  }
}

TEST(TableReaderTest, ErrorsNameTheLine) {
  RecordingStorage storage;
  try {
    ReadLoc(PackTable("id\tval\na\tA\nnotab\n"), storage);
    FAIL() << "no error";
  } catch (const TxtReadError& e) {
    EXPECT_NE(std::string(e.what()).find("line 3"), std::string::npos) << e.what();
  }
}

TEST(TableReaderTest, LocRowFillerRefusesOtherRows) {
  RecordingStorage storage;
  Bytes file = PackTable("id\tval\na\tA\n");
  // Clones of a plain GTXT have no id and text for the filler to set, so it throws instead of
  // leaving the rows blank.
  EXPECT_THROW(
      GTXTStorage::ReadTXT(std::span<const uint8_t>(file), storage, GTXT(), TXTFactory::FillLocRow),
      TxtReadError);
  EXPECT_TRUE(storage.completions.empty());
}

TEST(TableReaderTest, CloneKeepsTheDynamicType) {
  TXTloc prototype("id1", "text");
  // Called through the base type, as the reader holds its prototype; the copy must still be a
  // TXTloc.
  std::shared_ptr<GTXT> copy = static_cast<const GTXT&>(prototype).Clone();
  auto* loc = dynamic_cast<TXTloc*>(copy.get());
  ASSERT_NE(loc, nullptr);
  EXPECT_EQ(loc->id, "id1");
  EXPECT_EQ(loc->val, "text");
  EXPECT_NE(loc, &prototype);
}

TEST(TableLoadersTest, FileAndResourceForms) {
  auto dir = engine::testing::MakeTempDir("hm-loc-reader");
  testing::WriteFile(dir / "t.tbl", PackTable("id\tval\na\tA\n"));
  testing::WriteFile(dir / "res" / "loc" / "loc_xx", PackTable("id\tval\nb\tB\n"));
  testing::ScopedEnv resources("HARLOWMEAD_RESOURCES", (dir / "res").string());
  // Points at a folder that is not created, so the resource can come only from "res".
  testing::ScopedEnv assets("HARLOWMEAD_ASSETS", (dir / "none").string());

  RecordingStorage from_file;
  TXTFactory::Load(dir / "t.tbl", from_file, TXTloc());
  ASSERT_EQ(from_file.completions.size(), 1u);
  EXPECT_EQ(Rows(from_file.completions[0]), (std::vector<Row>{{"a", "A"}}));

  // The resource is named by its path below the resources folder.
  RecordingStorage from_resource;
  TXTFactory::ResourcesLoad("loc/loc_xx", from_resource, TXTloc());
  ASSERT_EQ(from_resource.completions.size(), 1u);
  EXPECT_EQ(Rows(from_resource.completions[0]), (std::vector<Row>{{"b", "B"}}));

  RecordingStorage missing;
  // The two loaders differ in their error: an absent file gives the reader's own type, an absent
  // resource the engine's. Code that calls both has to expect both.
  EXPECT_THROW(TXTFactory::Load(dir / "absent.tbl", missing, TXTloc()), TxtReadError);
  EXPECT_THROW(TXTFactory::ResourcesLoad("loc/loc_absent", missing, TXTloc()),
               engine::ResourceError);
  EXPECT_TRUE(missing.completions.empty());
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace g::txt
