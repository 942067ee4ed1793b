#include "platform/environment_block.h"

#include <algorithm>

#include "base/text.h"

namespace tessfold {

int compareEnvironmentNames(std::u16string_view a, std::u16string_view b) noexcept {
  const std::size_t common = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < common; ++i) {
    if (a[i] == b[i]) continue;
    // Windows sorts by upper case: "_" comes after "Z", not before "a".
    const char16_t upperA = upperCase(a[i]);
    const char16_t upperB = upperCase(b[i]);
    if (upperA != upperB) return upperA < upperB ? -1 : 1;
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

std::vector<std::pair<std::u16string, std::u16string>> environmentBlockEntries(
    const std::map<std::u16string, std::u16string>& environment,
    const std::optional<std::u16string>& systemRoot) {
  std::vector<std::pair<std::u16string, std::u16string>> entries(environment.begin(), environment.end());
  std::stable_sort(entries.begin(), entries.end(), [](const auto& x, const auto& y) {
    return compareEnvironmentNames(x.first, y.first) < 0;
  });
  if (!systemRoot) return entries;
  const std::u16string name = u"SystemRoot";
  const auto place = std::lower_bound(entries.begin(), entries.end(), name,
                                      [](const auto& entry, const std::u16string& key) {
                                        return compareEnvironmentNames(entry.first, key) < 0;
                                      });
  if (place == entries.end() || compareEnvironmentNames(place->first, name) != 0) {
    entries.insert(place, {name, *systemRoot});
  }
  return entries;
}

std::u16string environmentBlock(const std::map<std::u16string, std::u16string>& environment,
                                const std::optional<std::u16string>& systemRoot) {
  std::u16string block;
  const auto entries = environmentBlockEntries(environment, systemRoot);
  for (const auto& [name, value] : entries) {
    block += name;
    block.push_back(u'=');
    block += value;
    block.push_back(u'\0');
  }
  if (entries.empty()) block.push_back(u'\0');
  block.push_back(u'\0');
  return block;
}

}  // namespace tessfold
