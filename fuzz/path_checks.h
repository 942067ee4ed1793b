// Checks of path values that several fuzz targets share: the shape every
// path of `parse` has, and that its text form parses to the same path.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/failure.h"
#include "fuzz_support.h"
#include "path/path.h"

namespace tessfold::fuzz {

inline std::string describe(const Path& path) {
  return "kind " + std::to_string(static_cast<int>(path.kind())) + ", root \"" + printable(path.root()) +
         "\", text \"" + printable(path.text()) + "\"";
}

inline bool isAsciiLetter(char16_t c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'); }
inline bool isSeparator(char16_t c) { return c == u'\\' || c == u'/'; }
inline bool isIllegalInName(char16_t c) {
  return c < 0x20 || c == u'<' || c == u'>' || c == u':' || c == u'"' || c == u'|' || c == u'?' || c == u'*';
}

inline bool rootFits(const Path& path) {
  const std::u16string& root = path.root();
  switch (path.kind()) {
    case PathKind::DriveAbsolute:
      return root.size() == 3 && isAsciiLetter(root[0]) && root[1] == u':' && root[2] == u'\\';
    case PathKind::DriveRelative:
      return root.size() == 2 && isAsciiLetter(root[0]) && root[1] == u':';
    case PathKind::Rooted:
      return root == u"\\";
    case PathKind::Relative:
      return root.empty();
    case PathKind::Unc: {
      if (root.size() < 6 || !root.starts_with(u"\\\\") || root.back() != u'\\') return false;
      const std::u16string_view hostAndShare = std::u16string_view(root).substr(2, root.size() - 3);
      const std::size_t cut = hostAndShare.find(u'\\');
      return cut != std::u16string_view::npos && cut > 0 && cut + 1 < hostAndShare.size() &&
             hostAndShare.find(u'\\', cut + 1) == std::u16string_view::npos;
    }
  }
  return false;
}

inline std::vector<std::u16string_view> namesOf(const Path& path) {
  std::vector<std::u16string_view> names;
  const std::u16string_view rest = std::u16string_view(path.text()).substr(path.root().size());
  if (rest.empty()) return names;
  std::size_t start = 0;
  for (;;) {
    const std::size_t cut = rest.find(u'\\', start);
    names.push_back(rest.substr(start, cut == std::u16string_view::npos ? cut : cut - start));
    if (cut == std::u16string_view::npos) return names;
    start = cut + 1;
  }
}

/// The shape every path of `parse` and of the operations on its results has.
inline void checkShape(const Path& path) {
  const std::u16string& text = path.text();
  FUZZ_CHECK(text.find(u'/') == std::u16string::npos, describe(path));
  FUZZ_CHECK(text.starts_with(path.root()), describe(path));
  FUZZ_CHECK(rootFits(path), describe(path));
  for (const std::u16string_view name : namesOf(path)) {
    FUZZ_CHECK(!name.empty(), describe(path));
    FUZZ_CHECK(name.back() != u' ', describe(path));
    for (const char16_t c : name) FUZZ_CHECK(!isIllegalInName(c), describe(path));
  }
  FUZZ_CHECK(path.isEmpty() == text.empty(), describe(path));
  FUZZ_CHECK(path.isAbsolute() == (path.kind() == PathKind::DriveAbsolute || path.kind() == PathKind::Unc),
             describe(path));
}

/// Checks the shape, and that the text form parses to the same path.
inline void checkValue(const Path& path) {
  checkShape(path);
  std::optional<Path> again;
  try {
    again = Path::parse(path.text());
  } catch (const PathSyntaxFailure& failure) {
    fail("the text form of a path parses", __FILE__, __LINE__,
         describe(path) + "\n" + printable(failure.message().value_or(u"")));
  }
  FUZZ_CHECK(again->kind() == path.kind() && again->root() == path.root() && again->text() == path.text(),
             describe(path) + "\nparses to " + describe(*again));
}

}  // namespace tessfold::fuzz
