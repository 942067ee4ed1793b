#include "platform/posix/posix_environment.h"

#include <limits.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "failure/failure.h"
#include "platform/posix/posix_paths.h"
#include "text/text.h"

extern char** environ;

namespace tessfold::posix {
namespace {

// A variable whose bytes are not UTF-8 cannot be named by the launcher; it is
// handed on to the child with U+FFFD in place of the bad bytes.
std::u16string decodeLenient(std::string_view bytes) {
  try {
    return decodeUtf8(bytes);
  } catch (const IoFailure&) {
    std::u16string text;
    for (unsigned char c : bytes) text.push_back(c < 0x80 ? c : u'\uFFFD');
    return text;
  }
}

}  // namespace

std::vector<std::pair<Text, Text>> PosixEnvironment::all() {
  std::vector<std::pair<Text, Text>> variables;
  for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
    std::string_view text(*entry);
    // A name may begin with "=" (Windows keeps such entries): split at the
    // first "=" after the first character.
    const std::size_t equals = text.find('=', 1);
    if (equals == std::string_view::npos) continue;
    variables.emplace_back(decodeLenient(text.substr(0, equals)), decodeLenient(text.substr(equals + 1)));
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
  return toWindowsPath(buffer.data());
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
