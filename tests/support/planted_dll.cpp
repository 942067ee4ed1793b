// A stand-in for a DLL that someone plants beside the launcher: loaded into a
// process, it leaves the file "planted-dll-loaded" beside itself. It exports
// what a program that imports bcrypt.dll needs, so that such a program would
// load it and start normally.
#include <windows.h>

#include <string>

extern "C" BOOL WINAPI DllMain(HINSTANCE self, DWORD reason, LPVOID) {
  if (reason != DLL_PROCESS_ATTACH) return TRUE;
  wchar_t buffer[32768];
  const DWORD length = GetModuleFileNameW(self, buffer, 32768);
  std::wstring mark(buffer, length);
  mark.erase(mark.find_last_of(L'\\') + 1);
  mark += L"planted-dll-loaded";
  const HANDLE file = CreateFileW(mark.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
  return TRUE;
}

// Not random at all: enough for a caller to go on.
extern "C" __declspec(dllexport) LONG WINAPI
    BCryptGenRandom(void*, unsigned char* buffer, ULONG size, ULONG) {
  for (ULONG i = 0; i < size; ++i) buffer[i] = static_cast<unsigned char>(i * 37 + 11);
  return 0;
}
