#include "base/kept_bytes.h"

#include <gtest/gtest.h>

#include <random>

#include "base/failure.h"
#include "base/text.h"

namespace tessfold {
namespace {

TEST(KeptBytes, EveryByteOutsideWellFormedUtf8BecomesItsOwnSurrogate) {
  const struct {
    const char* what;
    std::string bytes;
    std::u16string text;
  } cases[] = {
      {"Latin-1", "caf\xE9.txt", u"caf\xDCE9.txt"},
      {"stray continuation bytes", "a\x80\xBF", u"a\xDC80\xDCBF"},
      {"C0 and C1", "\xC0\xAF\xC1\xBF", u"\xDCC0\xDCAF\xDCC1\xDCBF"},
      {"overlong three-byte form", "\xE0\x80\xAF", u"\xDCE0\xDC80\xDCAF"},
      {"encoded surrogate", "\xED\xA0\x80", u"\xDCED\xDCA0\xDC80"},
      {"above U+10FFFF", "\xF4\x90\x80\x80", u"\xDCF4\xDC90\xDC80\xDC80"},
      {"F5 and FF", "\xF5\xFF", u"\xDCF5\xDCFF"},
      {"sequence cut at the end", "ab\xF0\x9F\x98", u"ab\xDCF0\xDC9F\xDC98"},
      {"cut sequence before a well-formed one", "\xC3\xE2\x82\xAC", u"\xDCC3\u20AC"},
      {"well-formed text stays", "gr\xC3\xBC\xC3\x9F \xF0\x9F\x98\x80", u"gr\u00FC\u00DF \U0001F600"},
      {"a pair whose low half lies in the kept range", "\xF0\x9F\x92\x80", u"\U0001F480"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(decodeKeepingBytes(c.bytes), c.text);
    EXPECT_EQ(encodeRestoringBytes(c.text), c.bytes);
  }
}

// Every text that decoding gives goes back to its very bytes: all strings of
// one and two bytes, and random longer ones.
TEST(KeptBytes, BytesSurviveTheRoundTrip) {
  for (int first = 0; first < 256; ++first) {
    for (int second = -1; second < 256; ++second) {
      std::string bytes(1, static_cast<char>(first));
      if (second >= 0) bytes.push_back(static_cast<char>(second));
      ASSERT_EQ(encodeRestoringBytes(decodeKeepingBytes(bytes)), bytes) << first << " " << second;
    }
  }
  std::mt19937_64 random(14);
  for (int round = 0; round < 20000; ++round) {
    std::string bytes(random() % 12, '\0');
    // Lead bytes and continuation bytes more often than by chance.
    for (char& byte : bytes) byte = static_cast<char>(random() % 3 == 0 ? 0x80 + random() % 0x80 : random());
    ASSERT_EQ(encodeRestoringBytes(decodeKeepingBytes(bytes)), bytes) << round;
  }
}

TEST(KeptBytes, OtherUnpairedSurrogatesAreStillRefused) {
  const std::u16string refused[] = {u"a\xD800", u"\xDC7F", u"\xDD00", u"\xD83D\xDCE9\xDCE9\xD83D"};
  for (const std::u16string& text : refused) {
    EXPECT_THROW(encodeRestoringBytes(text), IoFailure);
  }
  EXPECT_THROW(decodeUtf8("caf\xE9"), IoFailure) << "strict decoding keeps refusing";
}

}  // namespace
}  // namespace tessfold
