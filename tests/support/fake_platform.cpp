#include "fake_platform.h"

#include "base/failure.h"
#include "base/text.h"
#include "path/path.h"

namespace tessfold::testkit {

void FakeEnvironment::set(const Text& name, const Text& value) {
  for (auto& [key, stored] : variables) {
    if (equalsIgnoreCase(key, name)) {
      stored = value;
      return;
    }
  }
  variables.emplace_back(name, value);
}

void FakeEnvironment::unset(const Text& name) {
  std::erase_if(variables, [&](const auto& entry) { return equalsIgnoreCase(entry.first, name); });
}

std::optional<Text> FakeEnvironment::get(std::u16string_view name) {
  for (const auto& [key, value] : variables) {
    if (equalsIgnoreCase(key, name)) return value;
  }
  return std::nullopt;
}

std::optional<Text> FakeEnvironment::driveCurrentFolder(char16_t driveLetter) {
  for (const auto& [letter, folder] : driveFolders) {
    if (letter == upperCase(driveLetter)) return folder;
  }
  return std::nullopt;
}

std::uint64_t FakeSystem::strongRandom() {
  if (randomFails) throw IoFailure(u"The random source failed.");
  if (!randomValues.empty()) {
    const std::uint64_t value = randomValues.front();
    randomValues.pop_front();
    return value;
  }
  return 0x9E3779B97F4A7C15ULL * ++counter;
}

std::unique_ptr<Child> FakeProcesses::start(const ChildDescription& description) {
  started.push_back(description);
  if (failure) throw IoFailure(*failure);
  return std::make_unique<FakeChild>(childAlive);
}

}  // namespace tessfold::testkit
