#include <gtest/gtest.h>

#include <limits>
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

// A floating-point argument without a format gives the general number text: the shortest
// digits that read back as the same value of its own type, with an exponent only below 1E-04
// or from 1E+15 (a float: 1E+07) up, unless the digits themselves need more places.
TEST(CompositeFormatTest, GeneralTextOfFloatingPointArguments) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    FormatArg arg;
    const char* expected;
  } cases[] = {
      {100000.0, "100000"},
      {0.0001, "0.0001"},
      {0.1f, "0.1"},
      {0.3f, "0.3"},
      {1.0f / 3, "0.33333334"},
      {0.1, "0.1"},
      {1.0 / 3, "0.3333333333333333"},
      {3.0, "3"},
      {3.0f, "3"},
      {-100000.0, "-100000"},
      {-2.5, "-2.5"},
      {-0.0001f, "-0.0001"},
      {-0.0, "0"},
      {0.0f, "0"},
      {123456789012345.0, "123456789012345"},
      {1e15, "1E+15"},
      {1234567890123456789.0, "1.2345678901234568E+18"},
      {1.5e300, "1.5E+300"},
      {1.7976931348623157e308, "1.7976931348623157E+308"},
      {0.00001, "1E-05"},
      {-1.25e-7, "-1.25E-07"},
      {5e-324, "5E-324"},
      {1234567.0f, "1234567"},
      {16777216.0f, "16777216"},
      {1e7f, "1E+07"},
      {3.4028235e38f, "3.4028235E+38"},
      {1e-5f, "1E-05"},
      {nan, "NaN"},
      {static_cast<float>(nan), "NaN"},
      {inf, "Infinity"},
      {-inf, "-Infinity"},
      {static_cast<float>(-inf), "-Infinity"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expected);
    const std::vector<FormatArg> args = {c.arg};
    EXPECT_EQ(CompositeFormat("{0}", args), c.expected);
    EXPECT_EQ(c.arg.Format("G"), c.expected);
  }
}

// The standard formats with a precision and the patterns are not the general text.
TEST(CompositeFormatTest, FloatsUnderExplicitFormats) {
  struct Case {
    FormatArg arg;
    const char* format;
    const char* expected;
  } cases[] = {
      {0.1f, "F2", "0.10"},      {100000.0, "E2", "1.00E+005"},
      {100000.0, "G3", "1E+05"}, {1e15, "N0", "1,000,000,000,000,000"},
      {2.5f, "0.00", "2.50"},    {-0.0001, "F4", "-0.0001"},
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
