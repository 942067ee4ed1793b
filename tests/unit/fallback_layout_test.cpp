#include <gtest/gtest.h>

#include <filesystem>

#include "base/text.h"
#include "core/exec.h"
#include "failure_of.h"
#include "platform_fixtures.h"

namespace tessfold {
namespace {

using testkit::failureOf;
using testkit::FakeError;
using testkit::FakeOperation;

constexpr char kSettings[] =
    "com.quorvane.tessfold.root=C:\\inst\r\ncom.quorvane.tessfold.java.dir=C:\\rt\r\n";
constexpr char16_t kMultiple[] = u"Jre version directory contains multiple directories!";

class FallbackLayoutTest : public testkit::FakePlatformTest {
 protected:
  FallbackLayoutTest() {
    files.addFile(u"C:\\app\\bin\\QuorvaneTessfold.ini", kSettings);
    files.addFolder(u"C:\\target");
  }

  std::optional<Text> detect(const Text& folder) {
    Exec exec(run, {});
    const std::optional<Path> home = exec.detectJreDir(Path::parse(folder));
    return home ? std::optional<Text>(home->text()) : std::nullopt;
  }
};

enum class Entry { Folder, File, FolderSymlink, Junction, DanglingSymlink };

TEST_F(FallbackLayoutTest, DecidesByTheNumberOfSubfolders) {
  const Text kSelf = u"<the version folder>";
  const struct {
    const char* what;
    std::vector<std::pair<Text, Entry>> entries;
    std::optional<Text> result;  // a name in the folder, kSelf, kMultiple, or none
  } cases[] = {
      {"empty", {}, std::nullopt},
      {"only files", {{u"a", Entry::File}, {u"bin", Entry::File}}, std::nullopt},
      {"one subfolder of any name, unexamined", {{u"notes", Entry::File}, {u"jdk", Entry::Folder}}, u"jdk"},
      {"one subfolder named bin beside files", {{u"bin", Entry::Folder}, {u"release", Entry::File}}, u"bin"},
      {"bin and another subfolder", {{u"lib", Entry::Folder}, {u"bin", Entry::Folder}}, kSelf},
      {"Bin is not bin", {{u"Bin", Entry::Folder}, {u"lib", Entry::Folder}}, kMultiple},
      {"BIN is not bin", {{u"BIN", Entry::Folder}, {u"lib", Entry::Folder}}, kMultiple},
      {"a file named bin does not count",
       {{u"a", Entry::Folder}, {u"b", Entry::Folder}, {u"bin", Entry::File}},
       kMultiple},
      {"a link to a folder counts", {{u"a", Entry::Folder}, {u"link", Entry::FolderSymlink}}, kMultiple},
      {"a junction named bin counts", {{u"a", Entry::Folder}, {u"bin", Entry::Junction}}, kSelf},
      {"a link whose target is gone does not count",
       {{u"gone", Entry::DanglingSymlink}, {u"a", Entry::Folder}},
       u"a"},
      {"a lone link to a folder is the result", {{u"link", Entry::FolderSymlink}}, u"link"},
  };
  int index = 0;
  for (const auto& c : cases) {
    const Text folder = u"C:\\rt\\hotspot\\x64\\" + decimal(++index);
    files.addFolder(folder);
    for (const auto& [name, kind] : c.entries) {
      const Text path = folder + u"\\" + name;
      switch (kind) {
        case Entry::Folder:
          files.addFolder(path);
          break;
        case Entry::File:
          files.addFile(path);
          break;
        case Entry::FolderSymlink:
          files.addSymlink(path, u"C:\\target", true);
          break;
        case Entry::Junction:
          files.addJunction(path, u"C:\\target");
          break;
        case Entry::DanglingSymlink:
          files.addSymlink(path, u"C:\\gone", true);
          break;
      }
    }
    if (c.result == kMultiple) {
      const StateFailure failure = failureOf<StateFailure>([&] { detect(folder); });
      EXPECT_EQ(failure.message(), kMultiple) << c.what;
      EXPECT_EQ(failure.cause(), nullptr) << c.what;
    } else if (c.result == kSelf) {
      EXPECT_EQ(detect(folder), folder) << c.what;
    } else if (c.result) {
      EXPECT_EQ(detect(folder), folder + u"\\" + *c.result) << c.what;
    } else {
      EXPECT_EQ(detect(folder), std::nullopt) << c.what;
    }
    EXPECT_EQ(files.openListings(), 0) << c.what;
  }
}

TEST_F(FallbackLayoutTest, MissingFolderIsNoneWithoutAListing) {
  files.addFolder(u"C:\\rt");
  EXPECT_EQ(detect(u"C:\\rt\\hotspot\\x64\\17.0.2"), std::nullopt);
  EXPECT_EQ(detect(u"C:\\rt\\hotspot"), std::nullopt);
  EXPECT_EQ(files.listingsOpened(), 0);
}

TEST_F(FallbackLayoutTest, ListingThatCannotBeOpenedNamesTheFolder) {
  files.addFile(u"C:\\rt\\file");
  files.addFolder(u"C:\\rt\\denied\\jdk");
  files.inject(u"C:\\rt\\denied", FakeOperation::Attributes, FakeError::AccessDenied);
  files.inject(u"C:\\rt\\denied", FakeOperation::OpenListing, FakeError::AccessDenied);
  const StateFailure ofFile = failureOf<StateFailure>([&] { detect(u"C:\\rt\\file"); });
  EXPECT_EQ(ofFile.message(), u"Could not detect directories of path 'C:\\rt\\file'!");
  EXPECT_NE(dynamic_cast<const IoFailure*>(ofFile.cause()), nullptr);
  // An existence read that fails otherwise than with no-such-file leads to
  // the listing, whose own failure is reported.
  const StateFailure denied = failureOf<StateFailure>([&] { detect(u"C:\\rt\\denied"); });
  EXPECT_EQ(denied.message(), u"Could not detect directories of path 'C:\\rt\\denied'!");
  EXPECT_NE(dynamic_cast<const AccessDeniedFailure*>(denied.cause()), nullptr);
}

TEST_F(FallbackLayoutTest, FailedExistenceReadStillListsTheFolder) {
  files.addFolder(u"C:\\rt\\v\\jdk");
  files.inject(u"C:\\rt\\v", FakeOperation::Attributes, FakeError::Other);
  EXPECT_EQ(detect(u"C:\\rt\\v"), u"C:\\rt\\v\\jdk");
}

TEST_F(FallbackLayoutTest, VersionFolderReachedThroughALink) {
  files.addFolder(u"C:\\target\\jdk-17");
  files.addSymlink(u"C:\\rt\\17.0.2", u"C:\\target", true);
  EXPECT_EQ(detect(u"C:\\rt\\17.0.2"), u"C:\\rt\\17.0.2\\jdk-17");
}

TEST_F(FallbackLayoutTest, FailureReadingEntriesIsUncheckedAndClosesTheListing) {
  files.addFolder(u"C:\\rt\\v\\a");
  files.addFolder(u"C:\\rt\\v\\b");
  files.inject(u"C:\\rt\\v", FakeOperation::ReadEntry, FakeError::AccessDenied, 1);
  const UncheckedIoFailure failure = failureOf<UncheckedIoFailure>([&] { detect(u"C:\\rt\\v"); });
  EXPECT_NE(dynamic_cast<const AccessDeniedFailure*>(failure.cause()), nullptr);
  EXPECT_EQ(files.openListings(), 0);
}

using FallbackLayoutOnDiskTest = testkit::DiskPlatformTest;

TEST_F(FallbackLayoutOnDiskTest, SingleSubfolderOrTheFolderWithBin) {
  temp.mkdir("one/jdk-17.0.2/bin");
  temp.write("one/readme.txt", "");
  temp.mkdir("home/bin");
  temp.mkdir("home/lib");
  Exec exec(run, {});
  EXPECT_EQ(exec.detectJreDir(Path::parse(temp.text() + u"\\one")),
            Path::parse(temp.text() + u"\\one\\jdk-17.0.2"));
  EXPECT_EQ(exec.detectJreDir(Path::parse(temp.text() + u"\\home")), Path::parse(temp.text() + u"\\home"));
  EXPECT_EQ(exec.detectJreDir(Path::parse(temp.text() + u"\\missing")), std::nullopt);
}

// Beside one subfolder, folders whose names are no plain name do not count:
// it stays the only one. Windows keeps a trailing blank or dot only in the
// long path form, and Wine lists such names as they are. "z:jdk" read as a
// path would be "jdk" a second time.
TEST_F(FallbackLayoutOnDiskTest, FolderThatIsNotOnePlainNameDoesNotCount) {
  temp.mkdir("v/jdk");
#ifdef _WIN32
  const std::vector<std::string> odd = {"bin ", "lib."};
#else
  const std::vector<std::string> odd = {"z:jdk", "a?b", "a\\b", "bin ", "lib."};
#endif
  for (const std::string& name : odd) temp.mkdirExact("v/" + name);
  Exec exec(run, {});
  EXPECT_EQ(exec.detectJreDir(Path::parse(temp.text() + u"\\v")), Path::parse(temp.text() + u"\\v\\jdk"));
}

#ifndef _WIN32
TEST_F(FallbackLayoutOnDiskTest, SymbolicLinkToAFolderCountsAsASubfolder) {
  temp.mkdir("target");
  temp.mkdir("v/jdk");
  std::filesystem::create_directory_symlink(temp.native() / "target", temp.native() / "v" / "link");
  Exec exec(run, {});
  const StateFailure failure =
      failureOf<StateFailure>([&] { exec.detectJreDir(Path::parse(temp.text() + u"\\v")); });
  EXPECT_EQ(failure.message(), kMultiple);
}
#endif

}  // namespace
}  // namespace tessfold
