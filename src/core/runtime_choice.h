// The small rules of the runtime choice: the values a runtime must show, the
// test of one release entry against such a value, and the ranking of two
// qualifying runtimes. `Exec::detectLatestJre` puts them together.
#pragma once

#include <optional>
#include <string>

#include "core/exec.h"

namespace tessfold {

/// Launcher property naming the VM ("hotspot", "openj9", ...).
inline constexpr char16_t kVmIdKey[] = u"com.quorvane.tessfold.java.vm.id";
/// Launcher property naming the wanted Java version.
inline constexpr char16_t kJavaVersionKey[] = u"com.quorvane.tessfold.java.version";

/// The wanted JVM_VARIANT: "Openj9" when the VM id is absent or ends with
/// "j9" (case-sensitive), otherwise "Hotspot".
Text getVmVariant(const std::optional<Text>& vmId);

/// The wanted OS_ARCH: "amd64" when the version property begins with "1.8.",
/// otherwise (also when it is absent) "x86_64".
Text getVmArch(const std::optional<Text>& version);

/// The prefix that JAVA_VERSION must begin with: the version property up to
/// and including its second "."; empty when it holds fewer than two. An
/// absent property is a MissingValueFailure.
Text getJavaMainVersion(const std::optional<Text>& version);

/// The version test: whether the runtime's JAVA_VERSION begins with
/// `prefix`, or is a first release whose version with its zero components
/// restored does ("21", "21.0", "21-ea" and "21+35" read as "21.0.0",
/// "21.0.0", "21.0.0-ea" and "21.0.0+35"). A runtime without JAVA_VERSION
/// never passes, even the empty prefix.
bool hasMainVersion(const RuntimeRelease& release, const Text& prefix);

/// Whether a runtime passes on one entry: it has no such entry, or the entry
/// equals the wanted text exactly.
bool prefer(const RuntimeRelease& release, const Text& key, const Text& wanted);

/// Ranks `candidate` against `best` on FULL_VERSION, JAVA_VERSION and
/// JVM_VERSION in turn, each counting only where both runtimes have it and
/// compared in natural version order. Greater than 0 when the candidate ranks
/// above the best; 0 when no key decides.
int compareEntry(const RuntimeRelease& best, const RuntimeRelease& candidate);

}  // namespace tessfold
