// Every entry below a folder as it stands, so that a test can show that a
// start left what was already there exactly as it was: files by size, bytes
// and permission bits, folders by their existence, links by their target.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>

namespace tessfold::testkit {

class TreeSnapshot {
 public:
  /// Reads the tree below `root` without following links, so a link loop
  /// is recorded as the link it is.
  static TreeSnapshot of(const std::filesystem::path& root);

  /// One line for each entry of this snapshot that `later` lacks or holds
  /// differently; empty when every entry is unchanged. Entries that only
  /// `later` has are not changes.
  std::string changesIn(const TreeSnapshot& later) const;

  std::size_t entries() const { return entries_.size(); }

 private:
  struct Entry {
    std::filesystem::file_type type = std::filesystem::file_type::none;
    std::uintmax_t size = 0;
    std::uint64_t digest = 0;
    std::filesystem::perms permissions = std::filesystem::perms::none;
    std::string linkTarget;
    bool operator==(const Entry&) const = default;
  };
  std::map<std::filesystem::path, Entry> entries_;
};

}  // namespace tessfold::testkit
