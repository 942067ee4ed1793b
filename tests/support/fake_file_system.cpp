#include "fake_file_system.h"

#include "base/failure.h"
#include "base/text.h"

namespace tessfold::testkit {

struct FakeFileSystem::Node {
  enum class Kind { File, Folder, Symlink, Junction } kind;
  std::uint64_t id = 0;
  std::string content;  // File
  Text target;          // Symlink, Junction
  bool folderLink = false;
  bool device = false;
  std::vector<std::pair<Text, std::unique_ptr<Node>>> children;  // Folder, in creation order

  Node* child(const Text& name) const {
    for (const auto& [key, node] : children) {
      if (equalsIgnoreCase(key, name)) return node.get();
    }
    return nullptr;
  }
};

namespace {

using Node = FakeFileSystem::Node;

Text upper(Text text) {
  for (char16_t& c : text) c = upperCase(c);
  return text;
}

// Splits "C:\a\b" or "\\host\share\a" into its root and names.
struct Split {
  Text root;
  std::vector<Text> names;
};

Split split(const Text& path) {
  Split result;
  std::size_t pos = 0;
  auto isSep = [](char16_t c) { return c == u'\\' || c == u'/'; };
  if (path.size() >= 2 && isSep(path[0]) && isSep(path[1])) {
    std::size_t hostEnd = path.find_first_of(u"\\/", 2);
    std::size_t shareEnd = hostEnd == Text::npos ? Text::npos : path.find_first_of(u"\\/", hostEnd + 1);
    result.root = upper(u"\\\\" + path.substr(2, shareEnd == Text::npos ? Text::npos : shareEnd - 2));
    for (char16_t& c : result.root)
      if (c == u'/') c = u'\\';
    pos = shareEnd == Text::npos ? path.size() : shareEnd;
  } else if (path.size() >= 2 && path[1] == u':') {
    result.root = upper(path.substr(0, 2));
    pos = 2;
  } else {
    throw NoSuchFileFailure(path);  // the fake knows absolute paths only
  }
  while (pos < path.size()) {
    std::size_t end = path.find_first_of(u"\\/", pos);
    if (end == Text::npos) end = path.size();
    if (end > pos) result.names.push_back(path.substr(pos, end - pos));
    pos = end + 1;
  }
  return result;
}

Text join(const Text& folder, const Text& name) {
  if (!folder.empty() && (folder.back() == u'\\' || folder.back() == u'/')) return folder + name;
  return folder + u"\\" + name;
}

[[noreturn]] void raise(FakeError error, const Text& path) {
  switch (error) {
    case FakeError::AccessDenied:
      throw AccessDeniedFailure(path + u": Access is denied.");
    case FakeError::NoSuchFile:
      throw NoSuchFileFailure(path);
    case FakeError::Other:
      break;
  }
  throw IoFailure(path + u": The device is not ready.");
}

}  // namespace

class FakeListing final : public Listing {
 public:
  FakeListing(FakeFileSystem& fs, Text folder, std::vector<Text> names)
      : fs_(fs), folder_(std::move(folder)), names_(std::move(names)) {
    ++fs_.openListings_;
    ++fs_.listingsOpened_;
  }
  ~FakeListing() override { --fs_.openListings_; }

  std::optional<Text> next() override {
    if (const auto* failure = fs_.injection(folder_, FakeOperation::ReadEntry)) {
      if (position_ >= failure->afterEntries) raise(failure->error, folder_);
    }
    if (position_ >= names_.size()) return std::nullopt;
    return names_[position_++];
  }

 private:
  FakeFileSystem& fs_;
  Text folder_;
  std::vector<Text> names_;
  std::size_t position_ = 0;
};

FakeFileSystem::FakeFileSystem() = default;
FakeFileSystem::~FakeFileSystem() = default;

Node* FakeFileSystem::lookup(const Text& path, bool followLast, int depth) const {
  if (depth > 63) throw IoFailure(path + u": The name of the file cannot be resolved by the system.");
  Split parts = split(path);
  auto drive = drives_.find(parts.root);
  if (drive == drives_.end()) return nullptr;
  Node* node = drive->second.get();
  Text walked = parts.root;
  for (std::size_t i = 0; i < parts.names.size(); ++i) {
    // Every node on the way must lead to a folder.
    while (node->kind == Node::Kind::Symlink || node->kind == Node::Kind::Junction) {
      Text target = node->target;
      if (!(target.size() >= 2 && (target[1] == u':' || target[0] == u'\\'))) {
        // A relative symbolic link is taken against the folder that holds it.
        const std::size_t cut = walked.find_last_of(u'\\');
        target = join(walked.substr(0, cut == Text::npos ? 0 : cut), target);
      }
      node = lookup(target, true, depth + 1);
      if (node == nullptr) return nullptr;
    }
    if (node->kind != Node::Kind::Folder) return nullptr;
    node = node->child(parts.names[i]);
    if (node == nullptr) return nullptr;
    walked = join(walked, parts.names[i]);
  }
  if (followLast && (node->kind == Node::Kind::Symlink || node->kind == Node::Kind::Junction)) {
    Text target = node->target;
    if (!(target.size() >= 2 && (target[1] == u':' || target[0] == u'\\'))) {
      const std::size_t cut = walked.find_last_of(u'\\');
      target = join(walked.substr(0, cut == Text::npos ? 0 : cut), target);
    }
    return lookup(target, true, depth + 1);
  }
  return node;
}

Node* FakeFileSystem::lookupOrThrow(const Text& path, bool followLast) const {
  Node* node = lookup(path, followLast);
  if (node == nullptr) throw NoSuchFileFailure(path);
  return node;
}

const FakeFileSystem::Injection* FakeFileSystem::injection(const Text& path, FakeOperation operation) const {
  Split parts = split(path);
  Text key = parts.root;
  for (const Text& name : parts.names) key = join(key, upper(name));
  auto found = injections_.find({key, operation});
  return found == injections_.end() ? nullptr : &found->second;
}

void FakeFileSystem::check(const Text& path, FakeOperation operation) const {
  if (const Injection* failure = injection(path, operation)) raise(failure->error, path);
}

void FakeFileSystem::inject(const Text& path, FakeOperation operation, FakeError error,
                            std::size_t afterEntries) {
  Split parts = split(path);
  Text key = parts.root;
  for (const Text& name : parts.names) key = join(key, upper(name));
  injections_[{key, operation}] = Injection{error, afterEntries};
}

Node& FakeFileSystem::makeParents(const Text& path, Text& lastName) {
  Split parts = split(path);
  auto& drive = drives_[parts.root];
  if (!drive) {
    drive = std::make_unique<Node>();
    drive->kind = Node::Kind::Folder;
    drive->id = nextId_++;
  }
  Node* node = drive.get();
  if (parts.names.empty()) {
    lastName.clear();
    return *node;
  }
  for (std::size_t i = 0; i + 1 < parts.names.size(); ++i) {
    Node* next = node->child(parts.names[i]);
    if (next == nullptr) {
      auto created = std::make_unique<Node>();
      created->kind = Node::Kind::Folder;
      created->id = nextId_++;
      next = created.get();
      node->children.emplace_back(parts.names[i], std::move(created));
    }
    node = next;
  }
  lastName = parts.names.back();
  return *node;
}

void FakeFileSystem::addFolder(const Text& path) {
  Text name;
  Node& parent = makeParents(path, name);
  if (name.empty() || parent.child(name) != nullptr) return;
  auto node = std::make_unique<Node>();
  node->kind = Node::Kind::Folder;
  node->id = nextId_++;
  parent.children.emplace_back(name, std::move(node));
}

void FakeFileSystem::addFile(const Text& path, std::string content) {
  Text name;
  Node& parent = makeParents(path, name);
  if (Node* existing = parent.child(name)) {
    existing->content = std::move(content);
    return;
  }
  auto node = std::make_unique<Node>();
  node->kind = Node::Kind::File;
  node->id = nextId_++;
  node->content = std::move(content);
  parent.children.emplace_back(name, std::move(node));
}

void FakeFileSystem::addSymlink(const Text& path, const Text& target, bool toFolder) {
  Text name;
  Node& parent = makeParents(path, name);
  auto node = std::make_unique<Node>();
  node->kind = Node::Kind::Symlink;
  node->id = nextId_++;
  node->target = target;
  node->folderLink = toFolder;
  parent.children.emplace_back(name, std::move(node));
}

void FakeFileSystem::addJunction(const Text& path, const Text& target) {
  Text name;
  Node& parent = makeParents(path, name);
  auto node = std::make_unique<Node>();
  node->kind = Node::Kind::Junction;
  node->id = nextId_++;
  node->target = target;
  parent.children.emplace_back(name, std::move(node));
}

void FakeFileSystem::markDevice(const Text& path) { lookupOrThrow(path, false)->device = true; }

void FakeFileSystem::remove(const Text& path) {
  Text name;
  Node& parent = makeParents(path, name);
  std::erase_if(parent.children, [&](const auto& entry) { return equalsIgnoreCase(entry.first, name); });
}

bool FakeFileSystem::exists(const Text& path) const { return lookup(path, true) != nullptr; }

std::string FakeFileSystem::content(const Text& path) const {
  Node* node = lookup(path, true);
  return node != nullptr && node->kind == Node::Kind::File ? node->content : std::string();
}

std::vector<Text> FakeFileSystem::names(const Text& folder) const {
  std::vector<Text> result;
  if (Node* node = lookup(folder, true); node != nullptr) {
    for (const auto& entry : node->children) result.push_back(entry.first);
  }
  return result;
}

int FakeFileSystem::readCount(const Text& path) const {
  auto found = readCounts_.find(upper(path));
  return found == readCounts_.end() ? 0 : found->second;
}

FileAttributes FakeFileSystem::attributes(const Text& path, bool followLinks) {
  check(path, FakeOperation::Attributes);
  Node* node = lookupOrThrow(path, followLinks);
  FileAttributes result;
  switch (node->kind) {
    case Node::Kind::File:
      result.attributes = 0x20;  // archive
      break;
    case Node::Kind::Folder:
      result.attributes = kAttributeDirectory;
      break;
    case Node::Kind::Symlink:
      result.attributes = kAttributeReparsePoint | (node->folderLink ? kAttributeDirectory : 0x20);
      result.reparseTag = kReparseTagSymlink;
      break;
    case Node::Kind::Junction:
      result.attributes = kAttributeReparsePoint | kAttributeDirectory;
      result.reparseTag = kReparseTagMountPoint;
      break;
  }
  if (node->device) result.attributes |= kAttributeDevice;
  return result;
}

FileIdentity FakeFileSystem::identity(const Text& path) {
  check(path, FakeOperation::Identity);
  const Node* node = lookupOrThrow(path, true);
  if (identitiesZero_) return FileIdentity{};
  return FileIdentity{1, node->id};
}

Text FakeFileSystem::linkTarget(const Text& path) {
  check(path, FakeOperation::LinkTarget);
  Node* node = lookupOrThrow(path, false);
  if (node->kind != Node::Kind::Symlink && node->kind != Node::Kind::Junction) {
    throw IoFailure(path + u": The file or directory is not a reparse point.");
  }
  return node->target;
}

std::unique_ptr<Listing> FakeFileSystem::openListing(const Text& folder) {
  check(folder, FakeOperation::OpenListing);
  Node* node = lookupOrThrow(folder, true);
  if (node->kind != Node::Kind::Folder) throw IoFailure(folder + u": The directory name is invalid.");
  std::vector<Text> entries;
  for (const auto& entry : node->children) entries.push_back(entry.first);
  return std::make_unique<FakeListing>(*this, folder, std::move(entries));
}

std::string FakeFileSystem::readFile(const Text& path) {
  ++readCounts_[upper(path)];
  check(path, FakeOperation::Read);
  Node* node = lookupOrThrow(path, true);
  if (node->kind != Node::Kind::File) throw AccessDeniedFailure(path + u": Access is denied.");
  return node->content;
}

void FakeFileSystem::writeFile(const Text& path, std::string_view bytes) {
  check(path, FakeOperation::Write);
  Node* node = lookup(path, true);
  if (node != nullptr) {
    if (node->kind != Node::Kind::File) throw AccessDeniedFailure(path + u": Access is denied.");
    node->content = std::string(bytes);
    return;
  }
  const std::size_t cut = path.find_last_of(u"\\/");
  Node* parent = cut == Text::npos ? nullptr : lookup(path.substr(0, cut), true);
  if (parent == nullptr || parent->kind != Node::Kind::Folder) throw NoSuchFileFailure(path);
  addFile(path, std::string(bytes));
}

void FakeFileSystem::createNewFile(const Text& path) {
  check(path, FakeOperation::Create);
  if (lookup(path, false) != nullptr) throw FileExistsFailure(path);
  writeFile(path, {});
}

void FakeFileSystem::copyNoReplace(const Text& source, const Text& target) {
  check(source, FakeOperation::Copy);
  Node* from = lookupOrThrow(source, true);
  if (from->kind != Node::Kind::File) throw AccessDeniedFailure(source + u": Access is denied.");
  if (lookup(target, false) != nullptr) throw FileExistsFailure(target);
  writeFile(target, from->content);
}

void FakeFileSystem::createDirectories(const Text& path) {
  check(path, FakeOperation::CreateFolder);
  Split parts = split(path);
  Text walked = parts.root;
  if (drives_.find(parts.root) == drives_.end()) throw NoSuchFileFailure(path);
  for (const Text& name : parts.names) {
    walked = join(walked, name);
    Node* node = lookup(walked, true);
    if (node == nullptr) {
      if (lookup(walked, false) != nullptr) throw FileExistsFailure(walked);  // a dangling link
      addFolder(walked);
    } else if (node->kind != Node::Kind::Folder) {
      throw FileExistsFailure(walked);
    }
  }
}

}  // namespace tessfold::testkit
