// What the launcher's executable shows to Windows: its application manifest,
// and that it loads no DLL planted in its own folder.
#include <gtest/gtest.h>

#include <windows.h>

#include <filesystem>
#include <string>

#include "child_record.h"
#include "hostile_start.h"
#include "installation.h"
#include "program_run.h"

namespace tessfold::testkit {
namespace {

namespace fs = std::filesystem;

/// The text of the program's manifest resource; "" when it has none.
std::string manifestOf(const fs::path& program) {
  const HMODULE image =
      LoadLibraryExW(program.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
  if (image == nullptr) return {};
  std::string text;
  if (const HRSRC found = FindResourceW(image, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24))) {
    const HGLOBAL loaded = LoadResource(image, found);
    const auto* bytes = static_cast<const char*>(LockResource(loaded));
    if (bytes != nullptr) text.assign(bytes, SizeofResource(image, found));
  }
  FreeLibrary(image);
  return text;
}

/// Wine loads its own copy of a DLL that it implements, wherever another
/// one lies. For as long as this object lives, it loads a DLL of this name
/// into the launcher as Windows loads any DLL that is not one of its
/// KnownDLLs: from the program's folder first. That is what
/// WINEDLLOVERRIDES=<name>=n,b says, but Wine reads that variable only from
/// the environment that its own process was started with, which a Windows
/// parent cannot give; its per-program setting in the registry says the same
/// for programs of the launcher's name alone.
class NativeFirst {
 public:
  explicit NativeFirst(const wchar_t* dll) {
    const std::wstring overrides = std::wstring(kProgramKey) + L"\\DllOverrides";
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, overrides.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key,
                        nullptr) != 0) {
      ADD_FAILURE() << "cannot write the registry";
      return;
    }
    const wchar_t order[] = L"native,builtin";
    RegSetValueExW(key, dll, 0, REG_SZ, reinterpret_cast<const BYTE*>(order), sizeof order);
    RegCloseKey(key);
  }
  ~NativeFirst() { RegDeleteTreeW(HKEY_CURRENT_USER, kProgramKey); }
  NativeFirst(const NativeFirst&) = delete;
  NativeFirst& operator=(const NativeFirst&) = delete;

 private:
  static constexpr const wchar_t* kProgramKey = L"Software\\Wine\\AppDefaults\\QuorvaneTessfold.exe";
};

TEST(Win32Image, CarriesItsApplicationManifest) {
  const std::string manifest = manifestOf(testProgramFolder() / programFileName("QuorvaneTessfold"));
  EXPECT_NE(manifest.find("<requestedExecutionLevel level=\"asInvoker\""), std::string::npos) << manifest;
  EXPECT_NE(manifest.find("<longPathAware xmlns=\"http://schemas.microsoft.com/SMI/2016/WindowsSettings\">"
                          "true</longPathAware>"),
            std::string::npos)
      << manifest;
  // Windows 10 and 11.
  EXPECT_NE(manifest.find("<supportedOS Id=\"{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}\"/>"), std::string::npos)
      << manifest;
}

TEST(Win32Image, LoadsNoDllPlantedBesideIt) {
  Installation installation;
  layOutRunnableInstallation(installation);
  const fs::path built = testProgramFolder() / "planted_dll.dll";
  const fs::path mark = installation.appDir() / "planted-dll-loaded";
  {
    // The plant leaves its mark wherever it is loaded (here under a name of
    // its own: Wine would load its own bcrypt.dll for that name).
    const fs::path probe = installation.appDir() / "probe.dll";
    fs::copy_file(built, probe);
    const HMODULE loaded = LoadLibraryW(probe.c_str());
    ASSERT_NE(loaded, nullptr);
    FreeLibrary(loaded);
    ASSERT_TRUE(fs::exists(mark));
    fs::remove(mark);
    fs::remove(probe);
  }
  fs::copy_file(built, installation.appDir() / "bcrypt.dll");

  const NativeFirst bcrypt(L"bcrypt");
  const ProgramResult result = installation.run();
  EXPECT_TRUE(endedWith(result, 9));
  EXPECT_TRUE(awaitChildRecord(installation.path("record.txt")).complete);
  EXPECT_FALSE(fs::exists(mark));
}

}  // namespace
}  // namespace tessfold::testkit
