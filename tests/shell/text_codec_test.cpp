/*
 * Checks the text conversions of the shell: URL escaping, Base64 in both directions, and strict
 * number parsing. Escaping accepts any bytes, while the decoder and the parsers throw FormatError
 * on text they do not accept. The tests therefore pair tables of exact results with lists of
 * inputs that must be refused.
 */
#include "shell/text_codec.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using shell::FormatError;

// Both members are std::string and not C strings, so a case can hold a zero byte when it is built
// with an explicit length.
struct Case {
  std::string in;
  std::string out;
};

// Hex digits are lower case. A space becomes '+', so a real plus sign has to become "%2b" to
// remain distinguishable.
TEST(EscapeURL, EscapesByteByByte) {
  const std::vector<Case> cases = {
      {"", ""},
      {"Player", "Player"},
      {" ", "+"},
      {"a b  c", "a+b++c"},
      {"Jo & Ann", "Jo+%26+Ann"},
      // The 25 reserved characters.
      {"@", "%40"},
      {"&", "%26"},
      {";", "%3b"},
      {":", "%3a"},
      {"<", "%3c"},
      {">", "%3e"},
      {"=", "%3d"},
      {"?", "%3f"},
      {"\"", "%22"},
      {"'", "%27"},
      {"/", "%2f"},
      {"\\", "%5c"},
      {"!", "%21"},
      {"#", "%23"},
      {"%", "%25"},
      {"+", "%2b"},
      {"$", "%24"},
      {",", "%2c"},
      {"{", "%7b"},
      {"}", "%7d"},
      {"|", "%7c"},
      {"^", "%5e"},
      {"[", "%5b"},
      {"]", "%5d"},
      {"`", "%60"},
      // Control bytes, 127 and the bytes of UTF-8 sequences.
      {std::string(1, '\0'), "%00"},
      {"\x01", "%01"},
      {"\t", "%09"},
      {"\n", "%0a"},
      {"\x1f", "%1f"},
      {"\x7f", "%7f"},
      {"\xc3\xa9", "%c3%a9"},                // é
      {"\xf0\x9f\x9a\x9a", "%f0%9f%9a%9a"},  // a four-byte character
      {"caf\xc3\xa9 au lait", "caf%c3%a9+au+lait"},
      {"https://x.example/a?b=c", "https%3a%2f%2fx.example%2fa%3fb%3dc"},
  };
  for (const Case& c : cases) EXPECT_EQ(shell::EscapeURL(c.in), c.out) << "input: " << c.in;
}

// Together with the table above this covers the printable range: of the 94 bytes from 33 to 126,
// the 25 reserved ones are skipped and the other 69, among them '-', '_', '.', '~', '*' and the
// parentheses, must come back unchanged.
TEST(EscapeURL, LeavesEveryOtherPrintableByte) {
  const std::string reserved = "@&;:<>=?\"'/\\!#%+$,{}|^[]`";
  for (int b = 33; b <= 126; ++b) {
    const std::string in(1, static_cast<char>(b));
    if (reserved.find(in) != std::string::npos) continue;
    EXPECT_EQ(shell::EscapeURL(in), in) << "byte " << b;
  }
}

// Each case is checked both ways. The bytes 00 ff fe 80 give "AP/+gA==", which uses both symbols
// of the standard alphabet and needs padding.
TEST(Base64, RoundTrips) {
  const std::vector<Case> cases = {
      {"", ""},
      {"f", "Zg=="},
      {"fo", "Zm8="},
      {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="},
      {"fooba", "Zm9vYmE="},
      {"foobar", "Zm9vYmFy"},
      {"https://scores.example.com/", "aHR0cHM6Ly9zY29yZXMuZXhhbXBsZS5jb20v"},
      {"caf\xc3\xa9", "Y2Fmw6k="},
      {std::string("\x00\xff\xfe\x80", 4), "AP/+gA=="},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(shell::Base64Encode(c.in), c.out);
    EXPECT_EQ(shell::Base64Decode(c.out), c.in) << "decoding " << c.out;
  }
  // 256 bytes are 85 groups of three and one byte over, so this round trip also ends in padding.
  std::string all_bytes;
  for (int b = 0; b < 256; ++b) all_bytes += static_cast<char>(b);
  EXPECT_EQ(shell::Base64Decode(shell::Base64Encode(all_bytes)), all_bytes);
}

// Each value has one accepted spelling. "Zg==" is "f"; "Zh==" differs only in bits that decoding
// would drop, so it is refused rather than read as "f" too. The last entry has an explicit length
// of 4, since as a plain literal it would end at the zero byte and fail for its length instead.
TEST(Base64, RejectsWhatIsNotCanonicalBase64) {
  const std::vector<std::string> rejected = {
      "Zg=",       // length not a multiple of 4
      "Zm9vY",     //
      "Zm9*",      // outside the alphabet
      "Zm9-",      // the URL-safe alphabet is another format
      "Zm9_",      //
      "Zm 9",      // whitespace is not skipped
      "Zm9\n",     //
      "Zg==Zg==",  // padding in the middle
      "Z===",      // too much padding
      "====",      //
      "Zh==",      // stray bits before the padding
      "Zm9=",      //
      std::string("Zm9\0", 4),
  };
  for (const std::string& text : rejected) {
    try {
      shell::Base64Decode(text);
      ADD_FAILURE() << "accepted \"" << text << "\"";
    } catch (const FormatError& e) {
      EXPECT_NE(std::string(e.what()).find("not Base64"), std::string::npos) << e.what();
    }
  }
}

// Spaces around an integer and a single sign are allowed, but the rest of the text must be digits.
TEST(ParseNumbers, AcceptsDecimalTextAndRejectsTheRest) {
  EXPECT_EQ(shell::ParseInt32("42"), 42);
  EXPECT_EQ(shell::ParseInt32(" -7 "), -7);
  EXPECT_EQ(shell::ParseInt32("+3"), 3);
  EXPECT_EQ(shell::ParseInt32("-2147483648"), INT32_MIN);
  EXPECT_FLOAT_EQ(shell::ParseFloat("2.5"), 2.5f);
  EXPECT_FLOAT_EQ(shell::ParseFloat("-1e3"), -1000.0f);
  // 2147483648 is one above the largest 32-bit value and must throw, not wrap to a negative
  // number.
  for (const char* bad : {"", " ", "abc", "12a", "1.5", "0x10", "+-1", "2147483648", "1 2"})
    EXPECT_THROW(shell::ParseInt32(bad), FormatError) << bad;
  // A value too large for a float is refused as well, and a comma does not serve as the decimal
  // point.
  for (const char* bad : {"", "abc", "1.5.2", "1e99999", "2,5"})
    EXPECT_THROW(shell::ParseFloat(bad), FormatError) << bad;
}

}  // namespace
