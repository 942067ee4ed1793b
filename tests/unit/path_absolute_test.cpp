#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/failure.h"
#include "base/text.h"
#include "core/run_state.h"
#include "path/path.h"
#include "path_printing.h"
#include "platform_fixtures.h"

namespace tessfold {
namespace {

using K = PathKind;

class PathAbsoluteTest : public testkit::FakePlatformTest {
 protected:
  Path absolute(std::u16string_view text) { return Path::parse(text).toAbsolutePath(run.folders()); }
};

struct Absolute {
  Text path;
  Text text;
  PathKind kind;
  Text root;
};

TEST_F(PathAbsoluteTest, CompletesEachKindAgainstTheWorkingFolder) {
  env.driveFolders = {{u'D', u"D:\\dcur"}, {u'E', u"E:\\"}};
  const std::vector<Absolute> cases = {
      {u"x\\..\\y", u"C:\\work\\x\\..\\y", K::DriveAbsolute, u"C:\\"},
      {u"", u"C:\\work", K::DriveAbsolute, u"C:\\"},
      {u"\\y", u"C:\\y", K::DriveAbsolute, u"C:\\"},
      {u"\\", u"C:\\", K::DriveAbsolute, u"C:\\"},
      {u"c:y\\.", u"C:\\work\\y\\.", K::DriveAbsolute, u"C:\\"},
      {u"C:", u"C:\\work", K::DriveAbsolute, u"C:\\"},
      {u"D:y", u"D:\\dcur\\y", K::DriveAbsolute, u"D:\\"},
      {u"d:", u"D:\\dcur", K::DriveAbsolute, u"D:\\"},
      {u"E:y", u"E:\\y", K::DriveAbsolute, u"E:\\"},
      {u"E:", u"E:\\", K::DriveAbsolute, u"E:\\"},
      {u"c:\\abs\\..", u"c:\\abs\\..", K::DriveAbsolute, u"c:\\"},
      {u"\\\\srv\\share\\x", u"\\\\srv\\share\\x", K::Unc, u"\\\\srv\\share\\"},
  };
  for (const Absolute& c : cases) {
    SCOPED_TRACE(encodeUtf8Lenient(c.path));
    const Path path = absolute(c.path);
    EXPECT_EQ(path.text(), c.text);
    EXPECT_EQ(path.kind(), c.kind);
    EXPECT_EQ(path.root(), c.root);
  }
}

TEST_F(PathAbsoluteTest, WorkingFolderIsParsedLikeAnyText) {
  env.working = u"C:/w//v/";
  EXPECT_EQ(absolute(u"x").text(), u"C:\\w\\v\\x");
}

TEST_F(PathAbsoluteTest, WorkingFolderAtADriveRootGetsNoSecondSeparator) {
  env.working = u"C:\\";
  EXPECT_EQ(absolute(u"x").text(), u"C:\\x");
  EXPECT_EQ(absolute(u"C:x").text(), u"C:\\x");
  EXPECT_EQ(absolute(u"").text(), u"C:\\");
}

TEST_F(PathAbsoluteTest, UncWorkingFolderLendsItsShareToRootedPaths) {
  env.working = u"\\\\srv\\share\\w";
  env.driveFolders = {{u'C', u"C:\\cur"}};
  EXPECT_EQ(absolute(u"x").text(), u"\\\\srv\\share\\w\\x");
  EXPECT_EQ(absolute(u"\\y").text(), u"\\\\srv\\share\\y");
  EXPECT_EQ(absolute(u"\\y").kind(), PathKind::Unc);
  EXPECT_EQ(absolute(u"C:y").text(), u"C:\\cur\\y");
}

TEST_F(PathAbsoluteTest, WorkingFolderIsReadOnceUntilReset) {
  EXPECT_EQ(absolute(u"x").text(), u"C:\\work\\x");
  env.working = u"D:\\other";
  EXPECT_EQ(absolute(u"x").text(), u"C:\\work\\x");
  run.workingFolder.reset();
  EXPECT_EQ(absolute(u"x").text(), u"D:\\other\\x");
}

TEST_F(PathAbsoluteTest, AbsolutePathsNeverAskForTheWorkingFolder) {
  env.working = u"not|a path";
  EXPECT_EQ(absolute(u"C:\\x").text(), u"C:\\x");
  EXPECT_THROW(absolute(u"x"), PathSyntaxFailure);
}

TEST_F(PathAbsoluteTest, UnknownDriveIsAnUncheckedFailureWithAnIoCause) {
  try {
    absolute(u"e:y");
    FAIL() << "made absolute";
  } catch (const IoFailure&) {
    FAIL() << "handlers of I/O failures must not take it";
  } catch (const UncheckedIoFailure& failure) {
    EXPECT_EQ(failure.message(), Text(u"Unable to get working directory of drive 'E'"));
    ASSERT_NE(failure.cause(), nullptr);
    EXPECT_NE(dynamic_cast<const IoFailure*>(failure.cause()), nullptr);
    EXPECT_EQ(failure.cause()->message(), failure.message());
    ASSERT_FALSE(failure.frames().empty());
    EXPECT_EQ(failure.frames().front().type, "tessfold.Path");
    EXPECT_EQ(failure.frames().front().operation, "toAbsolutePath");
  }
}

}  // namespace
}  // namespace tessfold
