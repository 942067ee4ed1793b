#include "platform/win32/win32_processes.h"

#include <algorithm>
#include <chrono>
#include <initializer_list>
#include <optional>
#include <vector>

#include "base/failure.h"
#include "base/text.h"
#include "platform/command_line_text.h"
#include "platform/environment_block.h"
#include "platform/win32/win32_file_system.h"
#include "platform/win32/win32_scoped_handle.h"
#include "platform/win32/windows_api.h"

namespace tessfold::win32 {
namespace {

// The buffer of the child's input pipe; nothing is ever written into it.
constexpr DWORD kInputPipeSize = 4120;

IoFailure systemFailure(const char16_t* call, DWORD error) {
  const std::u16string text = systemMessage(error);
  if (text.empty()) return IoFailure(call + (u" failed, error=" + decimalUnsigned(error)));
  return IoFailure(call + (u" error=" + decimalUnsigned(error)) + u", " + text);
}

// The list of the only handles that the child inherits: with inheritance on,
// CreateProcessW would otherwise hand it every inheritable handle of the
// launcher, also those that the launcher's own parent let it inherit (the
// write end of a pipe that a build tool waits on, say), and the application
// would hold them for as long as it runs. The list names each handle once, and
// only handles that exist: a null, invalid or repeated entry can make the
// start fail. Each handle in it must be inheritable when the child is
// created, so for as long as the list lives its handles are made inheritable;
// each then gets its former state back, and the launcher's own standard
// handles among them keep theirs.
class ChildHandleList {
 public:
  explicit ChildHandleList(std::initializer_list<HANDLE> handles) {
    for (HANDLE handle : handles) {
      DWORD flags = 0;
      if (!isHandle(handle) || !GetHandleInformation(handle, &flags)) continue;
      if (std::find(handles_.begin(), handles_.end(), handle) != handles_.end()) continue;
      handles_.push_back(handle);
      formerFlags_.push_back(flags & HANDLE_FLAG_INHERIT);
    }
    SIZE_T size = 0;
    InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
    storage_.resize(size);
    const auto list = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(storage_.data());
    if (!InitializeProcThreadAttributeList(list, 1, 0, &size)) {
      throw systemFailure(u"InitializeProcThreadAttributeList", GetLastError());
    }
    list_.reset(list);
    if (!UpdateProcThreadAttribute(list_.get(), 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, handles_.data(),
                                   handles_.size() * sizeof(HANDLE), nullptr, nullptr)) {
      throw systemFailure(u"UpdateProcThreadAttribute", GetLastError());
    }
    // Last, once nothing can fail any more: the destructor gives the states back.
    for (HANDLE handle : handles_) SetHandleInformation(handle, HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT);
  }
  ChildHandleList(const ChildHandleList&) = delete;
  ChildHandleList& operator=(const ChildHandleList&) = delete;
  ~ChildHandleList() {
    list_.reset();
    for (std::size_t i = 0; i < handles_.size(); ++i) {
      SetHandleInformation(handles_[i], HANDLE_FLAG_INHERIT, formerFlags_[i]);
    }
  }

  LPPROC_THREAD_ATTRIBUTE_LIST get() const { return list_.get(); }

 private:
  std::vector<HANDLE> handles_;
  std::vector<DWORD> formerFlags_;  // each handle's HANDLE_FLAG_INHERIT before the list
  std::vector<char> storage_;       // where the attribute list lives
  ScopedAttributeList list_;
};

class Win32Child final : public Child {
 public:
  Win32Child(ScopedHandle process, ScopedHandle input)
      : process_(std::move(process)), input_(std::move(input)) {}

  void waitUpTo(std::chrono::milliseconds limit) override {
    // A finer clock than the system tick, so that the wait never ends early.
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
      const auto now = std::chrono::steady_clock::now();
      const auto rest = std::chrono::ceil<std::chrono::milliseconds>(deadline - now);
      if (rest.count() <= 0) return;
      const DWORD timeout = static_cast<DWORD>(std::min<long long>(rest.count(), INFINITE - 1));
      // Ended, or a handle that cannot be waited on: either way, done.
      if (WaitForSingleObject(process_.get(), timeout) != WAIT_TIMEOUT) return;
    }
  }

  bool isAlive() override { return WaitForSingleObject(process_.get(), 0) == WAIT_TIMEOUT; }

 private:
  ScopedHandle process_;
  // The write end of the child's input: held, never written, closed with
  // this object or at the end of the launcher.
  ScopedHandle input_;
};

constexpr std::size_t kMaxCommandLine = 32766;

// The child's standard handles: input the read end of a new pipe whose write
// end the launcher keeps; output and error either one file, which this owns,
// or the launcher's own.
struct ChildStreams {
  ScopedHandle inputRead;
  ScopedHandle inputWrite;
  ScopedHandle outputFile;
  HANDLE output = nullptr;
  HANDLE error = nullptr;
  bool errorMerged = false;  // error goes where output goes
};

ChildStreams openChildStreams(const std::optional<Text>& outputFile) {
  ChildStreams streams;
  HANDLE readEnd = nullptr;
  HANDLE writeEnd = nullptr;
  if (!CreatePipe(&readEnd, &writeEnd, nullptr, kInputPipeSize)) {
    throw systemFailure(u"CreatePipe", GetLastError());
  }
  streams.inputRead.reset(readEnd);
  streams.inputWrite.reset(writeEnd);
  if (!outputFile) {
    streams.output = GetStdHandle(STD_OUTPUT_HANDLE);
    streams.error = GetStdHandle(STD_ERROR_HANDLE);
    return streams;
  }
  streams.outputFile = openEmptied(*outputFile, FILE_SHARE_READ | FILE_SHARE_WRITE);
  streams.output = streams.outputFile.get();
  streams.error = streams.outputFile.get();
  streams.errorMerged = true;
  return streams;
}

// The launcher's own standard handles, as they are at the start.
struct OwnStreams {
  HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
  HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
  HANDLE error = GetStdHandle(STD_ERROR_HANDLE);
};

// CREATE_UNICODE_ENVIRONMENT and CREATE_NO_WINDOW, except that a child that
// shares the launcher's console streams needs that console.
DWORD creationFlags(const ChildStreams& streams, const OwnStreams& own) {
  DWORD flags = CREATE_UNICODE_ENVIRONMENT | CREATE_NO_WINDOW;
  const HANDLE ownErrorTarget = streams.errorMerged ? own.output : own.error;
  const bool sharesOwnStream =
      streams.inputRead.get() == own.input || streams.output == own.output || streams.error == ownErrorTarget;
  if (GetConsoleWindow() != nullptr && sharesOwnStream) {
    flags &= ~static_cast<DWORD>(CREATE_NO_WINDOW);
  }
  return flags;
}

// Creates the process with the child's three handles, and no other, to
// inherit; answers its process handle. The thread handle is closed at once.
ScopedHandle createProcess(const std::u16string& commandLine, std::u16string& environmentBlock,
                           const Text& workingFolder, const ChildStreams& streams, DWORD flags) {
  STARTUPINFOEXW startup{};
  startup.StartupInfo.cb = sizeof startup;
  startup.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
  startup.StartupInfo.hStdInput = streams.inputRead.get();
  startup.StartupInfo.hStdOutput = streams.output;
  startup.StartupInfo.hStdError = streams.error;

  std::vector<wchar_t> line(commandLine.begin(), commandLine.end());
  line.push_back(L'\0');
  PROCESS_INFORMATION created{};
  DWORD failure = ERROR_SUCCESS;
  {
    const ChildHandleList inherited{streams.inputRead.get(), streams.output, streams.error};
    startup.lpAttributeList = inherited.get();
    if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, flags | EXTENDED_STARTUPINFO_PRESENT,
                        environmentBlock.data(), wide(workingFolder), &startup.StartupInfo, &created)) {
      failure = GetLastError();  // before the handles' states are restored
    }
  }
  if (failure != ERROR_SUCCESS) throw systemFailure(u"CreateProcess", failure);
  const ScopedHandle thread(created.hThread);
  return ScopedHandle(created.hProcess);
}

}  // namespace

std::unique_ptr<Child> Win32Processes::start(const ChildDescription& description) {
  const std::u16string commandLine = commandLineText(description.command);
  // Windows refuses a command line of more than 32,767 units with its
  // terminating NUL; Wine cuts it there instead and starts the program with
  // whatever argument was cut. The refusal is made here, as Windows makes it,
  // so that no application ever starts with part of its command line.
  if (commandLine.size() > kMaxCommandLine) throw systemFailure(u"CreateProcess", ERROR_FILENAME_EXCED_RANGE);
  std::u16string block = environmentBlock(description.environment, environment_.get(u"SystemRoot"));

  ChildStreams streams = openChildStreams(description.outputFile);
  const OwnStreams own;
  ScopedHandle process =
      createProcess(commandLine, block, description.workingFolder, streams, creationFlags(streams, own));
  return std::make_unique<Win32Child>(std::move(process), std::move(streams.inputWrite));
}

}  // namespace tessfold::win32
