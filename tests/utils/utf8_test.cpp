/*
 * Tests the two UTF-8 functions together: ValidUtf8Prefix gives the number of well-formed bytes at
 * the start, and DecodeUtf8 returns the text with ill-formed parts replaced. Good texts of several
 * kinds are cut, or have a bad sequence inserted, at each character boundary, so that errors fall
 * at many positions relative to a 16-byte block. Well-formed input must come back unchanged.
 */
#include "utils/utf8.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace g::utils {
namespace {

// U+FFFD, the replacement character, in UTF-8.
const std::string kFffd = "\xEF\xBF\xBD";

// Texts of well-formed characters: the block check sees each kind of sequence, and the edges of
// every range, in every position of a 16-byte block.
std::vector<std::string> Backgrounds() {
  // These are U+0080, U+07FF, U+0800, U+D7FF, U+E000, U+FFFF, U+10000 and U+10FFFF, plus one ASCII
  // letter. One pass is 25 bytes, so the six repeats start at offsets 0, 9, 2, 11, 4 and 13 within
  // a block.
  const std::string edges[] = {"\xC2\x80",         "\xDF\xBF",         "\xE0\xA0\x80",
                               "\xED\x9F\xBF",     "\xEE\x80\x80",     "\xEF\xBF\xBF",
                               "\xF0\x90\x80\x80", "\xF4\x8F\xBF\xBF", "a"};
  std::string mixed;
  for (int i = 0; i < 6; ++i)
    for (const auto& e : edges) mixed += e;
  return {std::string(70, 'a'),
          "Load the truck \xE8\xB4\xA7\xE8\xBF\x90 \xD0\x93\xD1\x80 cargo "
          "level time runs out before the end",
          std::string() +
              "\xE8\xB4\xA7\xE8\xBF\x90\xE5\x8D\xA1\xE8\xBD\xA6\xE5\x85\xB3\xE5\x8D"
              "\xB8\xE8\xBD\xBD\xE6\x97\xB6\xE9\x97\xB4\xE5\x88\xB0\xE8\xB7\xAF"
              "\xE5\xB1\xB1\xE8\xB4\xA7\xE8\xBF\x90\xE5\x8D\xA1\xE8\xBD\xA6",
          mixed};
}

// The character boundaries of a well-formed text.
std::vector<size_t> Boundaries(const std::string& s) {
  std::vector<size_t> at;
  // Continuation bytes have the form 10xxxxxx and are skipped; the end of the text counts as a
  // boundary too. "a\xC2\x80" gives 0, 1 and 3.
  for (size_t i = 0; i <= s.size(); ++i)
    if (i == s.size() || (static_cast<uint8_t>(s[i]) & 0xC0) != 0x80) at.push_back(i);
  return at;
}

TEST(Utf8Test, WellFormedTextIsWholeAtEveryLength) {
  for (const auto& text : Backgrounds()) {
    for (size_t cut : Boundaries(text)) {
      std::string s = text.substr(0, cut);
      ASSERT_EQ(ValidUtf8Prefix(s), s.size()) << cut;
      ASSERT_EQ(DecodeUtf8(s), s);
    }
  }
}

TEST(Utf8Test, IllFormedSequenceFoundWhereverItStands) {
  // The number of replacements depends on how far a sequence could still be valid. 9F may not
  // follow E0, so E0 9F BF gives three, while E8 B4 is a proper beginning and gives one for both
  // bytes.
  struct Case {
    const char* name;
    std::string bad;
    std::string decoded;  // each maximal ill-formed subpart as one U+FFFD
  } cases[] = {
      {"stray continuation", "\x80", kFffd},
      {"overlong two-byte", "\xC0\x80", kFffd + kFffd},
      {"C1 lead", "\xC1\xBF", kFffd + kFffd},
      {"overlong three-byte", "\xE0\x9F\xBF", kFffd + kFffd + kFffd},
      {"surrogate", "\xED\xA0\x80", kFffd + kFffd + kFffd},
      {"overlong four-byte", "\xF0\x8F\xBF\xBF", kFffd + kFffd + kFffd + kFffd},
      {"above U+10FFFF", "\xF4\x90\x80\x80", kFffd + kFffd + kFffd + kFffd},
      {"F5 lead", "\xF5\x80", kFffd + kFffd},
      {"FF", "\xFF", kFffd},
      {"three-byte cut by ASCII",
       "\xE8\xB4"
       "A",
       kFffd + "A"},
      {"two-byte cut by a lead", "\xD0\xE8\xB4\xA7", kFffd + "\xE8\xB4\xA7"},
      {"four-byte cut short",
       "\xF0\x9F\x98"
       "b",
       kFffd + "b"},
  };
  for (const auto& text : Backgrounds()) {
    for (size_t at : Boundaries(text)) {
      for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.name << " at " << at << " of " << text.size());
        // Inserted at boundaries only; inside a character it would split that character and add
        // errors the expected text does not have.
        std::string s = text.substr(0, at) + c.bad + text.substr(at);
        ASSERT_EQ(ValidUtf8Prefix(s), at);
        ASSERT_EQ(DecodeUtf8(s), text.substr(0, at) + c.decoded + text.substr(at));
      }
    }
  }
}

TEST(Utf8Test, SequenceCutByTheEnd) {
  for (const auto& text : Backgrounds()) {
    // These lack just their last byte, so one, two or three leftover bytes all become a single
    // U+FFFD.
    for (const std::string cut : {"\xC3", "\xE8\xB4", "\xF0\x9F\x98"}) {
      std::string s = text + cut;
      EXPECT_EQ(ValidUtf8Prefix(s), text.size());
      EXPECT_EQ(DecodeUtf8(s), text + kFffd);
    }
  }
}

}  // namespace
}  // namespace g::utils
