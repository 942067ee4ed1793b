#include "tree_snapshot.h"

#include <fstream>
#include <vector>

namespace tessfold::testing {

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

}  // namespace

TreeSnapshot TreeSnapshot::of(const fs::path& root) {
  TreeSnapshot snapshot;
  // Links are not followed, so a link to a folder is listed, not entered.
  for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
    const fs::file_status status = it->symlink_status();
    Entry entry;
    entry.type = status.type();
    entry.permissions = status.permissions();
    if (entry.type == fs::file_type::regular) {
      entry.size = it->file_size();
      entry.digest = digestOf(it->path());
    } else if (entry.type == fs::file_type::symlink) {
      entry.linkTarget = fs::read_symlink(it->path()).string();
    }
    snapshot.entries_.emplace(it->path().lexically_relative(root), entry);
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
      changes += path.string() + ": was a " + typeName(before.type) + ", is a " + typeName(found->second.type) + "\n";
    } else if (found->second != before) {
      changes += path.string() + ": changed\n";
    }
  }
  return changes;
}

}  // namespace tessfold::testing
