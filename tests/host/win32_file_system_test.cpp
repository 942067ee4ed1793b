// What only the Win32 file system does, under Wine: the long form of long
// paths made with the system's own full path, the refusal of a device or a
// pipe where a file's content is read, and a copy's way to its name.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <random>
#include <set>
#include <string>
#include <thread>

#include "base/failure.h"
#include "base/text.h"
#include "platform/platform.h"
#include "platform/win32/win32_pending_copy.h"
#include "platform/win32/windows_api.h"
#include "temp_folder.h"

namespace tessfold {
namespace {

using testkit::TempFolder;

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
      [&] { files.attributes(path, false); },
      [&] { files.attributes(path, true); },
      [&] { files.identity(path); },
      [&] { files.openListing(path); },
      [&] { files.readFile(path); },
      [&] { files.writeFile(path, "x"); },
      [&] { files.createNewFile(path); },
      [&] { files.createDirectories(path); },
      [&] { files.copyNoReplace(path, path + u"2"); },
  };
  for (const auto& operation : operations) EXPECT_THROW(operation(), IoFailure);
}

/// A named pipe that, once a reader connects, writes a few bytes and closes;
/// a reader that gets past opening it sees them and then the pipe's end.
class PipeThatWrites {
 public:
  PipeThatWrites() {
    std::random_device seed;
    name_ = u"\\\\.\\pipe\\tessfold-test-" + decimalUnsigned(seed()) + decimalUnsigned(seed());
    pipe_ = CreateNamedPipeW(win32::wide(name_), PIPE_ACCESS_OUTBOUND, PIPE_TYPE_BYTE | PIPE_WAIT, 1, 4096,
                             4096, 0, nullptr);
    writer_ = std::thread([this] {
      if (ConnectNamedPipe(pipe_, nullptr) || GetLastError() == ERROR_PIPE_CONNECTED) {
        DWORD written = 0;
        WriteFile(pipe_, "bytes", 5, &written, nullptr);
        FlushFileBuffers(pipe_);  // until they are read, or the reader has gone
      }
      CloseHandle(pipe_);
    });
  }
  ~PipeThatWrites() {
    // A reader that never came: connect one, so that the writer ends.
    const HANDLE reader =
        CreateFileW(win32::wide(name_), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    if (reader != INVALID_HANDLE_VALUE) CloseHandle(reader);
    writer_.join();
  }
  PipeThatWrites(const PipeThatWrites&) = delete;
  PipeThatWrites& operator=(const PipeThatWrites&) = delete;

  const Text& name() const { return name_; }

 private:
  Text name_;
  HANDLE pipe_ = INVALID_HANDLE_VALUE;
  std::thread writer_;
};

// A device or a pipe can give bytes without end, or wait for them for ever:
// neither is read or copied. The failure names it, and nothing is left at
// the copy's target.
TEST(Win32FileSystem, ReadsAndCopiesFilesOnDisksAlone) {
  TempFolder temp;
  FileSystem& files = hostPlatform().files;
  const Text target = temp.text() + u"\\copy";
  const auto expectRefused = [](const Text& path, const std::function<void()>& action) {
    try {
      action();
      ADD_FAILURE() << "read " << encodeUtf8(path);
    } catch (const IoFailure& failure) {
      EXPECT_EQ(failure.message(), path + u": not a regular file");
    }
  };
  expectRefused(u"NUL", [&] { files.readFile(u"NUL"); });
  expectRefused(u"NUL", [&] { files.copyNoReplace(u"NUL", target); });
  {
    const PipeThatWrites pipe;
    expectRefused(pipe.name(), [&] { files.readFile(pipe.name()); });
  }
  {
    const PipeThatWrites pipe;
    expectRefused(pipe.name(), [&] { files.copyNoReplace(pipe.name(), target); });
  }
  EXPECT_TRUE(std::filesystem::is_empty(temp.native()));
}

/// The names in `folder`.
std::set<std::wstring> namesIn(const std::filesystem::path& folder) {
  std::set<std::wstring> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.insert(entry.path().filename());
  return names;
}

/// Writes `bytes` through the copy's handle.
void writeTo(const win32::PendingCopy& copy, std::string_view bytes) {
  DWORD written = 0;
  ASSERT_TRUE(WriteFile(copy.handle(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr));
  ASSERT_EQ(written, bytes.size());
}

// The system removes a copy that was never named once its handle is closed:
// the launcher deletes nothing by name, so the same holds when the process
// is killed. A copy that is named stays, with its content.
TEST(Win32PendingCopy, GoesWithItsHandleUnlessNamed) {
  TempFolder temp;
  const Text target = temp.text() + u"\\target";
  {
    win32::PendingCopy copy(temp.text(), target);
    writeTo(copy, "dropped");
    EXPECT_EQ(namesIn(temp.native()).size(), 1u);
  }
  EXPECT_TRUE(namesIn(temp.native()).empty());
  {
    win32::PendingCopy copy(temp.text(), target);
    writeTo(copy, "kept");
    copy.keepAs(target);
  }
  EXPECT_EQ(namesIn(temp.native()), std::set<std::wstring>{L"target"});
  EXPECT_EQ(temp.read("target"), "kept");
}

// The existence test before a copy cannot stop another process that makes
// the target a moment later: the step that names the copy refuses such an
// entry, and the copy then goes with its handle. While it is written it has
// a short name of its own, beside a target whose name has 255 units.
TEST(Win32PendingCopy, NeverTakesTheNameOfAnEntryMadeMeanwhile) {
  TempFolder temp;
  const std::string name(255, 'n');
  const Text target = temp.text() + u"\\" + decodeUtf8(name);
  {
    win32::PendingCopy copy(temp.text(), target);
    writeTo(copy, "the copy's bytes");
    const std::set<std::wstring> whileWritten = namesIn(temp.native());
    ASSERT_EQ(whileWritten.size(), 1u);
    EXPECT_LT(whileWritten.begin()->size(), 40u);

    temp.write(name, "made meanwhile");
    try {
      copy.keepAs(target);
      ADD_FAILURE() << "named in place of an entry";
    } catch (const FileExistsFailure& failure) {
      EXPECT_EQ(failure.message(), target);
    }
  }
  EXPECT_EQ(temp.read(name), "made meanwhile");
  EXPECT_EQ(namesIn(temp.native()), std::set<std::wstring>{std::wstring(255, L'n')});
}

}  // namespace
}  // namespace tessfold
