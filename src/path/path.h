// Immutable Windows path values and the path rules the launcher relies on.
// These are pure text operations; `toAbsolutePath` is given the folders it
// completes a relative path against.
#pragma once

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "base/text.h"

namespace tessfold {

enum class PathKind {
  DriveAbsolute,  // C:\dir
  Unc,            // \\host\share\dir
  Rooted,         // \dir
  DriveRelative,  // D:dir
  Relative,       // dir
};

/// The type name that a path operation's call frame shows.
inline constexpr char kPathType[] = "tessfold.Path";

/// "\" or "/": Windows takes either between the names of a path.
constexpr bool isSeparator(char16_t c) noexcept { return c == u'\\' || c == u'/'; }

/// The text with every "/" turned into "\".
Text withBackslashes(std::u16string_view text);

class Path;

/// The folders against which a relative path is made absolute.
class CurrentFolders {
 public:
  virtual ~CurrentFolders() = default;
  /// The process's working folder.
  virtual const Path& workingFolder() const = 0;
  /// The current folder of another drive as a path text; nothing when the
  /// drive has none.
  virtual std::optional<Text> driveCurrentFolder(char16_t driveLetter) const = 0;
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
  /// The path completed against `folders`: a relative path against the
  /// working folder, a drive-relative one against that drive's current folder.
  Path toAbsolutePath(const CurrentFolders& folders) const;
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

}  // namespace tessfold
