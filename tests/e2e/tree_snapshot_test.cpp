// The snapshot that hostile-installation tests rely on to show that nothing
// pre-existing changed must itself see every kind of change.
#include "tree_snapshot.h"

#include <gtest/gtest.h>

#include "temp_folder.h"

namespace tessfold::testkit {
namespace {

namespace fs = std::filesystem;

TEST(TreeSnapshot, SeesGoneChangedAndRetypedEntriesButNotNewOnes) {
  TempFolder folder;
  folder.write("same.txt", "same");
  folder.write("content.txt", "before");
  folder.write("size.txt", "before");
  folder.write("gone.txt", "x");
  folder.write("folder/inner.txt", "x");
  folder.mkdir("becomes-file");
  const TreeSnapshot before = TreeSnapshot::of(folder.native());
  EXPECT_EQ(before.changesIn(TreeSnapshot::of(folder.native())), "");

  folder.write("content.txt", "BEFORE");
  folder.write("size.txt", "before!");
  fs::remove(folder.native() / "gone.txt");
  fs::remove_all(folder.native() / "becomes-file");
  folder.write("becomes-file", "");
  folder.write("new.txt", "new");
  folder.write("folder/new.txt", "new");
  EXPECT_EQ(before.changesIn(TreeSnapshot::of(folder.native())),
            "becomes-file: was a folder, is a file\n"
            "content.txt: changed\n"
            "gone.txt: gone\n"
            "size.txt: changed\n");
}

TEST(TreeSnapshot, SeesChangedPermissions) {
  TempFolder folder;
  const fs::path file = folder.write("file.txt", "x");
  const TreeSnapshot before = TreeSnapshot::of(folder.native());
  fs::permissions(file, fs::perms::owner_write, fs::perm_options::remove);
  EXPECT_EQ(before.changesIn(TreeSnapshot::of(folder.native())), "file.txt: changed\n");
  fs::permissions(file, fs::perms::owner_write, fs::perm_options::add);
}

}  // namespace
}  // namespace tessfold::testkit
