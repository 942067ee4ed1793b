#include "platform/command_line_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/text.h"

namespace tessfold {
namespace {

struct ProgramCase {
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
        ProgramCase{u"C:\\jre\\bin\\javaw.exe", u"C:\\jre\\bin\\javaw.exe"},
        ProgramCase{u"C:/jre//bin\\\\/javaw.exe", u"C:\\jre\\bin\\javaw.exe"},
        ProgramCase{u"C:\\jre\\bin\\", u"C:\\jre\\bin"},
        ProgramCase{u"C:\\Program Files\\jre\\bin\\javaw.exe", u"\"C:\\Program Files\\jre\\bin\\javaw.exe\""},
        ProgramCase{u"C:\\Program Files\\jre\\bin\\\\", u"\"C:\\Program Files\\jre\\bin\""},
        ProgramCase{u"C:\\a\u00A0b\\javaw.exe", u"\"C:\\a\u00A0b\\javaw.exe\""},
        ProgramCase{u"C:\\a\tb\\javaw.exe", u"\"C:\\a\tb\\javaw.exe\""},
        ProgramCase{u"\"C:\\Program Files\\javaw.exe\"", u"\"C:\\Program Files\\javaw.exe\""},
        ProgramCase{u"", u"\"\""},
        // A UNC or device path keeps the two separators that open it.
        ProgramCase{u"\\\\server\\share\\\\jre/bin/javaw.exe", u"\\\\server\\share\\jre\\bin\\javaw.exe"},
        ProgramCase{u"//server/share/javaw.exe", u"\\\\server\\share\\javaw.exe"},
        ProgramCase{u"\\\\?\\C:\\jre\\javaw.exe", u"\\\\?\\C:\\jre\\javaw.exe"},
        ProgramCase{u"\\\\\\server\\javaw.exe", u"\\\\server\\javaw.exe"}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

struct ArgumentCase {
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
    ::testing::Values(ArgumentCase{u"-Xmx512m", u"-Xmx512m"}, ArgumentCase{u"a b", u"\"a b\""},
                      ArgumentCase{u"", u"\"\""}, ArgumentCase{u" ", u"\" \""},
                      // Elements that carry their own quotes pass unchanged, blanks or not.
                      ArgumentCase{u"\"a b\"", u"\"a b\""}, ArgumentCase{u"\"ab\"", u"\"ab\""},
                      ArgumentCase{u"\"\"", u"\"\""},
                      // A quote at one end only does not count as enclosing.
                      ArgumentCase{u"\"a b", u"\"\"a b\""}, ArgumentCase{u"a b\"", u"\"a b\"\""},
                      ArgumentCase{u"\"", u"\""},
                      // Quotes inside are never escaped.
                      ArgumentCase{u"a\"b", u"a\"b"}, ArgumentCase{u"-Dx=\"a b\"", u"\"-Dx=\"a b\"\""},
                      // Trailing backslashes are doubled only inside added quotes.
                      ArgumentCase{u"C:\\dir with blank\\", u"\"C:\\dir with blank\\\\\""},
                      ArgumentCase{u"C:\\a b\\\\\\", u"\"C:\\a b\\\\\\\\\\\\\""},
                      ArgumentCase{u"a b\\c", u"\"a b\\c\""}, ArgumentCase{u"C:\\dir\\", u"C:\\dir\\"},
                      ArgumentCase{u"C:\\dir\\\\", u"C:\\dir\\\\"},
                      // Slashes in arguments are no separators.
                      ArgumentCase{u"a//b/", u"a//b/"},
                      // Every space character counts, the no-break spaces included.
                      ArgumentCase{u"a\u00A0b", u"\"a\u00A0b\""}, ArgumentCase{u"a\u2007b", u"\"a\u2007b\""},
                      ArgumentCase{u"a\u202Fb", u"\"a\u202Fb\""}, ArgumentCase{u"a\u3000b", u"\"a\u3000b\""},
                      ArgumentCase{u"a\u2028b", u"\"a\u2028b\""}, ArgumentCase{u"a\tb", u"\"a\tb\""},
                      ArgumentCase{u"a\nb", u"\"a\nb\""}, ArgumentCase{u"a\u001Fb", u"\"a\u001Fb\""},
                      ArgumentCase{u"a\u200Bb", u"a\u200Bb"}, ArgumentCase{u"\u00FC\u20AC", u"\u00FC\u20AC"}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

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
