/*
 * Checks MD5 and QoMD5 against fixed digests, so that the two classes keep giving the same
 * answers. MD5Sum is a plain digest and needs no settings. MD5Encode also mixes in the
 * shell.salts.mirror_suffix setting, which the fixture pins before each test and clears
 * afterwards, because settings are shared by the whole process.
 */
#include "shell/md5.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/settings.h"

namespace {

class Md5Test : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Settings::Reset();
    engine::Settings::Override("shell.salts.mirror_suffix", "0123456789");
  }
  void TearDown() override { engine::Settings::Reset(); }
};

TEST_F(Md5Test, MatchesTheRfc1321TestSuite) {
  struct Case {
    std::string text;
    std::string digest;
  };
  const std::vector<Case> suite = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"a", "0cc175b9c0f1b6a831c399e269772661"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
      {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
       "d174ab98d277d9f5a5611c2c9f419d9f"},
      {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
       "57edf4a22be3c955ac49da2e2107b67a"},
  };
  for (const Case& c : suite) {
    EXPECT_EQ(MD5::MD5Sum(c.text), c.digest) << c.text;
    // The byte overload must agree with the text overload, so the same characters go in again as a
    // vector.
    std::vector<uint8_t> bytes(c.text.begin(), c.text.end());
    EXPECT_EQ(MD5::MD5Sum(bytes), c.digest) << c.text;
    EXPECT_EQ(QoMD5::MD5Sum(c.text), c.digest) << c.text;
  }
}

// For "abc" the hashed text is "abccba0123456789". The reversal works on 16-bit units and not on
// bytes, so the two bytes of é stay in order.
TEST_F(Md5Test, MirrorDigestJoinsTextReverseAndSuffix) {
  struct Case {
    std::string text;
    std::string digest;  // MD5 of text + reversed + "0123456789", computed elsewhere
  };
  const std::vector<Case> cases = {
      {"abc", "b4927973b970023eeb48883992dd1249"},
      {"", "781e5e245d69b566979b86e28d23f2c7"},
      {"n\xc3\xa9", "65f69de84055649ad617352d905d8113"},  // é is one 16-bit unit
      // A character outside the 16-bit range is two units; reversed they no longer pair and
      // each becomes U+FFFD.
      {"a\xf0\x9f\x98\x80", "dd993915eb9488fa2162eb4c65675469"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MD5::MD5Encode(c.text), c.digest) << c.text;
    EXPECT_EQ(QoMD5::MD5Encode(c.text), c.digest) << c.text;
  }
  // No value stays no value, while an empty string is hashed as the suffix alone.
  EXPECT_EQ(MD5::MD5Encode(std::nullopt), std::nullopt);
  EXPECT_EQ(QoMD5::MD5Encode(std::nullopt), std::nullopt);
}

}  // namespace
