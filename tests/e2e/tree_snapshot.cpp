#include "tree_snapshot.h"

#include <fstream>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#endif

namespace tessfold::testkit {

namespace fs = std::filesystem;

namespace {

// FNV-1a over the file's bytes: enough to tell a changed file from an
// unchanged one, and cheap on files of many megabytes.
std::uint64_t digestOf(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::vector<char> buffer(1 << 16);
  std::uint64_t digest = 14695981039346656037ull;
  while (in) {
    in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
    for (std::streamsize i = 0; i < in.gcount(); ++i) {
      digest = (digest ^ static_cast<unsigned char>(buffer[static_cast<std::size_t>(i)])) * 1099511628211ull;
    }
  }
  return digest;
}

const char* typeName(fs::file_type type) {
  switch (type) {
    case fs::file_type::regular:
      return "file";
    case fs::file_type::directory:
      return "folder";
    case fs::file_type::symlink:
      return "link";
    case fs::file_type::not_found:
      return "nothing";
    default:
      return "other";
  }
}

#ifdef _WIN32
// The C runtime's folder listing behind std::filesystem here fails on a
// folder path of 260 units or more (and lists another folder when given the
// "\\?\" form), while the system's own listing and every other call take
// such paths; hostile installations reach them.
void addEntriesBelow(const fs::path& folder, std::vector<fs::path>& entries) {
  WIN32_FIND_DATAW found;
  const HANDLE find = FindFirstFileW((folder.wstring() + L"\\*").c_str(), &found);
  if (find == INVALID_HANDLE_VALUE) {
    throw fs::filesystem_error("cannot list the folder", folder,
                               std::error_code(static_cast<int>(GetLastError()), std::system_category()));
  }
  std::vector<std::pair<fs::path, bool>> here;
  do {
    const std::wstring name = found.cFileName;
    if (name == L"." || name == L"..") continue;
    // A folder link is listed, not entered.
    const bool walked = (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 &&
                        (found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0;
    here.emplace_back(folder / name, walked);
  } while (FindNextFileW(find, &found));
  FindClose(find);
  for (const auto& [entry, walked] : here) {
    entries.push_back(entry);
    if (walked) addEntriesBelow(entry, entries);
  }
}
#endif

// Every entry below `root`; links are not followed, so a link to a folder is
// listed, not entered.
std::vector<fs::path> entriesBelow(const fs::path& root) {
  std::vector<fs::path> entries;
#ifdef _WIN32
  addEntriesBelow(root, entries);
#else
  for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
    entries.push_back(it->path());
  }
#endif
  return entries;
}

}  // namespace

TreeSnapshot TreeSnapshot::of(const fs::path& root) {
  TreeSnapshot snapshot;
  for (const fs::path& path : entriesBelow(root)) {
    const fs::file_status status = fs::symlink_status(path);
    Entry entry;
    entry.type = status.type();
    entry.permissions = status.permissions();
    if (entry.type == fs::file_type::regular) {
      entry.size = fs::file_size(path);
      entry.digest = digestOf(path);
    } else if (entry.type == fs::file_type::symlink) {
      entry.linkTarget = fs::read_symlink(path).string();
    }
    snapshot.entries_.emplace(path.lexically_relative(root), entry);
  }
  return snapshot;
}

std::string TreeSnapshot::changesIn(const TreeSnapshot& later) const {
  std::string changes;
  for (const auto& [path, before] : entries_) {
    const auto found = later.entries_.find(path);
    if (found == later.entries_.end()) {
      changes += path.string() + ": gone\n";
    } else if (found->second.type != before.type) {
      changes += path.string() + ": was a " + typeName(before.type) + ", is a " +
                 typeName(found->second.type) + "\n";
    } else if (found->second != before) {
      changes += path.string() + ": changed\n";
    }
  }
  return changes;
}

}  // namespace tessfold::testkit
