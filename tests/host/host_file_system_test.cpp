// The file system of the build's own host platform over real folders:
// POSIX natively, Win32 under Wine.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <set>
#include <string>

#include "base/failure.h"
#include "base/text.h"
#include "platform/platform.h"
#include "temp_folder.h"

#ifndef _WIN32
#include <fcntl.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstddef>
#include <thread>
#include <vector>

#include "read_gate.h"
#endif

namespace tessfold {
namespace {

using testkit::TempFolder;

class HostFileSystemTest : public ::testing::Test {
 protected:
  FileSystem& files = hostPlatform().files;
  TempFolder temp;

  Text at(std::u16string_view relative) const { return temp.text() + u"\\" + Text(relative); }

  std::multiset<Text> list(const Text& folder) {
    std::multiset<Text> names;
    auto listing = files.openListing(folder);
    while (auto name = listing->next()) names.insert(*name);
    EXPECT_EQ(listing->next(), std::nullopt) << "the end stays the end";
    return names;
  }

  // The failure that `action` throws, as its kind; fails the test when it
  // throws nothing or something else.
  template <typename Kind>
  std::optional<Kind> failureOf(const std::function<void()>& action) {
    try {
      action();
    } catch (const Kind& failure) {
      return failure;
    } catch (const Failure& other) {
      ADD_FAILURE() << "threw " << other.kindName();
      return std::nullopt;
    }
    ADD_FAILURE() << "threw nothing";
    return std::nullopt;
  }

  void expectNoSuchFile(const Text& path, const std::function<void()>& action) {
    auto failure = failureOf<NoSuchFileFailure>(action);
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->message(), path);
  }
};

TEST_F(HostFileSystemTest, AttributesOfFileAndFolderInBothModes) {
  temp.write("file.txt", "x");
  temp.mkdir("folder");
  for (bool follow : {false, true}) {
    SCOPED_TRACE(follow);
    const FileAttributes file = files.attributes(at(u"file.txt"), follow);
    EXPECT_TRUE(file.isRegularFile());
    EXPECT_EQ(file.reparseTag, 0u);
    const FileAttributes folder = files.attributes(at(u"folder"), follow);
    EXPECT_TRUE(folder.isDirectory());
    EXPECT_FALSE(folder.isReparsePoint());
    EXPECT_FALSE(folder.isRegularFile());
  }
}

TEST_F(HostFileSystemTest, AttributesOfMissingEntriesAreNoSuchFileNamingThePath) {
  temp.write("file.txt", "x");
  for (const Text& path : {at(u"missing"), at(u"missing\\below"), at(u"file.txt\\below")}) {
    for (bool follow : {false, true}) {
      SCOPED_TRACE(std::to_string(follow));
      expectNoSuchFile(path, [&] { files.attributes(path, follow); });
    }
    expectNoSuchFile(path, [&] { files.identity(path); });
  }
}

TEST_F(HostFileSystemTest, IdentityTellsFilesApart) {
  temp.write("a", "1");
  temp.write("b", "1");
  temp.mkdir("sub");
  EXPECT_EQ(files.identity(at(u"a")), files.identity(at(u"a")));
  EXPECT_EQ(files.identity(at(u"a")), files.identity(at(u"sub\\..\\a")));
  EXPECT_NE(files.identity(at(u"a")), files.identity(at(u"b")));
  EXPECT_NE(files.identity(at(u"a")), files.identity(at(u"sub")));
}

TEST_F(HostFileSystemTest, ListingGivesEveryEntryOnceWithoutDots) {
  temp.write("b.txt", "");
  temp.write("A.txt", "");
  temp.write("c", "");
  temp.mkdir("sub/deeper");
  temp.write(".hidden", "");
  EXPECT_EQ(list(temp.text()), (std::multiset<Text>{u"A.txt", u"b.txt", u"c", u"sub", u".hidden"}));
  EXPECT_EQ(list(at(u"sub")), (std::multiset<Text>{u"deeper"}));
  EXPECT_TRUE(list(at(u"sub\\deeper")).empty());
}

TEST_F(HostFileSystemTest, ListingOfARootJoinsWithoutASecondSeparator) {
  // The temporary folder lies below a drive root such as "Z:\" or "C:\".
  const Text path = temp.text();
  const std::size_t rootEnd = path.find(u'\\') + 1;
  const Text root = path.substr(0, rootEnd);
  const Text first = path.substr(rootEnd, path.find(u'\\', rootEnd) - rootEnd);
  const auto names = list(root);
  EXPECT_TRUE(std::any_of(names.begin(), names.end(),
                          [&](const Text& name) { return equalsIgnoreCase(name, first); }));
}

TEST_F(HostFileSystemTest, ListingOfMissingFolderOrOfFileFails) {
  temp.write("file.txt", "");
  expectNoSuchFile(at(u"missing"), [&] { files.openListing(at(u"missing")); });
  expectNoSuchFile(at(u"missing\\below"), [&] { files.openListing(at(u"missing\\below")); });
  // A file is there, so it is no missing folder; Windows calls its name invalid.
  try {
    files.openListing(at(u"file.txt"));
    ADD_FAILURE() << "a file was listed";
  } catch (const NoSuchFileFailure&) {
    ADD_FAILURE() << "a file was reported missing";
  } catch (const IoFailure& failure) {
    ASSERT_TRUE(failure.message());
    EXPECT_EQ(failure.message()->rfind(at(u"file.txt"), 0), 0u);
  }
}

TEST_F(HostFileSystemTest, ReadAndWriteKeepEveryByte) {
  std::string bytes;
  for (int i = 0; i < 256; ++i) bytes.push_back(static_cast<char>(i));
  bytes += "\r\n\n\x1a" + std::string(200000, '\xff');  // beyond one read chunk
  files.writeFile(at(u"data.bin"), bytes);
  EXPECT_EQ(files.readFile(at(u"data.bin")), bytes);
  EXPECT_EQ(temp.read("data.bin"), bytes);

  files.writeFile(at(u"data.bin"), "short");
  EXPECT_EQ(files.readFile(at(u"data.bin")), "short");
  files.writeFile(at(u"data.bin"), "");
  EXPECT_EQ(files.readFile(at(u"data.bin")), "");
}

TEST_F(HostFileSystemTest, ReadAndWriteFailWithTheRightKinds) {
  temp.mkdir("folder");
  expectNoSuchFile(at(u"missing"), [&] { files.readFile(at(u"missing")); });
  expectNoSuchFile(at(u"missing\\new"), [&] { files.writeFile(at(u"missing\\new"), "x"); });
  EXPECT_THROW(files.readFile(at(u"folder")), IoFailure);
  EXPECT_THROW(files.writeFile(at(u"folder"), "x"), IoFailure);
  EXPECT_TRUE(files.attributes(at(u"folder"), false).isDirectory());
}

TEST_F(HostFileSystemTest, CreateNewFileIsExclusive) {
  files.createNewFile(at(u"new.log"));
  EXPECT_EQ(files.readFile(at(u"new.log")), "");
  files.writeFile(at(u"new.log"), "kept");
  EXPECT_TRUE(failureOf<FileExistsFailure>([&] { files.createNewFile(at(u"new.log")); }));
  EXPECT_EQ(temp.read("new.log"), "kept");
  temp.mkdir("folder");
  EXPECT_TRUE(failureOf<FileExistsFailure>([&] { files.createNewFile(at(u"folder")); }));
  expectNoSuchFile(at(u"missing\\new.log"), [&] { files.createNewFile(at(u"missing\\new.log")); });
}

TEST_F(HostFileSystemTest, CopyMakesAnEqualFileAndLeavesNothingElse) {
  const std::string bytes = std::string("\0\x01\xfe\xff", 4) + std::string(100000, 'q');
  files.writeFile(at(u"source"), bytes);
  temp.mkdir("to");
  files.copyNoReplace(at(u"source"), at(u"to\\target"));
  EXPECT_EQ(temp.read("to/target"), bytes);
  EXPECT_EQ(temp.read("source"), bytes);
  EXPECT_EQ(list(at(u"to")), (std::multiset<Text>{u"target"}));
  files.copyNoReplace(at(u"source"), at(u"second"));  // into the source's own folder
  EXPECT_EQ(files.readFile(at(u"second")), bytes);
  EXPECT_EQ(list(temp.text()), (std::multiset<Text>{u"source", u"to", u"second"}));
}

TEST_F(HostFileSystemTest, CopyNeverReplaces) {
  temp.write("source", "new");
  temp.write("target", "old");
  temp.mkdir("folder");
  auto failure = failureOf<FileExistsFailure>([&] { files.copyNoReplace(at(u"source"), at(u"target")); });
  EXPECT_TRUE(failure);
  EXPECT_EQ(temp.read("target"), "old");
  EXPECT_TRUE(failureOf<FileExistsFailure>([&] { files.copyNoReplace(at(u"source"), at(u"folder")); }));
  EXPECT_TRUE(list(at(u"folder")).empty());
  EXPECT_EQ(list(temp.text()), (std::multiset<Text>{u"source", u"target", u"folder"}));
}

TEST_F(HostFileSystemTest, CopyFromMissingSourceOrIntoMissingFolderLeavesNoFile) {
  temp.write("source", "content");
  temp.write("file", "");
  expectNoSuchFile(at(u"missing"), [&] { files.copyNoReplace(at(u"missing"), at(u"target")); });
  EXPECT_THROW(files.copyNoReplace(at(u"source"), at(u"missing\\target")), NoSuchFileFailure);
  EXPECT_THROW(files.copyNoReplace(at(u"source"), at(u"file\\target")), IoFailure);
  EXPECT_EQ(list(temp.text()), (std::multiset<Text>{u"source", u"file"}));
}

TEST_F(HostFileSystemTest, CreateDirectoriesMakesTheParents) {
  files.createDirectories(at(u"a\\b\\c"));
  EXPECT_TRUE(files.attributes(at(u"a\\b\\c"), true).isDirectory());
  temp.write("a/b/c/keep", "1");
  files.createDirectories(at(u"a\\b\\c"));  // existing: no failure, nothing touched
  files.createDirectories(at(u"a"));
  EXPECT_EQ(temp.read("a/b/c/keep"), "1");
}

TEST_F(HostFileSystemTest, CreateDirectoriesOverAFileFails) {
  temp.write("file", "1");
  auto failure = failureOf<FileExistsFailure>([&] { files.createDirectories(at(u"file")); });
  EXPECT_TRUE(failure);
  EXPECT_TRUE(failureOf<FileExistsFailure>([&] { files.createDirectories(at(u"file\\sub\\deeper")); }));
  EXPECT_EQ(temp.read("file"), "1");
}

TEST_F(HostFileSystemTest, TempFolderIsAFolder) {
  const Text folder = files.tempFolder();
  EXPECT_FALSE(folder.empty());
  EXPECT_TRUE(files.attributes(folder, true).isDirectory());
}

TEST_F(HostFileSystemTest, NamesBeyondAsciiRoundTrip) {
  const Text folder = u"\u00fc-\U0001F600";
  const Text file = u"gr\u00fc\u00df \U0001F600.txt";
  files.createDirectories(at(folder + u"\\" + folder));
  files.writeFile(at(folder + u"\\" + file), "\xc3\xbc");
  EXPECT_EQ(list(temp.text()), (std::multiset<Text>{folder}));
  EXPECT_EQ(list(at(folder)), (std::multiset<Text>{folder, file}));
  EXPECT_TRUE(files.attributes(at(folder + u"\\" + file), false).isRegularFile());
  files.copyNoReplace(at(folder + u"\\" + file), at(folder + u"\\" + folder + u"\\" + file));
  EXPECT_EQ(files.readFile(at(folder + u"\\" + folder + u"\\" + file)), "\xc3\xbc");
  EXPECT_EQ(temp.read("\xc3\xbc-\xf0\x9f\x98\x80/gr\xc3\xbc\xc3\x9f \xf0\x9f\x98\x80.txt"), "\xc3\xbc");
}

#ifndef _WIN32

namespace fs = std::filesystem;
using testkit::ReadGate;

TEST_F(HostFileSystemTest, LinksShowAsSymbolicLinkReparsePoints) {
  temp.write("file", "content");
  temp.mkdir("folder");
  fs::create_symlink(temp.native() / "file", temp.native() / "to-file");
  fs::create_directory_symlink(temp.native() / "folder", temp.native() / "to-folder");
  fs::create_symlink(temp.native() / "gone", temp.native() / "dangling");

  const FileAttributes toFile = files.attributes(at(u"to-file"), false);
  EXPECT_TRUE(toFile.isSymbolicLink());
  EXPECT_FALSE(toFile.isDirectory());
  EXPECT_FALSE(toFile.isRegularFile());
  const FileAttributes toFolder = files.attributes(at(u"to-folder"), false);
  EXPECT_TRUE(toFolder.isSymbolicLink());
  EXPECT_TRUE(toFolder.isDirectory());
  const FileAttributes dangling = files.attributes(at(u"dangling"), false);
  EXPECT_TRUE(dangling.isSymbolicLink());
  EXPECT_FALSE(dangling.isDirectory());

  EXPECT_TRUE(files.attributes(at(u"to-file"), true).isRegularFile());
  EXPECT_EQ(files.attributes(at(u"to-folder"), true).attributes, kAttributeDirectory);
  expectNoSuchFile(at(u"dangling"), [&] { files.attributes(at(u"dangling"), true); });
  EXPECT_EQ(files.identity(at(u"to-file")), files.identity(at(u"file")));
  EXPECT_EQ(list(temp.text()),
            (std::multiset<Text>{u"file", u"folder", u"to-file", u"to-folder", u"dangling"}));
}

TEST_F(HostFileSystemTest, LinkTargetIsAWindowsPathAsStored) {
  fs::create_symlink("/opt/real/bin", temp.native() / "absolute");
  fs::create_symlink("../real/bin", temp.native() / "relative");
  fs::create_symlink("\xc3\xbc", temp.native() / "non-ascii");
  EXPECT_EQ(files.linkTarget(at(u"absolute")), u"Z:\\opt\\real\\bin");
  EXPECT_EQ(files.linkTarget(at(u"relative")), u"..\\real\\bin");
  EXPECT_EQ(files.linkTarget(at(u"non-ascii")), u"\u00fc");

  // A name holding a backslash cannot be one name of a Windows path.
  fs::create_symlink("/opt/a\\b", temp.native() / "absolute-backslash");
  fs::create_symlink("a\\b", temp.native() / "relative-backslash");
  EXPECT_THROW(files.linkTarget(at(u"absolute-backslash")), IoFailure);
  EXPECT_THROW(files.linkTarget(at(u"relative-backslash")), IoFailure);

  temp.write("plain", "");
  EXPECT_THROW(files.linkTarget(at(u"plain")), IoFailure);
  expectNoSuchFile(at(u"missing"), [&] { files.linkTarget(at(u"missing")); });
}

TEST_F(HostFileSystemTest, CopyFollowsTheSourceLinkAndCountsADanglingTargetAsExisting) {
  temp.write("file", "content");
  fs::create_symlink(temp.native() / "file", temp.native() / "link");
  fs::create_symlink(temp.native() / "gone", temp.native() / "dangling");
  temp.mkdir("folder");
  fs::create_directory_symlink(temp.native() / "folder", temp.native() / "to-folder");

  files.copyNoReplace(at(u"link"), at(u"copy"));
  EXPECT_TRUE(files.attributes(at(u"copy"), false).isRegularFile());
  EXPECT_EQ(temp.read("copy"), "content");

  EXPECT_TRUE(failureOf<FileExistsFailure>([&] { files.copyNoReplace(at(u"file"), at(u"dangling")); }));
  EXPECT_TRUE(fs::is_symlink(temp.native() / "dangling"));
  EXPECT_FALSE(fs::exists(temp.native() / "gone"));
  expectNoSuchFile(at(u"dangling"), [&] { files.copyNoReplace(at(u"dangling"), at(u"other")); });
  EXPECT_THROW(files.copyNoReplace(at(u"to-folder"), at(u"other")), IoFailure);
  EXPECT_FALSE(fs::exists(temp.native() / "other"));

  EXPECT_TRUE(failureOf<FileExistsFailure>([&] { files.createNewFile(at(u"dangling")); }));
  EXPECT_FALSE(fs::exists(temp.native() / "gone"));
}

TEST_F(HostFileSystemTest, CopyThatFailsWhileReadingLeavesNoFile) {
  // This file opens but cannot be read from its start.
  EXPECT_THROW(files.copyNoReplace(u"Z:\\proc\\self\\mem", at(u"target")), IoFailure);
  EXPECT_TRUE(list(temp.text()).empty());
}

TEST_F(HostFileSystemTest, CopyKeepsThePermissionBits) {
  const auto source = temp.write("program", "#!/bin/sh\n");
  fs::permissions(source, fs::perms::owner_all | fs::perms::group_read);
  files.copyNoReplace(at(u"program"), at(u"copy"));
  EXPECT_EQ(fs::status(temp.native() / "copy").permissions(), fs::perms::owner_all | fs::perms::group_read);
}

TEST_F(HostFileSystemTest, CreateDirectoriesAcceptsALinkToAFolderOnly) {
  temp.mkdir("folder");
  fs::create_directory_symlink(temp.native() / "folder", temp.native() / "to-folder");
  fs::create_symlink(temp.native() / "gone", temp.native() / "dangling");
  files.createDirectories(at(u"to-folder"));
  files.createDirectories(at(u"to-folder\\sub"));
  EXPECT_TRUE(fs::is_directory(temp.native() / "folder" / "sub"));
  EXPECT_TRUE(failureOf<FileExistsFailure>([&] { files.createDirectories(at(u"dangling")); }));
  EXPECT_TRUE(failureOf<FileExistsFailure>([&] { files.createDirectories(at(u"dangling\\sub")); }));
  EXPECT_FALSE(fs::exists(temp.native() / "gone"));
}

TEST_F(HostFileSystemTest, DevicesShowTheDeviceBit) {
  for (bool follow : {false, true}) {
    const FileAttributes null = files.attributes(u"Z:\\dev\\null", follow);
    EXPECT_NE(null.attributes & kAttributeDevice, 0u);
    EXPECT_FALSE(null.isRegularFile());
    EXPECT_FALSE(null.isDirectory());
  }
}

TEST_F(HostFileSystemTest, PathsOffDriveZAreMissing) {
  for (const Text& path : {Text(u"C:\\Windows"), Text(u"\\\\host\\share\\x"), Text(u"relative")}) {
    expectNoSuchFile(path, [&] { files.attributes(path, true); });
    expectNoSuchFile(path, [&] { files.openListing(path); });
  }
}

// Latin-1 bytes, which are no UTF-8: each is kept as U+DC80 + byte, and the
// text reaches the same entry again, or makes one with exactly those bytes.
TEST_F(HostFileSystemTest, NamesThatAreNotUtf8PassThroughUnchanged) {
  temp.write("caf\xe9", "latin-1");
  temp.write("good", "");
  EXPECT_EQ(list(temp.text()), (std::multiset<Text>{u"caf\xdce9", u"good"}));
  EXPECT_TRUE(files.attributes(at(u"caf\xdce9"), false).isRegularFile());
  EXPECT_EQ(files.readFile(at(u"caf\xdce9")), "latin-1");
  files.createDirectories(at(u"d\xdcfc\xdcdf"));
  files.copyNoReplace(at(u"caf\xdce9"), at(u"d\xdcfc\xdcdf\\caf\xdce9 copy"));
  EXPECT_EQ(temp.read("d\xfc\xdf/caf\xe9 copy"), "latin-1");
  fs::create_symlink("caf\xe9", temp.native() / "link");
  EXPECT_EQ(files.linkTarget(at(u"link")), u"caf\xdce9");
}

/// Creates a named pipe; nothing ever writes to it, so a read would wait forever.
void makeNamedPipe(const fs::path& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0) << path; }

// A named pipe would block the read (or the open) forever and /dev/zero never
// ends: both are refused before a byte is read, and a copy leaves nothing.
TEST_F(HostFileSystemTest, ReadingOrCopyingRefusesAnythingButARegularFile) {
  makeNamedPipe(temp.native() / "pipe");
  fs::create_symlink("/dev/zero", temp.native() / "to-zero");
  temp.mkdir("folder");
  temp.write("target-folder/keep", "");
  for (const Text& source : {at(u"pipe"), at(u"to-zero"), Text(u"Z:\\dev\\zero"), at(u"folder")}) {
    for (const bool copy : {false, true}) {
      SCOPED_TRACE(encodeUtf8(source) + (copy ? " copied" : " read"));
      const auto failure = failureOf<IoFailure>([&] {
        if (copy) {
          files.copyNoReplace(source, at(u"target-folder\\copy"));
        } else {
          files.readFile(source);
        }
      });
      ASSERT_TRUE(failure);
      EXPECT_STREQ(failure->kindName(), "IoFailure");
      EXPECT_EQ(failure->message(), source + u": not a regular file");
    }
  }
  EXPECT_EQ(list(at(u"target-folder")), (std::multiset<Text>{u"keep"}));
}

/// Makes the calling thread's system calls answer as a file system without
/// files that have no name (open(2): EOPNOTSUPP for O_TMPFILE) and, with
/// `noReplaceRename`, without the rename that never replaces (rename(2):
/// EINVAL for RENAME_NOREPLACE). A seccomp filter, which binds the calling
/// thread alone and ends with it. Answers whether the system took it.
bool refuseInThisThread(bool noReplaceRename) {
  std::vector<sock_filter> program = {
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_openat, 0, 3),
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, args[2])),  // the flags
      BPF_JUMP(BPF_JMP | BPF_JSET | BPF_K, O_TMPFILE & ~O_DIRECTORY, 0, 1),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | EOPNOTSUPP),
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
  };
  if (noReplaceRename) {
    program.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_renameat2, 0, 1));
    program.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | EINVAL));
  }
  program.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
  const sock_fprog filter{static_cast<unsigned short>(program.size()), program.data()};
  return ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
         ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &filter) == 0;
}

// The existence test before a copy cannot stop another process that makes
// the target a moment later: the step that names the copy refuses it too,
// whichever way the file system lets the copy be made. A read gate holds
// the copy's first read of its source, after that test, while the target is
// made. Where a temporary name shows, it stays short beside a target name
// of 255 bytes.
TEST_F(HostFileSystemTest, CopyNeverReplacesATargetMadeWhileItIsWritten) {
  struct Case {
    const char* name;
    bool unnamedFiles;     // the file system makes files without a name
    bool noReplaceRename;  // and renames without replacing
  };
  const Case cases[] = {
      {"file without a name, linked in", true, true},
      {"temporary name, renamed without replacing", false, true},
      {"temporary name, hard-linked", false, false},
  };
  const std::string bytes = "the shipped bytes";
  const std::string target(255, 't');
  for (const Case& scenario : cases) {
    SCOPED_TRACE(scenario.name);
    const fs::path folder = temp.mkdir(scenario.name);
    temp.write(std::string(scenario.name) + "/plain", "plain bytes");
    const fs::path source = temp.write(std::string(scenario.name) + "/source", bytes);
    const Text in = at(decodeUtf8(scenario.name));
    ReadGate gate(source);
    if (!gate.available()) GTEST_SKIP() << "holding reads takes fanotify, for root alone";

    bool refused = false;
    std::string outcome;
    std::thread copier([&] {
      refused = scenario.unnamedFiles || refuseInThisThread(!scenario.noReplaceRename);
      if (!refused) return;
      try {
        files.copyNoReplace(in + u"\\plain", in + u"\\plain copy");
        files.copyNoReplace(in + u"\\source", in + u"\\" + decodeUtf8(target));
        outcome = "copied";
      } catch (const Failure& failure) {
        outcome = failure.kindName();
      }
    });
    const bool held = gate.awaitRead(std::chrono::seconds(20)).has_value();
    const std::multiset<Text> whileHeld = list(in);
    if (held) temp.write(std::string(scenario.name) + "/" + target, "made meanwhile");
    gate.open();
    copier.join();
    ASSERT_TRUE(refused) << "the system took no seccomp filter";
    ASSERT_TRUE(held);

    EXPECT_EQ(outcome, "FileExistsFailure");
    EXPECT_EQ(temp.read(std::string(scenario.name) + "/" + target), "made meanwhile");
    EXPECT_EQ(temp.read(std::string(scenario.name) + "/plain copy"), "plain bytes");
    EXPECT_EQ(whileHeld.size(), scenario.unnamedFiles ? 3u : 4u);
    for (const Text& name : whileHeld) EXPECT_LT(name.size(), 40u) << encodeUtf8(name);
    EXPECT_EQ(list(in), (std::multiset<Text>{u"plain", u"plain copy", u"source", decodeUtf8(target)}));
  }
}

TEST_F(HostFileSystemTest, TempFolderFollowsTmpdir) {
  const char* saved = std::getenv("TMPDIR");
  const std::string previous = saved != nullptr ? saved : "";
  ::setenv("TMPDIR", temp.native().c_str(), 1);
  EXPECT_EQ(files.tempFolder(), temp.text());
  ::setenv("TMPDIR", "", 1);
  EXPECT_EQ(files.tempFolder(), u"Z:\\tmp");
  if (saved != nullptr) {
    ::setenv("TMPDIR", previous.c_str(), 1);
  } else {
    ::unsetenv("TMPDIR");
  }
}

#endif

}  // namespace
}  // namespace tessfold
