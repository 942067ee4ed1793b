#include "program_run.h"

#include <fstream>
#include <optional>
#include <random>
#include <sstream>
#include <stdexcept>

#include "base/kept_bytes.h"
#include "temp_folder.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
extern char** environ;
#endif

namespace tessfold::testkit {

namespace fs = std::filesystem;

namespace {

fs::path uniqueStderrFile() {
  std::random_device seed;
  return fs::temp_directory_path() / ("tessfold-stderr-" + std::to_string(seed()) + std::to_string(seed()));
}

std::string readAndRemove(const fs::path& file) {
  std::string content;
  {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    content = bytes.str();
  }
  removeTree(file);
  return content;
}

#ifdef _WIN32

// The C runtime's splitting rules, so that each argument arrives unchanged.
std::wstring quoteArgument(const std::wstring& argument) {
  if (!argument.empty() && argument.find_first_of(L" \t\n\v\"") == std::wstring::npos) return argument;
  std::wstring quoted = L"\"";
  for (std::size_t i = 0;; ++i) {
    std::size_t backslashes = 0;
    while (i < argument.size() && argument[i] == L'\\') {
      ++i;
      ++backslashes;
    }
    if (i == argument.size()) {
      quoted.append(backslashes * 2, L'\\');
      break;
    }
    if (argument[i] == L'"') {
      quoted.append(backslashes * 2 + 1, L'\\');
    } else {
      quoted.append(backslashes, L'\\');
    }
    quoted.push_back(argument[i]);
  }
  quoted.push_back(L'"');
  return quoted;
}

std::wstring wide(const std::u16string& text) { return std::wstring(text.begin(), text.end()); }

/// Sets the test's current folder and restores it when it goes out of scope.
class CurrentFolderChange {
 public:
  explicit CurrentFolderChange(const fs::path& folder) : previous_(fs::current_path()) {
    fs::current_path(folder);
  }
  ~CurrentFolderChange() {
    std::error_code ignored;
    fs::current_path(previous_, ignored);
  }
  CurrentFolderChange(const CurrentFolderChange&) = delete;
  CurrentFolderChange& operator=(const CurrentFolderChange&) = delete;

 private:
  fs::path previous_;
};

#endif

}  // namespace

std::string programFileName(const std::string& name) {
#ifdef _WIN32
  return name + ".exe";
#else
  return name;
#endif
}

bool runsUnderWine() {
#ifdef _WIN32
  // Wine's ntdll exports its version; Windows' does not.
  const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
  return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
#else
  return false;
#endif
}

fs::path testProgramFolder() {
#ifdef _WIN32
  wchar_t buffer[32768];
  const DWORD length = GetModuleFileNameW(nullptr, buffer, 32768);
  return fs::path(std::wstring(buffer, length)).parent_path();
#else
  return fs::read_symlink("/proc/self/exe").parent_path();
#endif
}

void killProgram(std::int64_t processId) {
#ifdef _WIN32
  const HANDLE process = OpenProcess(PROCESS_TERMINATE, FALSE, static_cast<DWORD>(processId));
  if (process == nullptr) return;
  TerminateProcess(process, static_cast<UINT>(kKilledExitCode));
  CloseHandle(process);
#else
  kill(static_cast<pid_t>(processId), SIGKILL);
#endif
}

ProgramResult runProgram(const ProgramRun& run) {
  const fs::path stderrFile = uniqueStderrFile();
  ProgramResult result;
  const auto started = std::chrono::steady_clock::now();
#ifdef _WIN32
  const std::wstring program = run.byOwnName ? run.program.filename().wstring() : run.program.wstring();
  std::wstring commandLine = quoteArgument(program);
  for (const auto& argument : run.arguments) commandLine += L" " + quoteArgument(wide(argument));

  std::wstring block;
  if (run.environment) {
    for (const auto& [name, value] : *run.environment) block += wide(name) + L"=" + wide(value) + L'\0';
    block += L'\0';
  }
  SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  HANDLE errorFile = CreateFileW(stderrFile.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                 &inherit, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  HANDLE nul = CreateFileW(L"NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                           OPEN_EXISTING, 0, nullptr);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = nul;
  startup.hStdOutput = nul;
  startup.hStdError = errorFile;
  PROCESS_INFORMATION process{};
  const std::wstring folder = run.workingFolder.wstring();
  BOOL ok = FALSE;
  {
    const std::optional<CurrentFolderChange> inOwnFolder =
        run.byOwnName ? std::make_optional<CurrentFolderChange>(run.program.parent_path()) : std::nullopt;
    ok = CreateProcessW(run.byOwnName ? program.c_str() : nullptr, commandLine.data(), nullptr, nullptr, TRUE,
                        CREATE_UNICODE_ENVIRONMENT | CREATE_NO_WINDOW,
                        run.environment ? block.data() : nullptr, folder.empty() ? nullptr : folder.c_str(),
                        &startup, &process);
  }
  CloseHandle(nul);
  CloseHandle(errorFile);
  if (!ok) {
    readAndRemove(stderrFile);
    throw std::runtime_error("CreateProcessW failed: " + std::to_string(GetLastError()));
  }
  CloseHandle(process.hThread);
  if (run.started) run.started(process.dwProcessId);
  if (WaitForSingleObject(process.hProcess, static_cast<DWORD>(run.timeout.count())) == WAIT_OBJECT_0) {
    DWORD code = 0;
    GetExitCodeProcess(process.hProcess, &code);
    result.exitCode = static_cast<std::int64_t>(code);
  } else {
    TerminateProcess(process.hProcess, 1);
    WaitForSingleObject(process.hProcess, INFINITE);
  }
  CloseHandle(process.hProcess);
#else
  std::vector<std::string> argumentBytes{run.program.string()};
  // Kept bytes (U+DC80 + byte) are handed over as those bytes, as the launcher does.
  for (const auto& argument : run.arguments) argumentBytes.push_back(encodeRestoringBytes(argument));
  std::vector<char*> argv;
  for (auto& argument : argumentBytes) argv.push_back(argument.data());
  argv.push_back(nullptr);

  std::vector<std::string> environmentBytes;
  std::vector<char*> envp;
  if (run.environment) {
    for (const auto& [name, value] : *run.environment) {
      environmentBytes.push_back(encodeRestoringBytes(name + u"=" + value));
    }
    for (auto& entry : environmentBytes) envp.push_back(entry.data());
    envp.push_back(nullptr);
  }

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, stderrFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (!run.workingFolder.empty()) posix_spawn_file_actions_addchdir_np(&actions, run.workingFolder.c_str());
  pid_t pid = 0;
  const int error =
      posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), run.environment ? envp.data() : environ);
  posix_spawn_file_actions_destroy(&actions);
  if (error != 0) {
    readAndRemove(stderrFile);
    throw std::runtime_error("posix_spawn failed: " + std::to_string(error));
  }
  if (run.started) run.started(pid);
  const auto deadline = started + run.timeout;
  int status = 0;
  for (;;) {
    const pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid) {
      if (WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
      break;
    }
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      break;
    }
    usleep(2000);
  }
#endif
  result.elapsed =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started);
  result.standardError = readAndRemove(stderrFile);
  return result;
}

}  // namespace tessfold::testkit
