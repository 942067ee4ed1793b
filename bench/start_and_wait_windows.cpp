// The Windows baseline of the launch benchmark: the least a launcher must do.
// It starts the rest of its own command line (after its program name) as a
// child, unchanged, and waits for it to end.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <string>

namespace {

// The command line after the program name, as the system gave it.
std::wstring restOfCommandLine() {
  const wchar_t* text = GetCommandLineW();
  if (*text == L'"') {
    ++text;
    while (*text != L'\0' && *text != L'"') ++text;
    if (*text == L'"') ++text;
  } else {
    while (*text != L'\0' && *text != L' ' && *text != L'\t') ++text;
  }
  while (*text == L' ' || *text == L'\t') ++text;
  return text;
}

}  // namespace

int wmain() {
  std::wstring command = restOfCommandLine();
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION child{};
  if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE,
                      CREATE_UNICODE_ENVIRONMENT | CREATE_NO_WINDOW, nullptr, nullptr, &startup, &child)) {
    return 1;
  }
  CloseHandle(child.hThread);
  WaitForSingleObject(child.hProcess, INFINITE);
  CloseHandle(child.hProcess);
  return 9;
}
