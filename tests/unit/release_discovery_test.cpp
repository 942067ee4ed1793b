#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "core/exec.h"
#include "failure_of.h"
#include "platform/platform.h"
#include "platform_fixtures.h"

namespace tessfold {
namespace {

using testkit::failureOf;
using testkit::FakeError;
using testkit::FakeOperation;
using Texts = std::vector<Text>;

constexpr char kSettings[] =
    "com.quorvane.tessfold.root=C:\\inst\r\ncom.quorvane.tessfold.java.dir=C:\\rt\r\n";

Texts textsOf(const std::vector<Path>& paths) {
  Texts texts;
  for (const Path& path : paths) texts.push_back(path.text());
  return texts;
}

class ReleaseDiscoveryTest : public testkit::FakePlatformTest {
 protected:
  ReleaseDiscoveryTest() { files.addFile(u"C:\\app\\bin\\QuorvaneTessfold.ini", kSettings); }

  Texts search(const Text& folder) {
    Exec exec(run, {});
    return textsOf(exec.detectJavaReleases(Path::parse(folder)));
  }

  StateFailure searchFailure(const Text& folder) {
    return failureOf<StateFailure>([&] { search(folder); });
  }
};

TEST_F(ReleaseDiscoveryTest, WalksDepthFirstInListingOrderNeverSorted) {
  // Created (and so listed) as zeta before alpha; the walk must keep that order.
  files.addFile(u"C:\\rt\\zeta\\z2\\release");
  files.addFile(u"C:\\rt\\zeta\\z1\\release");
  files.addFile(u"C:\\rt\\notes.txt");
  files.addFile(u"C:\\rt\\alpha\\release");
  files.addFolder(u"C:\\rt\\empty");
  EXPECT_EQ(search(u"C:\\rt"),
            (Texts{u"C:\\rt\\zeta\\z2\\release", u"C:\\rt\\zeta\\z1\\release", u"C:\\rt\\alpha\\release"}));
  EXPECT_EQ(files.openListings(), 0);
}

TEST_F(ReleaseDiscoveryTest, RuntimeHomeEndsTheDescent) {
  files.addFile(u"C:\\rt\\jdk\\release");
  files.addFile(u"C:\\rt\\jdk\\lib\\inner\\release");
  EXPECT_EQ(search(u"C:\\rt"), (Texts{u"C:\\rt\\jdk\\release"}));

  // A runtimes folder that is itself a home is not listed at all.
  files.addFile(u"C:\\rt\\release");
  const int opened = files.listingsOpened();
  EXPECT_EQ(search(u"C:\\rt"), (Texts{u"C:\\rt\\release"}));
  EXPECT_EQ(files.listingsOpened(), opened);
}

TEST_F(ReleaseDiscoveryTest, EmptyTreeFindsNothing) {
  files.addFolder(u"C:\\rt\\a\\b");
  files.addFile(u"C:\\rt\\a\\releases");
  EXPECT_EQ(search(u"C:\\rt"), Texts{});
}

TEST_F(ReleaseDiscoveryTest, ReleaseMustBeARegularFileReachedThroughLinks) {
  files.addFile(u"C:\\store\\release-file");
  files.addSymlink(u"C:\\rt\\linked\\release", u"C:\\store\\release-file", false);
  files.addSymlink(u"C:\\rt\\broken\\release", u"C:\\store\\gone", false);
  files.addFile(u"C:\\rt\\device\\release");
  files.markDevice(u"C:\\rt\\device\\release");
  files.addFile(u"C:\\rt\\upper\\RELEASE");
  files.addFile(u"C:\\rt\\denied\\release");
  files.inject(u"C:\\rt\\denied\\release", FakeOperation::Attributes, FakeError::AccessDenied);
  // A folder named release is no release file, and is searched like any other.
  files.addFile(u"C:\\rt\\folder\\release\\jdk\\release");
  EXPECT_EQ(search(u"C:\\rt"), (Texts{u"C:\\rt\\linked\\release", u"C:\\rt\\upper\\release",
                                      u"C:\\rt\\folder\\release\\jdk\\release"}));
}

TEST_F(ReleaseDiscoveryTest, JunctionIsEnteredSymbolicLinkToFolderIsNot) {
  files.addFile(u"C:\\elsewhere\\jdk\\release");
  files.addJunction(u"C:\\rt\\junction", u"C:\\elsewhere");
  files.addSymlink(u"C:\\rt\\symlink", u"C:\\elsewhere", true);
  files.addJunction(u"C:\\rt\\again", u"C:\\elsewhere");
  // Reached by two junctions, the runtime is found twice.
  EXPECT_EQ(search(u"C:\\rt"), (Texts{u"C:\\rt\\junction\\jdk\\release", u"C:\\rt\\again\\jdk\\release"}));
  // The rule is for entries: the searched folder itself may be a link.
  files.addSymlink(u"C:\\rt-link", u"C:\\elsewhere", true);
  EXPECT_EQ(search(u"C:\\rt-link"), (Texts{u"C:\\rt-link\\jdk\\release"}));
}

TEST_F(ReleaseDiscoveryTest, EntryWhoseAttributesCannotBeReadIsPassedOver) {
  files.addFile(u"C:\\rt\\hidden\\release");
  files.addFile(u"C:\\rt\\open\\release");
  files.inject(u"C:\\rt\\hidden", FakeOperation::Attributes, FakeError::AccessDenied);
  EXPECT_EQ(search(u"C:\\rt"), (Texts{u"C:\\rt\\open\\release"}));
}

TEST_F(ReleaseDiscoveryTest, FolderThatCannotBeListedFailsTheWholeSearch) {
  const struct {
    const char* what;
    Text folder;
    Text named;
  } cases[] = {
      {"missing runtimes folder", u"C:\\missing", u"C:\\missing"},
      {"runtimes folder is a file", u"C:\\rt\\plain.txt", u"C:\\rt\\plain.txt"},
      {"denied subfolder after a runtime was found", u"C:\\rt", u"C:\\rt\\b\\deep"},
      {"junction whose target is gone", u"C:\\dangling", u"C:\\dangling\\j"},
  };
  files.addFile(u"C:\\rt\\plain.txt");
  files.addFile(u"C:\\rt\\a\\release");
  files.addFolder(u"C:\\rt\\b\\deep");
  files.addFile(u"C:\\rt\\c\\release");
  files.inject(u"C:\\rt\\b\\deep", FakeOperation::OpenListing, FakeError::AccessDenied);
  files.addJunction(u"C:\\dangling\\j", u"C:\\gone");
  for (const auto& c : cases) {
    const StateFailure failure = searchFailure(c.folder);
    EXPECT_EQ(failure.message(), u"Could not detect jre release files in directory '" + c.named + u"'!")
        << c.what;
    ASSERT_NE(failure.cause(), nullptr) << c.what;
    EXPECT_NE(dynamic_cast<const IoFailure*>(failure.cause()), nullptr) << c.what;
    EXPECT_EQ(files.openListings(), 0) << c.what;
  }
  EXPECT_NE(dynamic_cast<const AccessDeniedFailure*>(searchFailure(u"C:\\rt").cause()), nullptr);
  EXPECT_NE(dynamic_cast<const NoSuchFileFailure*>(searchFailure(u"C:\\missing").cause()), nullptr);
}

TEST_F(ReleaseDiscoveryTest, FailureReadingEntriesPassesUnwrappedThroughEveryLevel) {
  files.addFile(u"C:\\rt\\a\\b\\one\\release");
  files.addFile(u"C:\\rt\\a\\b\\two\\release");
  files.inject(u"C:\\rt\\a\\b", FakeOperation::ReadEntry, FakeError::Other, 1);
  const UncheckedIoFailure failure = failureOf<UncheckedIoFailure>([&] { search(u"C:\\rt"); });
  ASSERT_NE(failure.cause(), nullptr);
  EXPECT_STREQ(failure.cause()->kindName(), "IoFailure");
  EXPECT_EQ(failure.cause()->cause(), nullptr);
  EXPECT_EQ(files.openListings(), 0);
}

// Also where a volume gives no unique file ids (network and user-mode file
// systems report 0 for every file): nested plain folders still lead to the
// runtime, and the loop is still found, at the first folder on the way, since
// every folder looks alike there.
TEST_F(ReleaseDiscoveryTest, JunctionLoopEndsWithAFailureNamingWhereItStopped) {
  const Text home = u"C:\\rt\\hotspot\\x64\\17.0.2\\jdk-17";
  files.addFile(home + u"\\release");
  files.addFolder(u"C:\\rt\\vendor\\x64");
  const struct {
    bool identitiesZero;
    Text ledBackTo;
  } cases[] = {{false, u"C:\\rt\\vendor"}, {true, u"C:\\rt"}};
  for (const auto& c : cases) {
    files.setIdentitiesZero(c.identitiesZero);
    EXPECT_EQ(search(u"C:\\rt"), (Texts{home + u"\\release"})) << c.identitiesZero;
    files.addJunction(u"C:\\rt\\vendor\\x64\\back", u"C:\\rt\\vendor");
    EXPECT_EQ(searchFailure(u"C:\\rt").message(),
              u"Could not detect jre release files in directory 'C:\\rt\\vendor\\x64\\back': "
              u"it leads back to '" +
                  c.ledBackTo + u"'!");
    EXPECT_EQ(files.openListings(), 0);
    files.remove(u"C:\\rt\\vendor\\x64\\back");
  }
}

TEST_F(ReleaseDiscoveryTest, VeryDeepTreeEndsWithAFailureNotACrash) {
  Text chain = u"C:\\rt";
  for (int level = 0; level < 10000; ++level) chain += u"\\d";
  files.addFolder(chain);
  const StateFailure failure = searchFailure(u"C:\\rt");
  Text stopped = u"C:\\rt";
  for (int level = 0; level < 129; ++level) stopped += u"\\d";
  EXPECT_EQ(failure.message(), u"Could not detect jre release files in directory '" + stopped +
                                   u"': it lies more than 128 levels deep!");
  EXPECT_EQ(files.openListings(), 0);
  // Up to the bound the walk still finds a runtime.
  Text home = u"C:\\rt2";
  for (int level = 0; level < 128; ++level) home += u"\\d";
  files.addFile(home + u"\\jdk\\release");
  EXPECT_EQ(search(u"C:\\rt2"), (Texts{home + u"\\jdk\\release"}));
}

// Real folders on the host's own file system. Only rules that hold on every
// host are tested here: the order of a real listing is the platform's, and
// under Wine a Linux symbolic link to a folder shows as a junction.
using ReleaseDiscoveryOnDiskTest = testkit::DiskPlatformTest;

TEST_F(ReleaseDiscoveryOnDiskTest, FindsEveryRuntimeHomeBelowTheFolder) {
  temp.write("rt/hotspot/x64/jdk-17/release", "JAVA_VERSION=\"17\"\n");
  temp.write("rt/hotspot/x64/jdk-17/lib/nested/release", "");
  temp.write("rt/openj9/jdk-21/release", "");
  temp.write("rt/readme.txt", "");
  temp.mkdir("rt/release/jdk-8");
  temp.write("rt/release/jdk-8/release", "");
  Exec exec(run, {});
  Texts found = textsOf(exec.detectJavaReleases(Path::parse(temp.text() + u"\\rt")));
  std::sort(found.begin(), found.end());
  const Text rt = temp.text() + u"\\rt";
  EXPECT_EQ(found, (Texts{rt + u"\\hotspot\\x64\\jdk-17\\release", rt + u"\\openj9\\jdk-21\\release",
                          rt + u"\\release\\jdk-8\\release"}));
}

TEST_F(ReleaseDiscoveryOnDiskTest, MissingFolderIsAStateFailureWithTheCause) {
  Exec exec(run, {});
  const Text missing = temp.text() + u"\\missing";
  const StateFailure failure =
      failureOf<StateFailure>([&] { exec.detectJavaReleases(Path::parse(missing)); });
  EXPECT_EQ(failure.message(), u"Could not detect jre release files in directory '" + missing + u"'!");
  EXPECT_NE(dynamic_cast<const NoSuchFileFailure*>(failure.cause()), nullptr);
}

/// Names that a listing can give but that are no plain name. Windows keeps a
/// trailing blank or dot only in the long path form, and Wine lists such
/// names as they are; the POSIX host can hold any character but "/".
std::vector<std::string> oddNames() {
#ifdef _WIN32
  return {"jdk ", "jdk."};
#else
  return {"a|b", "z:jdk", "a\\b", "<x>", "jdk ", "jdk."};
#endif
}

// One stray name must not end every start: it is passed over like an entry
// whose attributes cannot be read, a runtime home inside or not. "z:jdk" read
// as a path would be the drive-relative "jdk" and find that runtime twice.
TEST_F(ReleaseDiscoveryOnDiskTest, EntryThatIsNotOnePlainNameIsPassedOver) {
  temp.write("rt/jdk/release", "");
  for (const std::string& name : oddNames()) temp.writeExact("rt/" + name + "/release", "");
  temp.writeExact("rt/notes.", "");
#ifndef _WIN32
  temp.write("rt/notes?.txt", "");
#endif
  Exec exec(run, {});
  EXPECT_EQ(textsOf(exec.detectJavaReleases(Path::parse(temp.text() + u"\\rt"))),
            (Texts{temp.text() + u"\\rt\\jdk\\release"}));
}

#ifndef _WIN32
TEST_F(ReleaseDiscoveryOnDiskTest, SymbolicLinkToAFolderIsNotEnteredButAReleaseLinkCounts) {
  temp.write("elsewhere/jdk/release", "");
  temp.write("store/release-file", "");
  temp.mkdir("rt/linked");
  std::filesystem::create_directory_symlink(temp.native() / "elsewhere", temp.native() / "rt" / "link");
  std::filesystem::create_symlink(temp.native() / "store" / "release-file",
                                  temp.native() / "rt" / "linked" / "release");
  Exec exec(run, {});
  EXPECT_EQ(textsOf(exec.detectJavaReleases(Path::parse(temp.text() + u"\\rt"))),
            (Texts{temp.text() + u"\\rt\\linked\\release"}));
}
#endif

}  // namespace
}  // namespace tessfold
