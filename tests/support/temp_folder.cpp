#include "temp_folder.h"

#include <fstream>
#include <random>
#include <sstream>
#include <thread>

#ifdef _WIN32
#include <windows.h>
#else
#include "base/kept_bytes.h"
#endif

namespace tessfold::testkit {

namespace fs = std::filesystem;

TempFolder::TempFolder() {
  std::random_device seed;
  std::mt19937_64 random(seed());
  for (;;) {
    fs::path candidate = fs::temp_directory_path() / ("tessfold-test-" + std::to_string(random()));
    std::error_code error;
    if (fs::create_directory(candidate, error)) {
      native_ = fs::canonical(candidate);
      return;
    }
  }
}

#ifdef _WIN32
namespace {

/// The absolute path in the long form ("\\?\"), which the system takes as
/// it stands: no trailing blank or dot of a name is dropped.
std::wstring longForm(const fs::path& path) {
  std::wstring text = L"\\\\?\\" + fs::absolute(path).wstring();
  for (wchar_t& c : text) {
    if (c == L'/') c = L'\\';
  }
  return text;
}

// With the system's own calls: std::filesystem lists folders through the C
// runtime here, which fails on paths of 260 units or more, and does not
// delete read-only files. The long form reaches names that end in a blank or
// a dot, too. Answers whether the entry is gone.
bool removeWithSystemCalls(const fs::path& path) {
  const std::wstring exact = longForm(path);
  const DWORD attributes = GetFileAttributesW(exact.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    const DWORD error = GetLastError();
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
  }
  // A folder link goes as the link, without what it leads to.
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) {
    WIN32_FIND_DATAW found;
    const HANDLE find = FindFirstFileW((exact + L"\\*").c_str(), &found);
    if (find != INVALID_HANDLE_VALUE) {
      do {
        const std::wstring name = found.cFileName;
        if (name != L"." && name != L"..") removeWithSystemCalls(path / name);
      } while (FindNextFileW(find, &found));
      FindClose(find);
    }
    return RemoveDirectoryW(exact.c_str()) != 0;
  }
  SetFileAttributesW(exact.c_str(), FILE_ATTRIBUTE_NORMAL);
  return DeleteFileW(exact.c_str()) != 0;
}

}  // namespace
#endif

void removeTree(const fs::path& path) {
#ifdef _WIN32
  for (int attempt = 0; !removeWithSystemCalls(path) && attempt < 50; ++attempt) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
#else
  std::error_code error;
  fs::remove_all(path, error);
  if (!error) return;
  // A folder without write permission keeps its entries, even from its
  // owner: give the folders that permission back and try once more.
  std::error_code ignored;
  fs::permissions(path, fs::perms::owner_all, fs::perm_options::add, ignored);
  for (auto it = fs::recursive_directory_iterator(path, ignored); it != fs::recursive_directory_iterator();
       it.increment(ignored)) {
    if (it->is_directory(ignored) && !it->is_symlink(ignored)) {
      fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
    }
  }
  fs::remove_all(path, ignored);
#endif
}

TempFolder::~TempFolder() { removeTree(native_); }

fs::path TempFolder::write(std::string_view relative, std::string_view content) const {
  const fs::path path = native_ / fs::u8path(relative);
  fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(content.data(), static_cast<std::streamsize>(content.size()));
  return path;
}

fs::path TempFolder::mkdir(std::string_view relative) const {
  const fs::path path = native_ / fs::u8path(relative);
  fs::create_directories(path);
  return path;
}

#ifdef _WIN32

fs::path TempFolder::writeExact(std::string_view relative, std::string_view content) const {
  const fs::path path = native_ / fs::u8path(relative);
  const std::size_t slash = relative.rfind('/');
  if (slash != std::string_view::npos) mkdirExact(relative.substr(0, slash));
  const HANDLE file =
      CreateFileW(longForm(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    throw fs::filesystem_error("cannot create the file", path,
                               std::error_code(static_cast<int>(GetLastError()), std::system_category()));
  }
  DWORD written = 0;
  WriteFile(file, content.data(), static_cast<DWORD>(content.size()), &written, nullptr);
  CloseHandle(file);
  return path;
}

fs::path TempFolder::mkdirExact(std::string_view relative) const {
  fs::path path = native_;
  for (const fs::path& name : fs::u8path(relative)) {
    path /= name;
    if (!CreateDirectoryW(longForm(path).c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS) {
      throw fs::filesystem_error("cannot create the folder", path,
                                 std::error_code(static_cast<int>(GetLastError()), std::system_category()));
    }
  }
  return path;
}

#else

// POSIX keeps every name as given.
fs::path TempFolder::writeExact(std::string_view relative, std::string_view content) const {
  return write(relative, content);
}
fs::path TempFolder::mkdirExact(std::string_view relative) const { return mkdir(relative); }

#endif

std::string TempFolder::read(std::string_view relative) const {
  std::ifstream in(native_ / fs::u8path(relative), std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

std::u16string TempFolder::textOf(const fs::path& path) {
#ifdef _WIN32
  // Paths joined with "/" keep it in their native form: the core sees "\".
  const std::wstring wide = path.wstring();
  std::u16string text(wide.begin(), wide.end());
  for (char16_t& c : text) {
    if (c == u'/') c = u'\\';
  }
  return text;
#else
  // Bytes that are not UTF-8 are kept as the launcher's host layer keeps them.
  const std::u16string generic = decodeKeepingBytes(path.generic_string());
  std::u16string text = u"Z:";
  for (char16_t c : generic) text.push_back(c == u'/' ? u'\\' : c);
  return text;
#endif
}

}  // namespace tessfold::testkit
