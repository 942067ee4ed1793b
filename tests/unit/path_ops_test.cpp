#include <gtest/gtest.h>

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

std::string trace(std::u16string_view a, std::u16string_view b = {}) {
  return encodeUtf8Lenient(a) + " | " + encodeUtf8Lenient(b);
}

struct Joined {
  Text base;
  Text other;
  Text text;
  PathKind kind;
  Text root;
};

void expectJoined(const Path& joined, const Joined& c) {
  EXPECT_EQ(joined.text(), c.text);
  EXPECT_EQ(joined.kind(), c.kind);
  EXPECT_EQ(joined.root(), c.root);
}

TEST(PathResolve, JoinsByTheKindOfTheOtherPath) {
  const std::vector<Joined> cases = {
      {u"C:\\a", u"b", u"C:\\a\\b", K::DriveAbsolute, u"C:\\"},
      {u"C:\\", u"b", u"C:\\b", K::DriveAbsolute, u"C:\\"},
      {u"C:\\a", u"D:\\b", u"D:\\b", K::DriveAbsolute, u"D:\\"},
      {u"C:\\a", u"\\b", u"C:\\b", K::DriveAbsolute, u"C:\\"},
      {u"C:\\a", u"c:b", u"C:\\a\\b", K::DriveAbsolute, u"C:\\"},
      {u"C:\\", u"c:b", u"C:\\b", K::DriveAbsolute, u"C:\\"},
      {u"C:\\a", u"D:b", u"D:b", K::DriveRelative, u"D:"},
      {u"C:\\a", u"", u"C:\\a", K::DriveAbsolute, u"C:\\"},
      {u"C:\\a", u"\\\\h\\s\\x", u"\\\\h\\s\\x", K::Unc, u"\\\\h\\s\\"},
      {u"C:", u"b", u"C:b", K::DriveRelative, u"C:"},
      {u"C:a", u"b", u"C:a\\b", K::DriveRelative, u"C:"},
      {u"C:a", u"\\b", u"C:\\b", K::DriveAbsolute, u"C:\\"},
      {u"C:a", u"C:b", u"C:b", K::DriveRelative, u"C:"},
      {u"\\\\srv\\share\\a", u"\\b", u"\\\\srv\\share\\b", K::Unc, u"\\\\srv\\share\\"},
      {u"\\\\srv\\share\\", u"b", u"\\\\srv\\share\\b", K::Unc, u"\\\\srv\\share\\"},
      {u"\\\\srv\\share\\a", u"C:b", u"C:b", K::DriveRelative, u"C:"},
      {u"\\a", u"b", u"\\a\\b", K::Rooted, u"\\"},
      {u"\\a", u"\\b", u"\\b", K::Rooted, u"\\"},
      {u"\\", u"b", u"\\b", K::Rooted, u"\\"},
      {u"a", u"b", u"a\\b", K::Relative, u""},
      {u"a", u"\\b", u"\\b", K::Rooted, u"\\"},
      {u"a", u"C:b", u"C:b", K::DriveRelative, u"C:"},
      {u"", u"b", u"b", K::Relative, u""},
      {u"", u"", u"", K::Relative, u""},
  };
  for (const Joined& c : cases) {
    SCOPED_TRACE(trace(c.base, c.other));
    expectJoined(Path::parse(c.base).resolve(c.other), c);
    EXPECT_EQ(Path::parse(c.base).resolve(Path::parse(c.other)).text(), c.text);
  }
}

// A drive alone names the current folder of that drive, so joining it to a
// folder on the same drive gives that folder, never a text with a separator
// after its last name.
TEST(PathResolve, SameDriveAloneGivesTheFolderItself) {
  EXPECT_EQ(Path::parse(u"C:\\a").resolve(u"c:").text(), u"C:\\a");
  EXPECT_EQ(Path::parse(u"C:\\").resolve(u"C:").text(), u"C:\\");
  EXPECT_EQ(Path::parse(u"C:\\a").resolve(u"D:").text(), u"D:");
}

TEST(PathResolve, BadTextFailsInParse) {
  try {
    Path::parse(u"C:\\a").resolve(u"b\\c ");
    FAIL() << "resolved";
  } catch (const PathSyntaxFailure& failure) {
    EXPECT_EQ(failure.message(), Text(u"Trailing char < > at index 3: b\\c "));
    ASSERT_EQ(failure.frames().size(), 2u);
    EXPECT_EQ(failure.frames()[0].operation, "parse");
    EXPECT_EQ(failure.frames()[1].operation, "resolve");
  }
}

// A listed name is one element as it stands: it is never read as a path, so
// neither a drive nor a separator in it can lead elsewhere.
TEST(PathResolveName, AppendsOnePlainNameAsItStands) {
  const std::vector<Joined> cases = {
      {u"C:\\rt", u"jdk", u"C:\\rt\\jdk", K::DriveAbsolute, u"C:\\"},
      {u"C:\\", u"jdk", u"C:\\jdk", K::DriveAbsolute, u"C:\\"},
      {u"\\\\h\\s\\", u" lead.x", u"\\\\h\\s\\ lead.x", K::Unc, u"\\\\h\\s\\"},
      {u"D:a", u".hidden", u"D:a\\.hidden", K::DriveRelative, u"D:"},
      {u"", u"caf\xDCE9", u"caf\xDCE9", K::Relative, u""},
  };
  for (const Joined& c : cases) {
    SCOPED_TRACE(trace(c.base, c.other));
    EXPECT_TRUE(Path::isPlainName(c.other));
    expectJoined(Path::parse(c.base).resolveName(c.other), c);
  }
}

TEST(PathResolveName, RefusesWhatIsNotOnePlainNameNamingTheJoinedText) {
  const struct {
    Text name;
    Text message;
  } cases[] = {
      {u"z:jdk", u"Illegal char <:> at index 7: C:\\rt\\z:jdk"},
      {u"notes?.txt", u"Illegal char <?> at index 11: C:\\rt\\notes?.txt"},
      {u"a|b", u"Illegal char <|> at index 7: C:\\rt\\a|b"},
      {u"a\\b", u"Illegal char <\\> at index 7: C:\\rt\\a\\b"},
      {u"a/b", u"Illegal char </> at index 7: C:\\rt\\a/b"},
      {u"jdk ", u"Trailing char < > at index 9: C:\\rt\\jdk "},
      {u"jdk.", u"Trailing char <.> at index 9: C:\\rt\\jdk."},
      {u"..", u"Trailing char <.> at index 7: C:\\rt\\.."},
      {u"", u"Empty name: C:\\rt\\"},
      {u"tab\there", u"Illegal char <\t> at index 9: C:\\rt\\tab\there"},
      {u"*", u"Illegal char <*> at index 6: C:\\rt\\*"},
      {u"a<b>", u"Illegal char <<> at index 7: C:\\rt\\a<b>"},
      {u"\"q\"", u"Illegal char <\"> at index 6: C:\\rt\\\"q\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(trace(c.name));
    EXPECT_FALSE(Path::isPlainName(c.name));
    try {
      Path::parse(u"C:\\rt").resolveName(c.name);
      ADD_FAILURE() << "joined";
    } catch (const PathSyntaxFailure& failure) {
      EXPECT_EQ(failure.message(), c.message);
    }
  }
}

TEST(PathResolveSibling, ReplacesTheLastElement) {
  const std::vector<Joined> cases = {
      {u"C:\\a\\b", u"x", u"C:\\a\\x", K::DriveAbsolute, u"C:\\"},
      {u"C:\\a\\b", u"", u"C:\\a", K::DriveAbsolute, u"C:\\"},
      {u"C:\\", u"x", u"x", K::Relative, u""},
      {u"C:\\a\\b", u"D:\\y", u"D:\\y", K::DriveAbsolute, u"D:\\"},
      {u"C:\\a\\b", u"\\y", u"C:\\y", K::DriveAbsolute, u"C:\\"},
      {u"C:\\a", u"x\\y", u"C:\\x\\y", K::DriveAbsolute, u"C:\\"},
      {u"a", u"y", u"y", K::Relative, u""},
      {u"a\\b", u"y", u"a\\y", K::Relative, u""},
      {u"D:a", u"y", u"D:y", K::DriveRelative, u"D:"},
      {u"", u"y", u"y", K::Relative, u""},
  };
  for (const Joined& c : cases) {
    SCOPED_TRACE(trace(c.base, c.other));
    expectJoined(Path::parse(c.base).resolveSibling(c.other), c);
  }
  EXPECT_THROW(Path::parse(u"C:\\a").resolveSibling(u"a|b"), PathSyntaxFailure);
}

struct Part {
  Text path;
  std::optional<Text> result;
};

TEST(PathParent, CutsAtTheLastSeparatorKeepingKindAndRoot) {
  const std::vector<Part> cases = {
      {u"C:\\a", u"C:\\"},
      {u"C:\\a\\b\\c", u"C:\\a\\b"},
      {u"C:\\", std::nullopt},
      {u"a", std::nullopt},
      {u"a\\b", u"a"},
      {u"\\a", u"\\"},
      {u"\\", std::nullopt},
      {u"D:a", u"D:"},
      {u"D:a\\b", u"D:a"},
      {u"D:", std::nullopt},
      {u"", std::nullopt},
      {u"\\\\srv\\share\\a", u"\\\\srv\\share\\"},
      {u"\\\\srv\\share\\", std::nullopt},
  };
  for (const Part& c : cases) {
    SCOPED_TRACE(trace(c.path));
    const Path path = Path::parse(c.path);
    const std::optional<Path> parent = path.getParent();
    ASSERT_EQ(parent.has_value(), c.result.has_value());
    if (!parent) continue;
    EXPECT_EQ(parent->text(), *c.result);
    EXPECT_EQ(parent->kind(), path.kind());
    EXPECT_EQ(parent->root(), path.root());
  }
}

TEST(PathFileName, IsTheLastNameAsARelativePath) {
  const std::vector<Part> cases = {
      {u"", u""},
      {u"C:\\", std::nullopt},
      {u"C:", std::nullopt},
      {u"\\", std::nullopt},
      {u"C:\\a\\b", u"b"},
      {u"C:\\a", u"a"},
      {u"D:a", u"a"},
      {u"D:a\\b", u"b"},
      {u"\\a", u"a"},
      {u"a", u"a"},
      {u"a\\..", u".."},
      {u"\\\\srv\\share\\x", u"x"},
      {u"\\\\srv\\share\\", std::nullopt},
  };
  for (const Part& c : cases) {
    SCOPED_TRACE(trace(c.path));
    const std::optional<Path> name = Path::parse(c.path).getFileName();
    ASSERT_EQ(name.has_value(), c.result.has_value());
    if (!name) continue;
    EXPECT_EQ(name->text(), *c.result);
    EXPECT_EQ(name->kind(), PathKind::Relative);
    EXPECT_EQ(name->root(), u"");
  }
}

struct Normalised {
  Text path;
  Text text;
};

TEST(PathNormalize, RemovesDotsAndBacksOutByKind) {
  const std::vector<Normalised> cases = {
      {u"C:\\a\\.\\b\\..\\c", u"C:\\a\\c"},
      {u"C:\\..\\a", u"C:\\a"},
      {u"C:\\a\\b\\..\\..\\..", u"C:\\"},
      {u"\\\\srv\\share\\..\\x", u"\\\\srv\\share\\x"},
      {u"\\..\\..\\x", u"\\x"},
      {u"..\\a", u"..\\a"},
      {u"a\\..", u""},
      {u".", u""},
      {u"a\\b\\..\\..\\..", u".."},
      {u"a\\..\\..\\b", u"..\\b"},
      {u"..\\..\\a\\..\\b", u"..\\..\\b"},
      {u"a\\b\\c\\..\\..\\d", u"a\\d"},
      {u"D:..\\x", u"D:..\\x"},
      {u"D:a\\..", u"D:"},
      {u"x\\.\\y", u"x\\y"},
      {u"a\\...\\.a\\a.", u"a\\...\\.a\\a."},
      {u"C:\\", u"C:\\"},
      {u"", u""},
  };
  for (const Normalised& c : cases) {
    SCOPED_TRACE(trace(c.path));
    const Path path = Path::parse(c.path);
    const Path normal = path.normalize();
    EXPECT_EQ(normal.text(), c.text);
    EXPECT_EQ(normal.kind(), path.kind());
    EXPECT_EQ(normal.root(), path.root());
  }
}

struct Relativized {
  Text base;
  Text other;
  Text result;
};

TEST(PathRelativize, GivesTheNamesFromBaseToOther) {
  const std::vector<Relativized> cases = {
      {u"C:\\r", u"C:\\r\\a\\b", u"a\\b"},
      {u"C:\\r", u"C:\\r", u""},
      {u"C:\\r", u"c:\\R\\a", u"a"},
      {u"C:\\\u0105a", u"C:\\\u0104A\\x", u"x"},  // letters beyond ASCII by their upper case too
      {u"C:\\\u0105a", u"C:\\\u0104b", u"..\\\u0104b"},
      {u"C:\\r\\a", u"C:\\r\\b", u"..\\b"},
      {u"C:\\r\\a\\b", u"C:\\r", u"..\\.."},
      {u"C:\\r\\.\\a", u"C:\\r\\x\\..\\b", u"..\\b"},
      {u"C:\\", u"C:\\a", u"a"},
      {u"\\\\srv\\share\\a", u"\\\\SRV\\Share\\a\\b", u"b"},
      {u"D:a", u"d:a\\b", u"b"},
      {u"", u"a\\b", u"a\\b"},
      {u"a", u"b", u"..\\b"},
      {u"a\\..", u"y", u"y"},
      {u"..\\a", u"..\\b", u"..\\b"},
  };
  for (const Relativized& c : cases) {
    SCOPED_TRACE(trace(c.base, c.other));
    const Path relative = Path::parse(c.base).relativize(Path::parse(c.other));
    EXPECT_EQ(relative.text(), c.result);
    EXPECT_EQ(relative.kind(), PathKind::Relative);
    EXPECT_EQ(relative.root(), u"");
  }
}

Text relativizeFailure(std::u16string_view base, std::u16string_view other) {
  try {
    Path::parse(base).relativize(Path::parse(other));
  } catch (const ArgumentFailure& failure) {
    EXPECT_EQ(failure.frames().front().operation, "relativize");
    return failure.message().value_or(u"<no message>");
  }
  return u"relativized";
}

TEST(PathRelativize, RefusesWhatItCannotExpress) {
  EXPECT_EQ(relativizeFailure(u"C:\\r", u"r"), u"'other' is different type of Path");
  EXPECT_EQ(relativizeFailure(u"C:\\r", u"\\r"), u"'other' is different type of Path");
  EXPECT_EQ(relativizeFailure(u"C:\\r", u""), u"'other' is different type of Path");
  EXPECT_EQ(relativizeFailure(u"C:\\r", u"D:\\r"), u"'other' has different root");
  EXPECT_EQ(relativizeFailure(u"\\\\h\\s\\r", u"\\\\h\\t\\r"), u"'other' has different root");
  EXPECT_EQ(relativizeFailure(u"..\\a", u"b"), u"Unable to compute relative  path from ..\\a to b");
  // The message names the paths as given, not as normalised.
  EXPECT_EQ(relativizeFailure(u"x\\..\\..\\y", u"z"),
            u"Unable to compute relative  path from x\\..\\..\\y to z");
}

}  // namespace
}  // namespace tessfold
