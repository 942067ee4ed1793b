#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "base/failure.h"
#include "base/text.h"
#include "path/path.h"
#include "path_printing.h"

namespace tessfold {
namespace {

using K = PathKind;

std::string trace(std::u16string_view text) { return encodeUtf8Lenient(text); }

struct Accepted {
  Text input;
  Text text;
  PathKind kind;
  Text root;
};

TEST(PathParse, AcceptedTextsGiveTheirKindRootAndCleanedText) {
  const std::vector<Accepted> cases = {
      {u"C:/Program Files//app/", u"C:\\Program Files\\app", K::DriveAbsolute, u"C:\\"},
      {u"c:\\x", u"c:\\x", K::DriveAbsolute, u"c:\\"},
      {u"C:\\", u"C:\\", K::DriveAbsolute, u"C:\\"},
      {u"C:/", u"C:\\", K::DriveAbsolute, u"C:\\"},
      {u"C:\\\\/\\", u"C:\\", K::DriveAbsolute, u"C:\\"},
      {u"C:", u"C:", K::DriveRelative, u"C:"},
      {u"C:x", u"C:x", K::DriveRelative, u"C:"},
      {u"z:x//y/", u"z:x\\y", K::DriveRelative, u"z:"},
      {u"\\\\srv\\\\share\\x", u"\\\\srv\\share\\x", K::Unc, u"\\\\srv\\share\\"},
      {u"//srv//share//x//", u"\\\\srv\\share\\x", K::Unc, u"\\\\srv\\share\\"},
      {u"\\/\\srv/\\share", u"\\\\srv\\share\\", K::Unc, u"\\\\srv\\share\\"},
      {u"\\\\s rv\\sh are\\", u"\\\\s rv\\sh are\\", K::Unc, u"\\\\s rv\\sh are\\"},
      {u"\\dir\\file", u"\\dir\\file", K::Rooted, u"\\"},
      {u"/", u"\\", K::Rooted, u"\\"},
      {u"/a//", u"\\a", K::Rooted, u"\\"},
      {u"dir/file", u"dir\\file", K::Relative, u""},
      {u"", u"", K::Relative, u""},
      {u"a/./../b", u"a\\.\\..\\b", K::Relative, u""},
      {u" a\\ b", u" a\\ b", K::Relative, u""},
      {u"\u00e9t\u00e9\\\u4e2d\u6587\\\U0001F600", u"\u00e9t\u00e9\\\u4e2d\u6587\\\U0001F600", K::Relative,
       u""},
      {u"\\\\?\\C:\\x", u"C:\\x", K::DriveAbsolute, u"C:\\"},
      {u"\\\\?\\c:/x//y", u"c:\\x\\y", K::DriveAbsolute, u"c:\\"},
      {u"\\\\?\\UNC\\srv\\share\\x", u"\\\\srv\\share\\x", K::Unc, u"\\\\srv\\share\\"},
      {u"\\\\?\\UNC\\\\srv\\share", u"\\\\srv\\share\\", K::Unc, u"\\\\srv\\share\\"},
  };
  for (const Accepted& c : cases) {
    SCOPED_TRACE(trace(c.input));
    const Path path = Path::parse(c.input);
    EXPECT_EQ(path.text(), c.text);
    EXPECT_EQ(path.kind(), c.kind);
    EXPECT_EQ(path.root(), c.root);
  }
}

TEST(PathParse, OnlyDriveAbsoluteAndUncAreAbsolute) {
  EXPECT_TRUE(Path::parse(u"C:\\").isAbsolute());
  EXPECT_TRUE(Path::parse(u"\\\\h\\s").isAbsolute());
  EXPECT_FALSE(Path::parse(u"C:").isAbsolute());
  EXPECT_FALSE(Path::parse(u"\\x").isAbsolute());
  EXPECT_FALSE(Path::parse(u"x").isAbsolute());
  EXPECT_TRUE(Path().isEmpty());
  EXPECT_EQ(Path(), Path::parse(u""));
}

/// The message of the failure that parsing `text` gives; "parsed" when none.
Text parseFailure(std::u16string_view text) {
  try {
    Path::parse(text);
  } catch (const PathSyntaxFailure& failure) {
    return failure.message().value_or(u"<no message>");
  }
  return u"parsed";
}

struct Refused {
  Text input;
  Text message;
};

TEST(PathParse, RefusedTextsGiveExactMessages) {
  const std::vector<Refused> cases = {
      {u"a|b", u"Illegal char <|> at index 1: a|b"},
      {u"1:\\x", u"Illegal char <:> at index 1: 1:\\x"},
      {u"C:\\a:b", u"Illegal char <:> at index 4: C:\\a:b"},
      {u"x<", u"Illegal char <<> at index 1: x<"},
      {u"x>", u"Illegal char <>> at index 1: x>"},
      {u"x\"", u"Illegal char <\"> at index 1: x\""},
      {u"x?", u"Illegal char <?> at index 1: x?"},
      {u"\\a*", u"Illegal char <*> at index 2: \\a*"},
      {u"a\tb", u"Illegal char <\t> at index 1: a\tb"},
      {Text(u"a\\") + u'\0', Text(u"Illegal char <") + u'\0' + u"> at index 2: a\\" + u'\0'},
      {u"dir \\x", u"Trailing char < > at index 3: dir \\x"},
      {u"dir ", u"Trailing char < > at index 3: dir "},
      {u"C:\\a //b", u"Trailing char < > at index 4: C:\\a //b"},
      {u"C: ", u"Trailing char < > at index 2: C: "},
      {u"\\\\", u"UNC path is missing hostname: \\\\"},
      {u"//\\/", u"UNC path is missing hostname: //\\/"},
      {u"\\\\srv", u"UNC path is missing sharename: \\\\srv"},
      {u"\\\\srv\\\\", u"UNC path is missing sharename: \\\\srv\\\\"},
      {u"\\\\s<v\\share", u"Illegal character [<] in path at index 3: \\\\s<v\\share"},
      {u"\\\\srv\\sh*re", u"Illegal character [*] in path at index 8: \\\\srv\\sh*re"},
      {u"\\\\srv\\share\\a?b", u"Illegal char <?> at index 13: \\\\srv\\share\\a?b"},
      {u"\\\\?\\x", u"Long path prefix can only be used with an absolute path: x"},
      {u"\\\\?\\C:x", u"Long path prefix can only be used with an absolute path: C:x"},
      {u"\\\\?\\\\x", u"Long path prefix can only be used with an absolute path: \\x"},
      {u"\\\\?\\\\\\h\\s", u"Long path prefix can only be used with an absolute path: \\\\h\\s"},
      {u"\\\\?\\", u"Long path prefix can only be used with an absolute path: "},
      {u"\\\\?\\C:\\a|b", u"Illegal char <|> at index 4: C:\\a|b"},
      {u"\\\\?\\UNC\\", u"UNC path is missing hostname: \\\\"},
      {u"\\\\?\\UNC\\srv", u"UNC path is missing sharename: \\\\srv"},
      {u"\\\\?\\UNC\\s|v\\sh", u"Illegal character [|] in path at index 3: \\\\s|v\\sh"},
  };
  for (const Refused& c : cases) {
    SCOPED_TRACE(trace(c.input));
    EXPECT_EQ(parseFailure(c.input), c.message);
  }
}

TEST(PathParse, FailureNamesTheParseOperation) {
  try {
    Path::parse(u"a|b");
    FAIL() << "parsed";
  } catch (const PathSyntaxFailure& failure) {
    ASSERT_FALSE(failure.frames().empty());
    EXPECT_EQ(failure.frames().front().type, "tessfold.Path");
    EXPECT_EQ(failure.frames().front().operation, "parse");
  }
}

TEST(PathParse, SeveralTextsAreJoinedWithOneSeparatorSkippingEmptyOnes) {
  EXPECT_EQ(Path::parse(Text(u"C:\\a"), {u"b", u"", u"c"}).text(), u"C:\\a\\b\\c");
  EXPECT_EQ(Path::parse(Text(u"C:\\"), {u"x"}).text(), u"C:\\x");
  EXPECT_EQ(Path::parse(Text(u""), {u"a", u"b"}).text(), u"a\\b");
  EXPECT_EQ(Path::parse(Text(u""), {u"", u"\\b"}).kind(), PathKind::Rooted);
  EXPECT_TRUE(Path::parse(Text(u""), {}).isEmpty());
  try {
    Path::parse(Text(u"a"), {u"b|c"});
    FAIL() << "parsed";
  } catch (const PathSyntaxFailure& failure) {
    EXPECT_EQ(failure.message(), Text(u"Illegal char <|> at index 3: a\\b|c"));
  }
}

TEST(PathParse, AbsentFirstTextIsAMissingValueBeforeAnythingIsParsed) {
  try {
    Path::parse(std::nullopt, {u"a|b"});
    FAIL() << "parsed";
  } catch (const MissingValueFailure& failure) {
    EXPECT_FALSE(failure.message().has_value());
  }
}

/// Every text of up to `maxLength` units drawn from characters that matter to
/// the parser: separators, the drive colon, blanks, dots and a prefix mark.
std::vector<Text> generatedTexts(std::size_t maxLength) {
  constexpr std::array<char16_t, 8> kAlphabet = {u'a', u'C', u'\\', u'/', u':', u' ', u'.', u'?'};
  std::vector<Text> texts = {Text()};
  std::size_t previousStart = 0;
  for (std::size_t length = 1; length <= maxLength; ++length) {
    const std::size_t previousEnd = texts.size();
    for (std::size_t i = previousStart; i < previousEnd; ++i) {
      for (const char16_t c : kAlphabet) texts.push_back(texts[i] + c);
    }
    previousStart = previousEnd;
  }
  return texts;
}

void expectWellFormed(const Path& path) {
  const Text& text = path.text();
  EXPECT_EQ(text.find(u'/'), Text::npos);
  ASSERT_EQ(text.compare(0, path.root().size(), path.root()), 0) << "the root begins the text";
  const std::u16string_view names = std::u16string_view(text).substr(path.root().size());
  if (!names.empty()) {
    EXPECT_NE(names.front(), u'\\') << "empty first name";
    EXPECT_NE(names.back(), u'\\') << "empty last name";
    EXPECT_EQ(names.find(u"\\\\"), std::u16string_view::npos) << "empty name";
  }
}

TEST(PathParseProperty, EveryParsedTextFormParsesToTheSamePath) {
  std::size_t parsed = 0;
  std::size_t refused = 0;
  for (const Text& input : generatedTexts(5)) {
    SCOPED_TRACE(trace(input));
    std::optional<Path> path;
    try {
      path = Path::parse(input);
    } catch (const PathSyntaxFailure&) {
      ++refused;
      continue;
    }
    ++parsed;
    expectWellFormed(*path);
    const Path again = Path::parse(path->text());
    EXPECT_EQ(again.kind(), path->kind());
    EXPECT_EQ(again.root(), path->root());
    EXPECT_EQ(again.text(), path->text());

    // The parent and the last element put together give the path back.
    const std::optional<Path> parent = path->getParent();
    const std::optional<Path> name = path->getFileName();
    if (parent && name) {
      EXPECT_EQ(parent->resolve(*name).text(), path->text());
    }
    const Path normal = path->normalize();
    expectWellFormed(normal);
    EXPECT_EQ(normal.normalize().text(), normal.text());
    if (::testing::Test::HasFailure()) return;
  }
  // Both outcomes must be well represented, or the property says little.
  EXPECT_GT(parsed, 1000u);
  EXPECT_GT(refused, 1000u);
}

}  // namespace
}  // namespace tessfold
