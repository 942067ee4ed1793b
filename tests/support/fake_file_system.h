// An in-memory Windows file system for unit tests of what a Linux disk cannot
// show: drive letters, case-insensitive names, junctions, symbolic links with
// Windows attributes, listings in creation order, denied access and failures
// injected at one path.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/file_system.h"

namespace tessfold::testkit {

/// The operations a test can make fail at one path.
enum class FakeOperation {
  Attributes,
  Identity,
  LinkTarget,
  OpenListing,
  ReadEntry,
  Read,
  Write,
  Create,
  Copy,
  CreateFolder
};
/// The kinds of failure that can be injected.
enum class FakeError { AccessDenied, NoSuchFile, Other };

class FakeFileSystem final : public FileSystem {
 public:
  FakeFileSystem();
  ~FakeFileSystem() override;

  // Building the tree. Missing parent folders are created as plain folders.
  void addFolder(const Text& path);
  void addFile(const Text& path, std::string content = {});
  /// A symbolic link; `toFolder` says whether it was made as a folder link
  /// (its own attributes then show a folder, as on Windows).
  void addSymlink(const Text& path, const Text& target, bool toFolder);
  /// A junction: a folder reparse point leading to `target` (absolute).
  void addJunction(const Text& path, const Text& target);
  /// Gives the entry the device attribute.
  void markDevice(const Text& path);
  void remove(const Text& path);

  /// Makes `operation` at `path` fail. For ReadEntry, the listing of the
  /// folder fails after `afterEntries` entries have been read.
  void inject(const Text& path, FakeOperation operation, FakeError error, std::size_t afterEntries = 0);

  // Inspection.
  bool exists(const Text& path) const;          // links followed
  std::string content(const Text& path) const;  // links followed; "" when missing
  /// The names below a folder in listing order.
  std::vector<Text> names(const Text& folder) const;
  /// How many times `readFile` was called for this path (compared ignoring case).
  int readCount(const Text& path) const;
  /// How many listings are open now, and how many were ever opened.
  int openListings() const { return openListings_; }
  int listingsOpened() const { return listingsOpened_; }
  void setTempFolder(Text folder) { tempFolder_ = std::move(folder); }
  /// Every identity reads as zero, as a network or user-mode file system
  /// that reports no file ids gives them.
  void setIdentitiesZero(bool zero) { identitiesZero_ = zero; }

  // FileSystem
  FileAttributes attributes(const Text& path, bool followLinks) override;
  FileIdentity identity(const Text& path) override;
  Text linkTarget(const Text& path) override;
  std::unique_ptr<Listing> openListing(const Text& folder) override;
  std::string readFile(const Text& path) override;
  void writeFile(const Text& path, std::string_view bytes) override;
  void createNewFile(const Text& path) override;
  void copyNoReplace(const Text& source, const Text& target) override;
  void createDirectories(const Text& path) override;
  Text tempFolder() override { return tempFolder_; }

  struct Node;

 private:
  friend class FakeListing;
  struct Injection {
    FakeError error;
    std::size_t afterEntries;
  };

  Node* lookup(const Text& path, bool followLast, int depth = 0) const;
  Node* lookupOrThrow(const Text& path, bool followLast) const;
  Node& makeParents(const Text& path, Text& lastName);
  void check(const Text& path, FakeOperation operation) const;
  const Injection* injection(const Text& path, FakeOperation operation) const;

  std::map<Text, std::unique_ptr<Node>> drives_;  // key: upper-cased root such as "C:"
  std::map<std::pair<Text, FakeOperation>, Injection> injections_;
  std::map<Text, int> readCounts_;
  Text tempFolder_ = u"C:\\Temp";
  int openListings_ = 0;
  int listingsOpened_ = 0;
  std::uint64_t nextId_ = 1;
  bool identitiesZero_ = false;
};

}  // namespace tessfold::testkit
