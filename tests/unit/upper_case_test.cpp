// The upper-case forms that every case-insensitive comparison of the launcher
// uses: environment names, drive letters, path names.
#include <gtest/gtest.h>

#include <cstdio>

#include "base/text.h"

namespace tessfold {
namespace {

std::string hex(char16_t unit) {
  char text[8];
  std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(unit));
  return text;
}

TEST(UpperCase, FollowsTheSimpleMappingOfTheUnicodeCharacterDatabase) {
  const struct {
    char16_t unit;
    char16_t upper;
  } cases[] = {
      {u'a', u'A'},
      {u'z', u'Z'},
      {u'A', u'A'},
      {u'_', u'_'},
      {u'\u00FF', u'\u0178'},  // y with diaeresis leaves Latin-1
      {u'\u00B5', u'\u039C'},  // micro sign to Greek capital mu
      {u'\u00DF', u'\u00DF'},  // sharp s has no one-unit form
      // Latin Extended-A to -D and Additional; every other unit of a run stays.
      {u'\u0105', u'\u0104'},
      {u'\u0104', u'\u0104'},
      {u'\u0131', u'I'},  // dotless i
      {u'\u017F', u'S'},  // long s
      {u'\u0149', u'\u0149'},
      {u'\u0180', u'\u0243'},
      {u'\u01C5', u'\u01C4'},  // title case Dz with caron
      {u'\u01C6', u'\u01C4'},
      {u'\u0250', u'\u2C6F'},
      {u'\u1E01', u'\u1E00'},
      {u'\u2C65', u'\u023A'},
      {u'\uA77A', u'\uA779'},
      // Greek, Cyrillic and Cherokee.
      {u'\u03C2', u'\u03A3'},  // final sigma
      {u'\u03C9', u'\u03A9'},
      {u'\u044F', u'\u042F'},
      {u'\u045F', u'\u040F'},
      {u'\u1C80', u'\u0412'},
      {u'\uAB70', u'\u13A0'},
      // Armenian.
      {u'\u0561', u'\u0531'},
      {u'\u0586', u'\u0556'},
      {u'\u0531', u'\u0531'},
      {u'\u0587', u'\u0587'},  // the ligature ech yiwn has no one-unit form
      // Georgian: Mkhedruli to Mtavruli, Nuskhuri to Asomtavruli.
      {u'\u10D0', u'\u1C90'},
      {u'\u10FA', u'\u1CBA'},
      {u'\u10FB', u'\u10FB'},  // a punctuation mark between two runs
      {u'\u10FF', u'\u1CBF'},
      {u'\u2D00', u'\u10A0'},
      {u'\u2D25', u'\u10C5'},
      {u'\u10A0', u'\u10A0'},
      // Full-width Latin letters.
      {u'\uFF41', u'\uFF21'},
      {u'\uFF5A', u'\uFF3A'},
      {u'\uFF21', u'\uFF21'},
      {u'\uFF5B', u'\uFF5B'},
      // Units without letters: the ends, a surrogate.
      {u'\u0000', u'\u0000'},
      {u'\xD801', u'\xD801'},
      {u'\xFFFF', u'\xFFFF'},
  };
  for (const auto& c : cases) EXPECT_EQ(hex(upperCase(c.unit)), hex(c.upper)) << hex(c.unit);
}

}  // namespace
}  // namespace tessfold
