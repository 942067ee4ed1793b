#include "platform/command_line_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/text.h"

namespace tessfold {
namespace {

struct ProgramCase {
  const char* name;
  std::u16string path;
  std::u16string text;
};

class ProgramPathText : public ::testing::TestWithParam<ProgramCase> {};

TEST_P(ProgramPathText, IsNormalisedAndQuotedOnlyWhenItMustBe) {
  EXPECT_EQ(encodeUtf8(commandLineText({GetParam().path})), encodeUtf8(GetParam().text));
}

INSTANTIATE_TEST_SUITE_P(
    Table, ProgramPathText,
    ::testing::Values(
        ProgramCase{"Plain", u"C:\\jre\\bin\\javaw.exe", u"C:\\jre\\bin\\javaw.exe"},
        ProgramCase{"SlashesAndDoubledSeparators", u"C:/jre//bin\\\\/javaw.exe", u"C:\\jre\\bin\\javaw.exe"},
        ProgramCase{"TrailingSeparator", u"C:\\jre\\bin\\", u"C:\\jre\\bin"},
        ProgramCase{"BlankQuoted", u"C:\\Program Files\\jre\\bin\\javaw.exe",
                    u"\"C:\\Program Files\\jre\\bin\\javaw.exe\""},
        ProgramCase{"BlankAndTrailingSeparators", u"C:\\Program Files\\jre\\bin\\\\",
                    u"\"C:\\Program Files\\jre\\bin\""},
        ProgramCase{"NoBreakSpaceQuoted", u"C:\\a\u00A0b\\javaw.exe", u"\"C:\\a\u00A0b\\javaw.exe\""},
        ProgramCase{"TabQuoted", u"C:\\a\tb\\javaw.exe", u"\"C:\\a\tb\\javaw.exe\""},
        ProgramCase{"AlreadyQuoted", u"\"C:\\Program Files\\javaw.exe\"",
                    u"\"C:\\Program Files\\javaw.exe\""},
        ProgramCase{"Empty", u"", u"\"\""},
        // A UNC or device path keeps the two separators that open it.
        ProgramCase{"UncKeepsItsOpening", u"\\\\server\\share\\\\jre/bin/javaw.exe",
                    u"\\\\server\\share\\jre\\bin\\javaw.exe"},
        ProgramCase{"UncWithSlashes", u"//server/share/javaw.exe", u"\\\\server\\share\\javaw.exe"},
        ProgramCase{"DevicePrefix", u"\\\\?\\C:\\jre\\javaw.exe", u"\\\\?\\C:\\jre\\javaw.exe"},
        ProgramCase{"ThreeLeadingSeparators", u"\\\\\\server\\javaw.exe", u"\\\\server\\javaw.exe"}),
    [](const auto& info) { return std::string(info.param.name); });

struct ArgumentCase {
  const char* name;
  std::u16string element;
  std::u16string written;
};

class ArgumentText : public ::testing::TestWithParam<ArgumentCase> {};

TEST_P(ArgumentText, FollowsOneBlankQuotedOnlyWhenItMustBe) {
  const std::u16string text = commandLineText({u"C:\\jre\\javaw.exe", GetParam().element});
  EXPECT_EQ(encodeUtf8(text), encodeUtf8(u"C:\\jre\\javaw.exe " + GetParam().written));
}

INSTANTIATE_TEST_SUITE_P(
    Table, ArgumentText,
    ::testing::Values(
        ArgumentCase{"Plain", u"-Xmx512m", u"-Xmx512m"}, ArgumentCase{"Blank", u"a b", u"\"a b\""},
        ArgumentCase{"Empty", u"", u"\"\""}, ArgumentCase{"OneBlank", u" ", u"\" \""},
        // Elements that carry their own quotes pass unchanged, blanks or not.
        ArgumentCase{"QuotedWithBlank", u"\"a b\"", u"\"a b\""},
        ArgumentCase{"QuotedWithoutBlank", u"\"ab\"", u"\"ab\""}, ArgumentCase{"TwoQuotes", u"\"\"", u"\"\""},
        // A quote at one end only does not count as enclosing.
        ArgumentCase{"QuoteAtStartOnly", u"\"a b", u"\"\"a b\""},
        ArgumentCase{"QuoteAtEndOnly", u"a b\"", u"\"a b\"\""}, ArgumentCase{"OneQuote", u"\"", u"\""},
        // Quotes inside are never escaped.
        ArgumentCase{"QuoteInside", u"a\"b", u"a\"b"},
        ArgumentCase{"PropertyWithQuotedBlank", u"-Dx=\"a b\"", u"\"-Dx=\"a b\"\""},
        // Trailing backslashes are doubled only inside added quotes.
        ArgumentCase{"TrailingBackslashInQuotes", u"C:\\dir with blank\\", u"\"C:\\dir with blank\\\\\""},
        ArgumentCase{"ThreeTrailingBackslashesInQuotes", u"C:\\a b\\\\\\", u"\"C:\\a b\\\\\\\\\\\\\""},
        ArgumentCase{"BackslashInsideQuotes", u"a b\\c", u"\"a b\\c\""},
        ArgumentCase{"TrailingBackslashUnquoted", u"C:\\dir\\", u"C:\\dir\\"},
        ArgumentCase{"TwoTrailingBackslashesUnquoted", u"C:\\dir\\\\", u"C:\\dir\\\\"},
        // Slashes in arguments are no separators.
        ArgumentCase{"Slashes", u"a//b/", u"a//b/"},
        // Every space character counts, the no-break spaces included.
        ArgumentCase{"NoBreakSpace", u"a\u00A0b", u"\"a\u00A0b\""},
        ArgumentCase{"FigureSpace", u"a\u2007b", u"\"a\u2007b\""},
        ArgumentCase{"NarrowNoBreakSpace", u"a\u202Fb", u"\"a\u202Fb\""},
        ArgumentCase{"IdeographicSpace", u"a\u3000b", u"\"a\u3000b\""},
        ArgumentCase{"LineSeparator", u"a\u2028b", u"\"a\u2028b\""},
        ArgumentCase{"Tab", u"a\tb", u"\"a\tb\""}, ArgumentCase{"LineFeed", u"a\nb", u"\"a\nb\""},
        ArgumentCase{"UnitSeparator", u"a\u001Fb", u"\"a\u001Fb\""},
        ArgumentCase{"ZeroWidthSpaceUnquoted", u"a\u200Bb", u"a\u200Bb"},
        ArgumentCase{"NonAscii", u"\u00FC\u20AC", u"\u00FC\u20AC"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CommandLineText, JoinsEveryElementInOrder) {
  const std::vector<std::u16string> command{u"C:/Program Files/jre/bin/javaw.exe",
                                            u"-Xmx1g",
                                            u"",
                                            u"-Da=b c",
                                            u"\"x y\"",
                                            u"-cp",
                                            u"C:\\app\\q.jar",
                                            u"Main",
                                            u"tail\\"};
  EXPECT_EQ(encodeUtf8(commandLineText(command)),
            "\"C:\\Program Files\\jre\\bin\\javaw.exe\" -Xmx1g \"\" \"-Da=b c\" \"x y\" -cp C:\\app\\q.jar "
            "Main tail\\");
}

TEST(CommandLineText, ArgumentsAreNotNormalisedLikeTheProgram) {
  EXPECT_EQ(encodeUtf8(commandLineText({u"C:\\bin\\", u"C:\\bin\\", u"a//b"})), "C:\\bin C:\\bin\\ a//b");
}

TEST(HoldsNullCharacter, FindsItInAnyElement) {
  EXPECT_FALSE(holdsNullCharacter({}));
  EXPECT_FALSE(holdsNullCharacter({u"C:\\javaw.exe", u"", u"a b"}));
  EXPECT_TRUE(holdsNullCharacter({std::u16string(u"C:\\java\0w.exe", 13)}));
  EXPECT_TRUE(holdsNullCharacter({u"C:\\javaw.exe", u"a", std::u16string(1, u'\0')}));
}

}  // namespace
}  // namespace tessfold
