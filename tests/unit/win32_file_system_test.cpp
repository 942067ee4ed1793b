// What only the Win32 file system does, under Wine: the long form of long
// paths made with the system's own full path.
#ifdef _WIN32

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "failure/failure.h"
#include "platform/platform.h"
#include "platform/win32/windows_api.h"
#include "temp_folder.h"
#include "text/text.h"

namespace tessfold {
namespace {

using testing::TempFolder;

TEST(Win32SystemPath, TakesTheFullPathFromTheSystemBeforeTheLongForm) {
  const Text name(250, u'x');
  EXPECT_EQ(win32::systemPath(u"C:\\dir\\.\\sub\\..\\" + name), u"\\\\?\\C:\\dir\\" + name);
  EXPECT_EQ(win32::systemPath(u"C:/dir/" + name), u"\\\\?\\C:\\dir\\" + name);
  EXPECT_EQ(win32::systemPath(u"\\\\host\\share\\..\\" + name), u"\\\\?\\UNC\\host\\share\\" + name);
  EXPECT_EQ(win32::systemPath(u"C:\\dir\\.\\sub\\..\\short"), u"C:\\dir\\.\\sub\\..\\short");
}

TEST(Win32SystemPath, PathPastWhatTheLongFormTakesFailsWithAnIoFailure) {
  TempFolder temp;
  FileSystem& files = hostPlatform().files;
  const Text path = temp.text() + u"\\" + Text(40000, u'x');
  const std::function<void()> operations[] = {
      [&] { files.attributes(path, false); },       [&] { files.attributes(path, true); },
      [&] { files.identity(path); },                [&] { files.openListing(path); },
      [&] { files.readFile(path); },                [&] { files.writeFile(path, "x"); },
      [&] { files.createNewFile(path); },           [&] { files.createDirectories(path); },
      [&] { files.copyNoReplace(path, path + u"2"); },
  };
  for (const auto& operation : operations) EXPECT_THROW(operation(), IoFailure);
}

}  // namespace
}  // namespace tessfold

#endif
