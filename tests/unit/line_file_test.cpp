#include "core/line_file.h"

#include <gtest/gtest.h>

#include "base/failure.h"
#include "base/text.h"
#include "platform/platform.h"
#include "temp_folder.h"

namespace tessfold {
namespace {

using Lines = std::vector<Text>;

TEST(LineFileDecode, RefusesEveryMalformedForm) {
  const struct {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"stray continuation byte", "a\x80"},
      {"continuation byte at the start", "\xBF"},
      {"C0", "\xC0\xAF"},
      {"C1", "\xC1\xBF"},
      {"overlong three-byte form", "\xE0\x80\xAF"},
      {"overlong four-byte form", "\xF0\x8F\xBF\xBF"},
      {"encoded high surrogate", "\xED\xA0\x80"},
      {"encoded low surrogate", "\xED\xBF\xBF"},
      {"above U+10FFFF", "\xF4\x90\x80\x80"},
      {"F5", "\xF5\x80\x80\x80"},
      {"FF", "\xFF"},
      {"sequence cut at the end", "ab\xE2\x82"},
      {"sequence cut by an ASCII byte",
       "\xE2\x82"
       "A"},
      {"code-page byte E4 before ASCII", "k=\xE4x"},
  };
  for (const auto& c : cases) {
    EXPECT_THROW(decodeLineFile(c.bytes), IoFailure) << c.what;
  }
}

TEST(LineFileDecode, AcceptsTheEdgesOfWellFormedUtf8) {
  EXPECT_EQ(decodeLineFile("\xC2\x80\xDF\xBF"), u"\u0080\u07FF");
  EXPECT_EQ(decodeLineFile("\xE0\xA0\x80\xED\x9F\xBF\xEE\x80\x80"), u"\u0800\uD7FF\uE000");
  EXPECT_EQ(decodeLineFile("\xF0\x90\x80\x80\xF4\x8F\xBF\xBF"), u"\U00010000\U0010FFFF");
  EXPECT_EQ(decodeLineFile(""), u"");
}

TEST(LineFileDecode, DropsOneLeadingSignatureOnly) {
  EXPECT_EQ(decodeLineFile("\xEF\xBB\xBF#c\na=1"), u"#c\na=1");
  EXPECT_EQ(decodeLineFile("\xEF\xBB\xBF\xEF\xBB\xBF"
                           "a"),
            u"\uFEFFa");
  EXPECT_EQ(decodeLineFile("a\xEF\xBB\xBF"), u"a\uFEFF");
  EXPECT_EQ(decodeLineFile("\xEF\xBB\xBF"), u"");
}

TEST(LineFileSplit, BreaksAndTrailingEmptyLines) {
  const struct {
    Text text;
    Lines lines;
  } cases[] = {
      {u"", {u""}},
      {u"a", {u"a"}},
      {u"\n", {}},
      {u"\r\n\n\r\n", {}},
      {u"a\nb\n", {u"a", u"b"}},
      {u"a\r\nb\r\n\r\n", {u"a", u"b"}},
      {u"\n\na\n\nb\n\n", {u"", u"", u"a", u"", u"b"}},
      {u"a=1\rb=2\r", {u"a=1\rb=2\r"}},
      {u"a=1\r\r\n", {u"a=1\r"}},
      {u"\r", {u"\r"}},
      {u"  a \t\n   \n", {u"  a \t", u"   "}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(splitLines(c.text), c.lines) << encodeUtf8Lenient(c.text);
  }
}

TEST(LineFileComments, FirstCharacterOnly) {
  EXPECT_TRUE(isCommentLine(u"#a=1"));
  EXPECT_TRUE(isCommentLine(u"#"));
  EXPECT_FALSE(isCommentLine(u" #a=1"));
  EXPECT_FALSE(isCommentLine(u"\t#"));
  EXPECT_FALSE(isCommentLine(u""));
  EXPECT_FALSE(isCommentLine(u";a"));
  EXPECT_FALSE(isCommentLine(u"[Settings]"));
  EXPECT_FALSE(isCommentLine(u"a#b"));
}

TEST(LineFileEntries, SplitAtTheFirstEquals) {
  const struct {
    Text line, key, value;
  } cases[] = {
      {u"a=b=c", u"a", u"b=c"}, {u"=v", u"", u"v"},
      {u"k=", u"k", u""},       {u"key = value", u"key ", u" value"},
      {u" #a=1", u" #a", u"1"}, {u"\"k\"=\"v\"", u"\"k\"", u"\"v\""},
  };
  for (const auto& c : cases) {
    const LineEntry entry = splitEntry(c.line);
    EXPECT_EQ(entry.key, c.key);
    EXPECT_EQ(entry.value, c.value);
  }
}

TEST(LineFileEntries, LineWithoutEqualsIsAnIndexFailureOverItsUtf16Length) {
  const struct {
    Text line;
    const char16_t* message;
  } cases[] = {
      {u"", u"Range [0, -1) out of bounds for length 0"},
      {u"   ", u"Range [0, -1) out of bounds for length 3"},
      {u"[Settings]", u"Range [0, -1) out of bounds for length 10"},
      {u";comment", u"Range [0, -1) out of bounds for length 8"},
      {u"\U0001F600x", u"Range [0, -1) out of bounds for length 3"},
  };
  for (const auto& c : cases) {
    try {
      splitEntry(c.line);
      ADD_FAILURE() << "no failure for " << encodeUtf8Lenient(c.line);
    } catch (const IndexFailure& failure) {
      EXPECT_EQ(failure.message(), Text(c.message));
      EXPECT_EQ(failure.cause(), nullptr);
    }
  }
}

TEST(LineFileEntries, QuoteRemovalTakesEveryDoubleQuote) {
  EXPECT_EQ(removeQuotes(u"\"C:\\Program Files\\X\""), u"C:\\Program Files\\X");
  EXPECT_EQ(removeQuotes(u"a\"b\"c"), u"abc");
  EXPECT_EQ(removeQuotes(u"\"\""), u"");
  EXPECT_EQ(removeQuotes(u"a\"b"), u"ab");
  EXPECT_EQ(removeQuotes(u"'a\\\"b'"), u"'a\\b'");
}

Text failureOf(const Lines& lines, QuoteRule quotes) {
  try {
    collectEntries(lines, quotes);
  } catch (const Failure& failure) {
    return ascii(failure.kindName()) + u": " + failure.message().value_or(u"null");
  }
  return u"no failure";
}

TEST(LineFileEntries, CollectsInOrderAndRefusesARepeatedKey) {
  const LineEntries entries = collectEntries({u"a=\"1\"", u"\"b\"=x\"y", u"A=2"}, QuoteRule::Remove);
  EXPECT_EQ(entries, (LineEntries{{u"a", u"1"}, {u"\"b\"", u"xy"}, {u"A", u"2"}}));
  EXPECT_EQ(collectEntries({u"k=\"v\""}, QuoteRule::Keep), (LineEntries{{u"k", u"\"v\""}}));
  EXPECT_TRUE(collectEntries({}, QuoteRule::Remove).empty());

  const struct {
    Lines lines;
    QuoteRule quotes;
    const char16_t* failure;
  } cases[] = {
      {{u"a=1", u"a=2"},
       QuoteRule::Remove,
       u"StateFailure: Duplicate key a (attempted merging values 1 and 2)"},
      {{u"a=1", u"a=1"},
       QuoteRule::Remove,
       u"StateFailure: Duplicate key a (attempted merging values 1 and 1)"},
      {{u"=x", u"=y"}, QuoteRule::Remove, u"StateFailure: Duplicate key  (attempted merging values x and y)"},
      {{u"a=\"1\"", u"a=2"},
       QuoteRule::Remove,
       u"StateFailure: Duplicate key a (attempted merging values 1 and 2)"},
      {{u"a=\"1\"", u"a=2"},
       QuoteRule::Keep,
       u"StateFailure: Duplicate key a (attempted merging values \"1\" and 2)"},
      // The first failing line decides.
      {{u"a=1", u"b", u"a=2"}, QuoteRule::Remove, u"IndexFailure: Range [0, -1) out of bounds for length 1"},
      {{u"a=1", u"a=2", u"b"},
       QuoteRule::Remove,
       u"StateFailure: Duplicate key a (attempted merging values 1 and 2)"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(failureOf(c.lines, c.quotes), Text(c.failure));
  }
}

// Reading real files through the host platform.
class LineFileRead : public ::testing::Test {
 protected:
  Text write(std::string_view name, std::string_view content) {
    return testkit::TempFolder::textOf(folder.write(name, content));
  }
  testkit::TempFolder folder;
};

TEST_F(LineFileRead, ReadsLinesWithOrWithoutTheCommentRule) {
  const Text path = write("a.ini", "\xEF\xBB\xBF#first\r\na=1\r\n  #b\r\n\r\n#c\r\n\r\n\r\n");
  // The signature is no text, so the first line is a comment; the empty line
  // before the last comment stays.
  EXPECT_EQ(readLines(hostPlatform().files, path, CommentRule::DropHashLines), (Lines{u"a=1", u"  #b", u""}));
  EXPECT_EQ(readLines(hostPlatform().files, path, CommentRule::Keep),
            (Lines{u"#first", u"a=1", u"  #b", u"", u"#c"}));
}

TEST_F(LineFileRead, KeepsCarriageReturnsThatEndNoLine) {
  const Text path = write("cr.ini", "a=1\rb=2\r\r\n");
  EXPECT_EQ(readLines(hostPlatform().files, path, CommentRule::DropHashLines), (Lines{u"a=1\rb=2\r"}));
}

TEST_F(LineFileRead, EmptyFileIsOneEmptyLine) {
  EXPECT_EQ(readLines(hostPlatform().files, write("empty.ini", ""), CommentRule::DropHashLines),
            (Lines{u""}));
}

TEST_F(LineFileRead, MalformedContentIsAnIoFailure) {
  const Text path = write("cp1252.ini", "name=M\xE4x\n");
  EXPECT_THROW(readLines(hostPlatform().files, path, CommentRule::DropHashLines), IoFailure);
}

TEST_F(LineFileRead, MissingFileIsANoSuchFileFailureNamingThePath) {
  const Text path = folder.text() + u"\\missing.ini";
  try {
    readLines(hostPlatform().files, path, CommentRule::DropHashLines);
    ADD_FAILURE() << "no failure";
  } catch (const NoSuchFileFailure& failure) {
    EXPECT_EQ(failure.message(), path);
  }
}

}  // namespace
}  // namespace tessfold
