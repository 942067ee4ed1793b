// The pure path operations: joining, parent and last element, normalising and
// relativising. They work on the text form, whose names after the root are
// always separated by single "\" characters.
#include "path/path.h"

#include <cstddef>
#include <vector>

#include "base/failure.h"
#include "base/text.h"

namespace tessfold {
namespace {

bool isDot(std::u16string_view name) noexcept { return name == u"."; }
bool isDotDot(std::u16string_view name) noexcept { return name == u".."; }

/// The names of `names` (the text after a root), in order; none for "".
std::vector<std::u16string_view> splitNames(std::u16string_view names) {
  std::vector<std::u16string_view> parts;
  if (names.empty()) return parts;
  std::size_t start = 0;
  for (;;) {
    const std::size_t cut = names.find(u'\\', start);
    if (cut == std::u16string_view::npos) {
      parts.push_back(names.substr(start));
      return parts;
    }
    parts.push_back(names.substr(start, cut - start));
    start = cut + 1;
  }
}

bool hasDotName(std::u16string_view names) noexcept {
  std::size_t start = 0;
  while (start <= names.size()) {
    std::size_t cut = names.find(u'\\', start);
    if (cut == std::u16string_view::npos) cut = names.size();
    const std::u16string_view name = names.substr(start, cut - start);
    if (isDot(name) || isDotDot(name)) return true;
    start = cut + 1;
  }
  return false;
}

void appendJoined(Text& out, const std::vector<std::u16string_view>& names, std::size_t from) {
  for (std::size_t i = from; i < names.size(); ++i) {
    if (!out.empty()) out += u'\\';
    out += names[i];
  }
}

bool sameDriveLetter(char16_t a, char16_t b) noexcept { return upperCase(a) == upperCase(b); }

}  // namespace

std::u16string_view Path::names() const noexcept { return std::u16string_view(text_).substr(root_.size()); }

Path Path::resolve(const Path& other) const {
  if (other.isEmpty()) return *this;
  if (other.isAbsolute()) return other;
  switch (other.kind_) {
    case PathKind::Relative: {
      Text joined;
      joined.reserve(text_.size() + 1 + other.text_.size());
      joined = text_;
      if (text_.size() != root_.size()) joined += u'\\';
      joined += other.text_;
      return Path(kind_, root_, std::move(joined));
    }
    case PathKind::Rooted: {
      // Only the drive or share of this path is kept.
      switch (kind_) {
        case PathKind::DriveAbsolute:
        case PathKind::Unc:
          return Path(kind_, root_, root_ + other.text_.substr(1));
        case PathKind::DriveRelative:
          return Path(PathKind::DriveAbsolute, root_ + u'\\', root_ + other.text_);
        default:
          return other;
      }
    }
    case PathKind::DriveRelative: {
      if (kind_ != PathKind::DriveAbsolute || !sameDriveLetter(root_[0], other.root_[0])) return other;
      const std::u16string_view rest = other.names();
      // "C:" alone names the current folder of the drive: this path itself,
      // not one with a separator after its last name.
      if (rest.empty()) return *this;
      Text joined;
      joined.reserve(text_.size() + 1 + rest.size());
      joined = text_;
      if (joined.back() != u'\\') joined += u'\\';
      joined += rest;
      return Path(kind_, root_, std::move(joined));
    }
    default:
      return other;
  }
}

Path Path::resolve(std::u16string_view other) const {
  TESSFOLD_FRAME(kPathType, "resolve");
  return resolve(parse(other));
}

Path Path::resolveSibling(std::u16string_view other) const {
  TESSFOLD_FRAME(kPathType, "resolveSibling");
  Path sibling = parse(other);
  std::optional<Path> parent = getParent();
  if (!parent) return sibling;
  return parent->resolve(sibling);
}

std::optional<Path> Path::getParent() const {
  if (text_.size() == root_.size()) return std::nullopt;
  const std::size_t cut = text_.rfind(u'\\');
  if (cut == Text::npos || cut < root_.size()) {
    if (root_.empty()) return std::nullopt;
    return Path(kind_, root_, root_);
  }
  return Path(kind_, root_, text_.substr(0, cut));
}

std::optional<Path> Path::getFileName() const {
  if (text_.empty()) return *this;
  if (text_.size() == root_.size()) return std::nullopt;
  const std::size_t cut = text_.rfind(u'\\');
  const std::size_t start = (cut == Text::npos || cut < root_.size()) ? root_.size() : cut + 1;
  return Path(PathKind::Relative, Text(), text_.substr(start));
}

Path Path::normalize() const {
  const std::u16string_view rest = names();
  if (!hasDotName(rest)) return *this;
  // One pass with a stack gives what repeated passes of "drop '.'" and "drop
  // 'name\..'" reach: these removals do not depend on the order they run in.
  const bool dropsLeadingParent = kind_ != PathKind::Relative && kind_ != PathKind::DriveRelative;
  std::vector<std::u16string_view> kept;
  for (const std::u16string_view name : splitNames(rest)) {
    if (isDot(name)) continue;
    if (isDotDot(name)) {
      if (!kept.empty() && !isDotDot(kept.back())) {
        kept.pop_back();
        continue;
      }
      if (kept.empty() && dropsLeadingParent) continue;
    }
    kept.push_back(name);
  }
  Text normal;
  normal.reserve(text_.size());
  normal = root_;
  for (std::size_t i = 0; i < kept.size(); ++i) {
    if (i > 0) normal += u'\\';
    normal += kept[i];
  }
  return Path(kind_, root_, std::move(normal));
}

Path Path::relativize(const Path& other) const {
  TESSFOLD_FRAME(kPathType, "relativize");
  if (equalsIgnoreCase(text_, other.text_)) return Path();
  if (kind_ != other.kind_) throw ArgumentFailure(u"'other' is different type of Path");
  if (!equalsIgnoreCase(root_, other.root_)) throw ArgumentFailure(u"'other' has different root");
  if (isEmpty()) return other;

  Path base = *this;
  Path target = other;
  if (hasDotName(names()) || hasDotName(other.names())) {
    base = base.normalize();
    target = target.normalize();
  }
  const std::vector<std::u16string_view> baseNames = splitNames(base.names());
  const std::vector<std::u16string_view> targetNames = splitNames(target.names());
  std::size_t shared = 0;
  while (shared < baseNames.size() && shared < targetNames.size() &&
         equalsIgnoreCase(baseNames[shared], targetNames[shared])) {
    ++shared;
  }

  Text relative;
  for (std::size_t i = shared; i < baseNames.size(); ++i) {
    // Backing out of ".." would need the name it stands for.
    if (isDotDot(baseNames[i])) {
      throw ArgumentFailure(u"Unable to compute relative  path from " + text_ + u" to " + other.text_);
    }
    if (!relative.empty()) relative += u'\\';
    relative += u"..";
  }
  appendJoined(relative, targetNames, shared);
  return Path(PathKind::Relative, Text(), std::move(relative));
}

Text withBackslashes(std::u16string_view text) {
  Text result(text);
  for (char16_t& c : result) {
    if (c == u'/') c = u'\\';
  }
  return result;
}

}  // namespace tessfold
