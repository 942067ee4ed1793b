#include "platform/posix/posix_environment.h"

#include <limits.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "base/failure.h"
#include "base/kept_bytes.h"
#include "base/text.h"
#include "platform/posix/posix_paths.h"

extern char** environ;

namespace tessfold::posix {
std::vector<std::pair<Text, Text>> PosixEnvironment::all() {
  std::vector<std::pair<Text, Text>> variables;
  for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
    std::string_view text(*entry);
    // A name may begin with "=" (Windows keeps such entries): split at the
    // first "=" after the first character.
    const std::size_t equals = text.find('=', 1);
    if (equals == std::string_view::npos) continue;
    // Bytes that are not UTF-8 are kept, so that the child gets them unchanged.
    variables.emplace_back(decodeKeepingBytes(text.substr(0, equals)),
                           decodeKeepingBytes(text.substr(equals + 1)));
  }
  return variables;
}

std::optional<Text> PosixEnvironment::get(std::u16string_view name) {
  for (auto& [key, value] : all()) {
    if (equalsIgnoreCase(key, name)) return value;
  }
  return std::nullopt;
}

Text PosixEnvironment::workingFolder() {
  std::vector<char> buffer(PATH_MAX);
  while (::getcwd(buffer.data(), buffer.size()) == nullptr) {
    if (errno != ERANGE) throw IoFailure(ascii(std::strerror(errno)));
    buffer.resize(buffer.size() * 2);
  }
  const std::string folder(buffer.data());
  try {
    return toWindowsPath(folder);
  } catch (const PathSyntaxFailure& failure) {
    throw IoFailure(decodeKeepingBytes(folder) + u": the folder has no Windows path", failure);
  }
}

std::optional<Text> PosixEnvironment::driveCurrentFolder(char16_t) {
  // The working folder lies on drive Z:; no other drive exists on this host.
  return std::nullopt;
}

std::optional<Text> PosixEnvironment::ownExecutablePath() {
  std::vector<char> buffer(PATH_MAX);
  for (;;) {
    const ssize_t length = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (length < 0) return std::nullopt;
    if (static_cast<std::size_t>(length) < buffer.size()) {
      return toWindowsPath(std::string(buffer.data(), static_cast<std::size_t>(length)));
    }
    buffer.resize(buffer.size() * 2);
  }
}

}  // namespace tessfold::posix
