// A real temporary folder for tests, removed with everything in it at the end.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace tessfold::testkit {

/// Removes a file or a folder with everything in it, as far as it can,
/// read-only entries and paths of 260 units or more included. On Windows it tries again
/// for a few seconds: a child that has just ended can still hold its files,
/// its output file and its working folder for a moment, and a left-over tree
/// would pile up in the temporary folder run after run.
void removeTree(const std::filesystem::path& path);

class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  /// The folder as a native path, for building fixtures.
  const std::filesystem::path& native() const { return native_; }
  /// The folder as a Windows path text, as the launcher's core sees it
  /// ("Z:\tmp\..." on the Linux host).
  std::u16string text() const { return textOf(native_); }

  /// Writes a file below the folder (parents created), content as bytes.
  std::filesystem::path write(std::string_view relative, std::string_view content) const;
  /// Creates a folder below the folder, with parents.
  std::filesystem::path mkdir(std::string_view relative) const;
  /// `write` and `mkdir` with every name kept exactly as given: Windows drops
  /// a trailing blank or dot from a name unless the path is given in its long
  /// form ("\\?\"), which these use (the parents are made as by `mkdir`).
  std::filesystem::path writeExact(std::string_view relative, std::string_view content) const;
  std::filesystem::path mkdirExact(std::string_view relative) const;
  /// Reads a file below the folder; "" when missing.
  std::string read(std::string_view relative) const;

  /// A native path as the core's Windows path text.
  static std::u16string textOf(const std::filesystem::path& path);

 private:
  std::filesystem::path native_;
};

}  // namespace tessfold::testkit
