#include "platform/win32/win32_processes.h"

#include <algorithm>
#include <chrono>
#include <initializer_list>
#include <vector>

#include "platform/command_line_text.h"
#include "platform/environment_block.h"
#include "base/failure.h"
#include "platform/win32/win32_environment.h"
#include "platform/win32/windows_api.h"
#include "base/text.h"

namespace tessfold::win32 {
namespace {

// The buffer of the child's input pipe; nothing is ever written into it.
constexpr DWORD kInputPipeSize = 4120;

bool isHandle(HANDLE handle) { return handle != nullptr && handle != INVALID_HANDLE_VALUE; }

IoFailure systemFailure(const char16_t* call, DWORD error) {
  const std::u16string text = systemMessage(error);
  if (text.empty()) return IoFailure(call + (u" failed, error=" + decimalUnsigned(error)));
  return IoFailure(call + (u" error=" + decimalUnsigned(error)) + u", " + text);
}

// With inheritance on, CreateProcessW hands the child every inheritable
// handle: for the call, exactly the child's three standard handles are made
// inheritable and the launcher's own are not, and each handle touched gets
// its former state back afterwards.
class InheritanceForTheCall {
 public:
  InheritanceForTheCall() = default;
  InheritanceForTheCall(const InheritanceForTheCall&) = delete;
  InheritanceForTheCall& operator=(const InheritanceForTheCall&) = delete;
  ~InheritanceForTheCall() {
    for (const Former& former : formers_) {
      SetHandleInformation(former.handle, HANDLE_FLAG_INHERIT, former.flag);
    }
  }

  void set(HANDLE handle, bool inherit) {
    if (!isHandle(handle)) return;
    const bool known = std::any_of(formers_.begin(), formers_.end(),
                                   [handle](const Former& former) { return former.handle == handle; });
    if (!known) {
      DWORD flags = 0;
      if (!GetHandleInformation(handle, &flags)) return;
      formers_.push_back({handle, flags & HANDLE_FLAG_INHERIT});
    }
    SetHandleInformation(handle, HANDLE_FLAG_INHERIT, inherit ? HANDLE_FLAG_INHERIT : 0);
  }

 private:
  struct Former {
    HANDLE handle;
    DWORD flag;
  };
  std::vector<Former> formers_;
};

// The list of the only handles that the child inherits: with inheritance on,
// CreateProcessW would otherwise hand it every inheritable handle of the
// launcher, also those that the launcher's own parent let it inherit (the
// write end of a pipe that a build tool waits on, say), and the application
// would hold them for as long as it runs. The list names each handle once, and
// only handles that exist: a null, invalid or repeated entry can make the
// start fail.
class ChildHandleList {
 public:
  explicit ChildHandleList(std::initializer_list<HANDLE> handles) {
    for (HANDLE handle : handles) {
      DWORD flags = 0;
      if (!isHandle(handle) || !GetHandleInformation(handle, &flags)) continue;
      if (std::find(handles_.begin(), handles_.end(), handle) == handles_.end()) handles_.push_back(handle);
    }
    SIZE_T size = 0;
    InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
    storage_.resize(size);
    const auto list = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(storage_.data());
    if (!InitializeProcThreadAttributeList(list, 1, 0, &size)) {
      throw systemFailure(u"InitializeProcThreadAttributeList", GetLastError());
    }
    list_ = list;
    if (!UpdateProcThreadAttribute(list_, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, handles_.data(),
                                   handles_.size() * sizeof(HANDLE), nullptr, nullptr)) {
      throw systemFailure(u"UpdateProcThreadAttribute", GetLastError());
    }
  }
  ~ChildHandleList() {
    if (list_ != nullptr) DeleteProcThreadAttributeList(list_);
  }
  ChildHandleList(const ChildHandleList&) = delete;
  ChildHandleList& operator=(const ChildHandleList&) = delete;

  LPPROC_THREAD_ATTRIBUTE_LIST get() const { return list_; }

 private:
  std::vector<HANDLE> handles_;  // the attribute points into it until the list is deleted
  std::vector<char> storage_;
  LPPROC_THREAD_ATTRIBUTE_LIST list_ = nullptr;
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

}  // namespace

std::unique_ptr<Child> Win32Processes::start(const ChildDescription& description) {
  std::u16string commandLine = commandLineText(description.command);
  // Windows refuses a command line of more than 32,767 units with its
  // terminating NUL; Wine cuts it there instead and starts the program with
  // whatever argument was cut. The refusal is made here, as Windows makes it,
  // so that no application ever starts with part of its command line.
  if (commandLine.size() > kMaxCommandLine) throw systemFailure(u"CreateProcess", ERROR_FILENAME_EXCED_RANGE);
  std::u16string block = environmentBlock(description.environment, Win32Environment().get(u"SystemRoot"));

  HANDLE readEnd = nullptr;
  HANDLE writeEnd = nullptr;
  if (!CreatePipe(&readEnd, &writeEnd, nullptr, kInputPipeSize)) {
    throw systemFailure(u"CreatePipe", GetLastError());
  }
  ScopedHandle inputRead(readEnd);
  ScopedHandle inputWrite(writeEnd);

  ScopedHandle logFile;
  HANDLE output = nullptr;
  HANDLE error = nullptr;
  if (description.outputFile) {
    // Opened as it is and then emptied, not created anew: Microsoft's
    // CreateFileW page has CREATE_ALWAYS with FILE_ATTRIBUTE_NORMAL fail with
    // access denied when the file exists and is hidden or system. Its
    // attributes stay. (Wine accepts CREATE_ALWAYS there, so this shows on
    // Windows alone.)
    logFile.reset(CreateFileW(wide(systemPath(*description.outputFile)), GENERIC_WRITE,
                              FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                              nullptr));
    if (!logFile.valid() || !SetEndOfFile(logFile.get())) {
      throwIoFailure(GetLastError(), *description.outputFile);
    }
    output = logFile.get();
    error = logFile.get();
  } else {
    output = GetStdHandle(STD_OUTPUT_HANDLE);
    error = GetStdHandle(STD_ERROR_HANDLE);
  }

  const HANDLE ownInput = GetStdHandle(STD_INPUT_HANDLE);
  const HANDLE ownOutput = GetStdHandle(STD_OUTPUT_HANDLE);
  const HANDLE ownError = GetStdHandle(STD_ERROR_HANDLE);
  const bool errorMerged = description.outputFile.has_value();
  DWORD flags = CREATE_UNICODE_ENVIRONMENT | CREATE_NO_WINDOW;
  // A child that shares the launcher's console streams needs that console.
  if (GetConsoleWindow() != nullptr &&
      (inputRead.get() == ownInput || output == ownOutput || error == (errorMerged ? ownOutput : ownError))) {
    flags &= ~static_cast<DWORD>(CREATE_NO_WINDOW);
  }

  STARTUPINFOEXW startup{};
  startup.StartupInfo.cb = sizeof startup;
  startup.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
  startup.StartupInfo.hStdInput = inputRead.get();
  startup.StartupInfo.hStdOutput = output;
  startup.StartupInfo.hStdError = error;

  std::vector<wchar_t> line(commandLine.begin(), commandLine.end());
  line.push_back(L'\0');
  PROCESS_INFORMATION created{};
  DWORD failure = ERROR_SUCCESS;
  {
    InheritanceForTheCall inheritance;
    for (HANDLE own : {ownInput, ownOutput, ownError}) {
      if (own != inputRead.get() && own != output && own != error) inheritance.set(own, false);
    }
    for (HANDLE mine : {inputRead.get(), output, error}) inheritance.set(mine, true);
    // Each handle in the list must be inheritable as the child is created.
    const ChildHandleList inherited{inputRead.get(), output, error};
    startup.lpAttributeList = inherited.get();
    if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, flags | EXTENDED_STARTUPINFO_PRESENT,
                        block.data(), wide(description.workingFolder), &startup.StartupInfo, &created)) {
      failure = GetLastError();  // before the handles' states are restored
    }
  }
  if (failure != ERROR_SUCCESS) throw systemFailure(u"CreateProcess", failure);
  CloseHandle(created.hThread);
  return std::make_unique<Win32Child>(ScopedHandle(created.hProcess), std::move(inputWrite));
}

}  // namespace tessfold::win32
