#include "core/runtime_choice.h"

#include <utility>

#include "core/version_order.h"

namespace tessfold {
namespace {

constexpr char16_t kJavaVersion[] = u"JAVA_VERSION";
constexpr char16_t kJavaHome[] = u"JAVA_HOME";

const Text* entry(const RuntimeRelease& release, const Text& key) {
  const auto found = release.find(key);
  return found == release.end() ? nullptr : &found->second;
}

bool isDigit(char16_t unit) { return unit >= u'0' && unit <= u'9'; }

// A first release writes its version without the zero components at the end
// of its number ("21" for 21.0.0, "21-ea" for 21.0.0-ea): one or two groups
// of digits, ending the text or followed by anything but a digit or ".".
// Answers its version with those components put back, so that it meets the
// prefix of its updates; nothing for any other version, which is tested as
// written ("21.ea" and "17.x.5" are no first releases).
std::optional<Text> paddedFirstRelease(const Text& version) {
  std::size_t end = 0;
  int groups = 0;
  while (end < version.size() && isDigit(version[end])) {
    while (end < version.size() && isDigit(version[end])) ++end;
    ++groups;
    if (end + 1 < version.size() && version[end] == u'.' && isDigit(version[end + 1])) ++end;
  }
  if (groups == 0 || groups > 2) return std::nullopt;
  if (end < version.size() && version[end] == u'.') return std::nullopt;
  Text padded = version.substr(0, end);
  for (; groups < 3; ++groups) padded += u".0";
  return padded + version.substr(end);
}

// The use of an absent value.
template <typename Value>
const Value& required(const std::optional<Value>& value) {
  if (!value) throw MissingValueFailure();
  return *value;
}

}  // namespace

Text getVmVariant(const std::optional<Text>& vmId) {
  return !vmId || vmId->ends_with(u"j9") ? u"Openj9" : u"Hotspot";
}

Text getVmArch(const std::optional<Text>& version) {
  return version && version->starts_with(u"1.8.") ? u"amd64" : u"x86_64";
}

Text getJavaMainVersion(const std::optional<Text>& version) {
  TESSFOLD_FRAME(kExecType, "getJavaMainVersion");
  const Text& text = required(version);
  const std::size_t first = text.find(u'.');
  const std::size_t second = first == Text::npos ? Text::npos : text.find(u'.', first + 1);
  return second == Text::npos ? Text() : text.substr(0, second + 1);
}

bool hasMainVersion(const RuntimeRelease& release, const Text& prefix) {
  const Text* version = entry(release, kJavaVersion);
  if (version == nullptr) return false;
  if (version->starts_with(prefix)) return true;
  const std::optional<Text> padded = paddedFirstRelease(*version);
  return padded && padded->starts_with(prefix);
}

bool prefer(const RuntimeRelease& release, const Text& key, const Text& wanted) {
  const Text* value = entry(release, key);
  return value == nullptr || *value == wanted;
}

int compareEntry(const RuntimeRelease& best, const RuntimeRelease& candidate) {
  static const Text kRankingKeys[] = {u"FULL_VERSION", kJavaVersion, u"JVM_VERSION"};
  for (const Text& key : kRankingKeys) {
    const Text* bestValue = entry(best, key);
    const Text* candidateValue = entry(candidate, key);
    if (bestValue == nullptr || candidateValue == nullptr) continue;
    if (const int order = compareVersions(*candidateValue, *bestValue); order != 0) return order;
  }
  return 0;
}

std::optional<Path> Exec::detectLatestJre() {
  TESSFOLD_FRAME(kExecType, "detectLatestJre");
  static const Text kVariant = u"JVM_VARIANT";
  static const Text kArch = u"OS_ARCH";
  static const Text kVmId = kVmIdKey;
  static const Text kVersion = kJavaVersionKey;
  // The whole list is found before any release file is read.
  const std::vector<Path> releaseFiles = detectJavaReleases(getJavaDir());
  std::optional<RuntimeRelease> best;
  for (const Path& file : releaseFiles) {
    RuntimeRelease release = toReleaseMap(file);
    // Each test asks for its launcher property anew; the properties are cached.
    if (!prefer(release, kVariant, getVmVariant(getLauncherProperty(kVmId)))) continue;
    if (!prefer(release, kArch, getVmArch(getLauncherProperty(kVersion)))) continue;
    if (!hasMainVersion(release, getJavaMainVersion(getLauncherProperty(kVersion)))) continue;
    // Of runtimes that rank equal, the one found first stays.
    if (!best || compareEntry(*best, release) > 0) best = std::move(release);
  }
  if (!best) return std::nullopt;
  const Text* home = entry(*best, kJavaHome);
  if (home == nullptr) return std::nullopt;
  return Path::parse(*home);
}

std::optional<Path> Exec::getJavaHome() {
  TESSFOLD_FRAME(kExecType, "getJavaHome");
  if (std::optional<Path> home = detectLatestJre()) return home;
  // The fixed layout: <runtimes folder>\<VM id>\x64\<version>.
  const Path versionFolder = getJavaDir()
                                 .resolve(required(getLauncherProperty(kVmIdKey)))
                                 .resolve(u"x64")
                                 .resolve(required(getLauncherProperty(kJavaVersionKey)))
                                 .normalize()
                                 .toAbsolutePath(run_.folders());
  return detectJreDir(versionFolder);
}

Path Exec::getJreBin() {
  TESSFOLD_FRAME(kExecType, "getJreBin");
  return required(getJavaHome()).resolve(u"bin");
}

Path Exec::getJreCommand() {
  TESSFOLD_FRAME(kExecType, "getJreCommand");
  return required(getJavaHome()).resolve(u"bin").resolve(u"javaw.exe");
}

}  // namespace tessfold
