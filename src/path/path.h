// Immutable Windows path values and the path rules the launcher relies on.
// These are pure text operations; only `toAbsolutePath` asks the platform
// (for the working folder and the current folder of another drive).
#pragma once

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace tessfold {

using Text = std::u16string;

enum class PathKind {
  DriveAbsolute,  // C:\dir
  Unc,            // \\host\share\dir
  Rooted,         // \dir
  DriveRelative,  // D:dir
  Relative,       // dir
};

class Path {
 public:
  /// The empty path: relative, empty root, empty text.
  Path() = default;

  /// Parses one text; a PathSyntaxFailure for an invalid one.
  static Path parse(std::u16string_view text);
  /// Parses the first text with each further non-empty text appended after
  /// one "\"; an absent first text gives a MissingValueFailure.
  static Path parse(const std::optional<Text>& first, std::initializer_list<std::u16string_view> more);

  PathKind kind() const noexcept { return kind_; }
  const Text& root() const noexcept { return root_; }
  /// The text form: the root followed by the names separated by "\".
  const Text& text() const noexcept { return text_; }

  bool isAbsolute() const noexcept { return kind_ == PathKind::DriveAbsolute || kind_ == PathKind::Unc; }
  bool isEmpty() const noexcept { return text_.empty(); }

  Path resolve(const Path& other) const;
  Path resolve(std::u16string_view other) const;
  /// Whether `name` can stand as one element of a path just as it is: not
  /// empty, no separator, none of the characters that names refuse (below
  /// U+0020, < > : " | ? *), and no blank or dot at its end, which Windows
  /// drops from a name.
  static bool isPlainName(std::u16string_view name) noexcept;
  /// This path with `name` appended as exactly one element, never read as a
  /// path text (so "z:jdk" is no drive-relative path here); a
  /// PathSyntaxFailure naming the joined text when it is not one plain name.
  Path resolveName(std::u16string_view name) const;
  Path resolveSibling(std::u16string_view other) const;
  Path relativize(const Path& other) const;
  Path normalize() const;
  Path toAbsolutePath() const;
  std::optional<Path> getParent() const;
  std::optional<Path> getFileName() const;

  /// Equal text forms (exact; `relativize` has its own case-insensitive rule).
  bool operator==(const Path& other) const noexcept { return text_ == other.text_; }

 private:
  Path(PathKind kind, Text root, Text text) : kind_(kind), root_(std::move(root)), text_(std::move(text)) {}

  /// The text after the root: the names separated by single "\".
  std::u16string_view names() const noexcept;

  PathKind kind_ = PathKind::Relative;
  Text root_;
  Text text_;
};

/// Forgets the working folder read by `toAbsolutePath` (for tests only: in a
/// run it is read once and then fixed).
void resetWorkingFolderForTests();

}  // namespace tessfold
