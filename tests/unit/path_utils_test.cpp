#include "core/path_utils.h"

#include <gtest/gtest.h>

#include "base/text.h"
#include "core/exec.h"
#include "platform_fixtures.h"

namespace tessfold {
namespace {

constexpr char16_t kRootKey[] = u"com.quorvane.tessfold.root";

// The executable folder is C:\app\bin and the working folder C:\work.
class ConfiguredPathTest : public testkit::FakePlatformTest {
 protected:
  ConfiguredPathTest() {
    env.set(u"LOCALAPPDATA", u"C:\\Users\\u\\AppData\\Local");
    env.set(u"V", u"rt");
    env.set(u"X", u"x");
    env.set(u"E", u"");
    env.set(u"A", u"D:\\data");
    env.set(u"IN", u"D:\\data\\in");
    env.set(u"W", u"%B%");
    env.set(u"B", u"never");
    env.set(u"ProgramFiles(x86)", u"C:\\Program Files (x86)");
    env.set(u"MY-VAR", u"never");
    env.set(u"BAD", u"x|y");
    env.driveFolders = {{u'D', u"D:\\cur"}};
  }

  // The root setting with this value on the settings file's last line,
  // resolved as the layout asks for it.
  Text resolved(const std::string& value) {
    files.addFile(u"C:\\app\\bin\\QuorvaneTessfold.ini", "#settings\ncom.quorvane.tessfold.root=" + value);
    return Exec(run, {}).resolvePropertyPath(kRootKey).text();
  }
  Text failure(const std::string& value) {
    try {
      return u"no failure: " + resolved(value);
    } catch (const Failure& failure) {
      return ascii(failure.kindName()) + u": " + failure.message().value_or(u"null");
    }
  }
};

TEST_F(ConfiguredPathTest, ResolvesTheValueAgainstTheExecutableFolder) {
  const struct {
    std::string value;
    const char16_t* path;
  } cases[] = {
      // Without references.
      {"..\\runtimes", u"C:\\app\\runtimes"},
      {"D:/rt", u"D:\\rt"},
      {"\\rt", u"C:\\rt"},
      {"rt", u"C:\\app\\bin\\rt"},
      {"", u"C:\\app\\bin"},
      {"50%", u"C:\\app\\bin\\50%"},
      {"D:x", u"D:\\cur\\x"},
      // A reference at the start replaces the last element.
      {"%LOCALAPPDATA%\\vendor\\rt", u"C:\\Users\\u\\AppData\\Local\\vendor\\rt"},
      {"%V%", u"C:\\app\\rt"},
      {"%v%", u"C:\\app\\rt"},
      // Unset and empty variables.
      {"%NOPE%\\x", u"C:\\app\\bin\\%NOPE%\\x"},
      {"%E%\\x", u"C:\\app\\x"},
      // Text before a reference is joined in one step.
      {"sub\\%V%", u"C:\\app\\bin\\rt"},
      {"C:\\rt\\%X%", u"C:\\x"},
      {"\\sub\\%V%", u"C:\\rt"},
      {"%%V%", u"C:\\app\\bin\\rt"},
      // Two references.
      {"%A%%V%", u"D:\\rt"},
      {"%A%\\%V%", u"C:\\work\\rt"},
      // Text after the last reference is joined element by element.
      {"%A%\\x\\y\\", u"D:\\data\\x\\y"},
      {"%A%/x", u"D:\\data\\x"},
      {"%IN%\\..\\x", u"D:\\data\\x"},
      {"%A%B%", u"D:\\data\\B%"},
      {"%A%\\\\x", u"D:\\data\\x"},
      // Names.
      {"%ProgramFiles(x86)%", u"C:\\Program Files (x86)"},
      {"%MY-VAR%", u"C:\\app\\bin\\%MY-VAR%"},
      {"%V\xC3\xA4%", u"C:\\app\\bin\\%V\u00e4%"},
      // Values are not expanded again.
      {"%W%", u"C:\\app\\%B%"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(failure(c.value), u"no failure: " + Text(c.path)) << c.value;
  }
}

TEST_F(ConfiguredPathTest, ReferenceAtTheDriveRootStandsAloneAndIsMadeAbsolute) {
  env.executable = u"C:\\QuorvaneTessfold.exe";
  files.addFile(u"C:\\QuorvaneTessfold.ini", "com.quorvane.tessfold.root=%V%\n");
  EXPECT_EQ(Exec(run, {}).resolvePropertyPath(kRootKey).text(), u"C:\\work\\rt");
}

TEST_F(ConfiguredPathTest, InvalidPiecesFailNamingThePiece) {
  const struct {
    std::string value;
    const char16_t* failure;
  } cases[] = {
      {"rt ", u"PathSyntaxFailure: Trailing char < > at index 2: rt "},
      {"rt\r", u"PathSyntaxFailure: Illegal char <\r> at index 2: rt\r"},
      {"a\x1Fz", u"PathSyntaxFailure: Illegal char <\x1F> at index 1: a\x1Fz"},  // the last below U+0020
      {"a|b%V%", u"PathSyntaxFailure: Illegal char <|> at index 1: a|b"},
      {"%BAD%", u"PathSyntaxFailure: Illegal char <|> at index 1: x|y"},
      {"%V%\\x\\a|b", u"PathSyntaxFailure: Illegal char <|> at index 1: a|b"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(failure(c.value), Text(c.failure)) << c.value;
  }
}

TEST_F(ConfiguredPathTest, MissingKeyIsAMissingValue) {
  files.addFile(u"C:\\app\\bin\\QuorvaneTessfold.ini", "com.quorvane.tessfold.java.dir=C:\\rt\n");
  Exec exec(run, {});
  try {
    exec.resolvePropertyPath(kRootKey);
    ADD_FAILURE() << "no failure";
  } catch (const MissingValueFailure& failure) {
    EXPECT_FALSE(failure.message());
    EXPECT_EQ(failure.frames().front().operation, "resolvePropertyPath");
  }
}

TEST_F(ConfiguredPathTest, ExpansionWorksOnAnyBase) {
  const Path base = Path::parse(u"D:\\base\\dir");
  const auto expand = [&](const Path& from, std::u16string_view text) {
    return PathUtils::addEnvResolvedPath(env, run.folders(), from, text).text();
  };
  EXPECT_EQ(expand(base, u"%V%\\x"), u"D:\\base\\rt\\x");
  EXPECT_EQ(expand(Path::parse(u"rel"), u"a\\..\\b"), u"C:\\work\\rel\\b");
}

}  // namespace
}  // namespace tessfold
