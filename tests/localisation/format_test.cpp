#include <gtest/gtest.h>

#include <vector>

#include "localisation/composite_format.h"

namespace g::txt {
namespace {

TEST(CompositeFormatTest, Placeholders) {
  const std::vector<FormatArg> args = {"abc", 42, -7, 3.5, true};
  struct Case {
    const char* format;
    const char* expected;
  } cases[] = {
      {"plain text", "plain text"},
      {"", ""},
      {"{0}", "abc"},
      {"{1} and {0}", "42 and abc"},
      {"{0}{0}", "abcabc"},
      {"[{1,5}]", "[   42]"},
      {"[{1,-5}]", "[42   ]"},
      {"[{0,2}]", "[abc]"},
      {"[{1 , -4}]", "[42  ]"},
      {"{{0}}", "{0}"},
      {"{{{1}}}", "{42}"},
      {"}}{{", "}{"},
      {"{0:X4}", "abc"},  // a text ignores its format
      {"{1:D5}", "00042"},
      {"{2:D4}", "-0007"},
      {"{1:X}", "2A"},
      {"{2:x}", "fffffff9"},
      {"{1:00}:{2:00}", "42:-07"},
      {"{3:0.00}", "3.50"},
      {"{3:F1}", "3.5"},
      {"{3}", "3.5"},
      {"{4}", "True"},
      {"[{1,6:D3}]", "[   042]"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.format);
    EXPECT_EQ(CompositeFormat(c.format, args), c.expected);
  }
}

TEST(CompositeFormatTest, NumberFormats) {
  struct Case {
    FormatArg arg;
    const char* format;
    const char* expected;
  } cases[] = {
      {5, "00", "05"},
      {75, "00", "75"},
      {125, "00", "125"},
      {0, "00", "00"},
      {1234567, "N0", "1,234,567"},
      {1234567, "#,##0", "1,234,567"},
      {1234.5, "N2", "1,234.50"},
      {-1234.5, "N1", "-1,234.5"},
      {0.125, "F2", "0.13"},  // an exact tie rounds away from zero
      {2.5, "0", "3"},
      {-2.5, "0", "-3"},
      {1.005, "F2", "1.00"},  // just below the tie in binary
      {9.995, "N2", "9.99"},
      {99.5, "00", "100"},
      {1.0, "0.##", "1"},
      {1.25, "0.##", "1.25"},
      {7, "Level #", "Level 7"},
      {7, "'#'0", "#7"},
      {123456.0, "E2", "1.23E+005"},
      {255, "x4", "00ff"},
      {int16_t{-1}, "X", "FFFF"},
      {uint64_t{18446744073709551615u}, "D", "18446744073709551615"},
      {-0.001, "0.00", "0.00"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.format);
    EXPECT_EQ(c.arg.Format(c.format), c.expected);
  }
}

TEST(CompositeFormatTest, ErrorsAreFormatErrors) {
  const std::vector<FormatArg> args = {1, 2.5};
  const char* cases[] = {
      "{2}",  // index without an argument
      "{0} {5}",
      "{",  // lone opening brace
      "a { b",
      "}",  // lone closing brace
      "a } b",
      "{0",    // not closed
      "{0,}",  // alignment without digits
      "{0,5",
      "{x}",  // not an index
      "{-1}",        "{ 0}",
      "{0:D{1}}",     // brace inside a format
      "{1:D}",        // D needs an integer
      "{0:Q}",        // unknown standard format
      "{0:0%}",       // unsupported pattern
      "{0,1000000}",  // alignment too large
      "{99999999}",  "{0:D99999}",
  };
  for (const char* c : cases) {
    SCOPED_TRACE(c);
    EXPECT_THROW(CompositeFormat(c, args), FormatError);
  }
  EXPECT_THROW(CompositeFormat("{0}", {}), FormatError);
}

}  // namespace
}  // namespace g::txt
