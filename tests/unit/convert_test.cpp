// The number conversions of the door's numeric fields.
#include "doorkit/convert.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

// TextToInteger takes leading blanks, a sign, then decimal digits or a $ with hexadecimal digits
// of either case: "-$10" is 16 negated, "$aB" is 10 * 16 + 11 = 171. A blank after the sign or the
// number refuses the text, and so does a magnitude above 2147483647: "$80000000" does not wrap to
// a negative number.
TEST(ConvertTest, TextToIntegerRules) {
  struct Case {
    std::string text;
    bool ok;
    int32_t value;
  } cases[] = {
      {"12", true, 12},
      {"   12", true, 12},
      {"00045", true, 45},
      {"+7", true, 7},
      {"-7", true, -7},
      {"  -7", true, -7},
      {"$1F", true, 31},
      {"$1f", true, 31},
      {"$aB", true, 171},
      {"-$10", true, -16},
      {"2147483647", true, 2147483647},
      {"-2147483647", true, -2147483647},
      {"$7FFFFFFF", true, 2147483647},
      {"2147483648", false, 0},
      {"99999999999999999999", false, 0},
      {"$80000000", false, 0},
      {"", false, 0},
      {"   ", false, 0},
      {"+", false, 0},
      {"-", false, 0},
      {"$", false, 0},
      {"12 ", false, 0},
      {"1 2", false, 0},
      {"- 5", false, 0},
      {"12a", false, 0},
      {"1F", false, 0},
      {"$G", false, 0},
      {"0x10", false, 0},
      {"1.5", false, 0},
  };
  for (const Case& c : cases) {
    int32_t value = 0;
    EXPECT_EQ(TextToInteger(c.text, value), c.ok) << '"' << c.text << '"';
    // After a refusal the value is not looked at; the 0 in those rows is a filler.
    if (c.ok) {
      EXPECT_EQ(value, c.value) << '"' << c.text << '"';
    }
  }
}

// A point needs a digit on both sides and an exponent at least one digit, so ".5", "5." and "1e+"
// are refused.
TEST(ConvertTest, TextToRealRules) {
  struct Case {
    std::string text;
    bool ok;
    double value;
  } cases[] = {
      {"45", true, 45},       {"   45", true, 45},  {"+3", true, 3},          {"-5", true, -5},
      {"45.5", true, 45.5},   {"0.1", true, 0.1},   {"719.25", true, 719.25}, {"1e2", true, 100},
      {"1.5E-1", true, 0.15}, {"2E+3", true, 2000}, {"0e400", true, 0},       {"3.000000", true, 3},
      {"0.3", true, 0.3},     {"1.1", true, 1.1},   {"", false, 0},           {"  ", false, 0},
      {"4 5", false, 0},      {"45 ", false, 0},    {".5", false, 0},         {"5.", false, 0},
      {"1e", false, 0},       {"1e+", false, 0},    {"-", false, 0},          {"abc", false, 0},
      {"$10", false, 0},      {"12x", false, 0},
  };
  for (const Case& c : cases) {
    double value = 0;
    EXPECT_EQ(TextToReal(c.text, value), c.ok) << '"' << c.text << '"';
    if (c.ok) {
      // Exact equality: 0.1 must come out as the very double the compiler makes of that literal.
      EXPECT_EQ(value, c.value) << '"' << c.text << '"';
    }
  }
}

// Texts longer than a double's precision: more digits than a double's
// range once overflowed the mantissa (inf, or NaN when divided).
TEST(ConvertTest, TextToRealOfManyDigits) {
  // No ok column, as each row must be accepted. Digits and exponent cancel out: 400 ones are about
  // 1.11e399, and e-399 brings them back to 1.11. Only the 310 nines stay out of range, and they
  // give infinity, not a refusal.
  struct Case {
    std::string text;
    double value;
  } cases[] = {
      {std::string(400, '1') + ".5e-399", 1.1111111111111111},
      {"0." + std::string(400, '0') + "25e401", 2.5},
      {"7" + std::string(330, '0') + "e-330", 7},
      {std::string(310, '9'), INFINITY},
      {"1e-320", 1e-320},
      {"123456789012345678901234567890", 1.2345678901234568e29},
  };
  for (const Case& c : cases) {
    double value = 0;
    ASSERT_TRUE(TextToReal(c.text, value)) << c.text;
    EXPECT_DOUBLE_EQ(value, c.value) << c.text;
  }
}

}  // namespace
