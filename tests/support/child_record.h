// What the recording child (recording_child.cpp) received, read back from
// its record file: one "key=value" line per item, the value's backslashes
// written as "\\" and its control characters as "\xHH".
#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tessfold::testkit {

struct ChildRecord {
  /// The child wrote its last line ("end=") and is about to end.
  bool complete = false;
  /// "raw": the command line as Windows handed it over; "joined": the POSIX
  /// argument vector joined with blanks (a POSIX process gets no command line).
  std::string commandLineKind;
  std::u16string commandLine;
  /// The arguments as the child's C runtime split them, the program first.
  std::vector<std::u16string> arguments;
  /// Every variable in the child's order, split at the first "=" after the
  /// first character.
  std::vector<std::pair<std::u16string, std::u16string>> environment;
  /// The working folder as the child's system names it.
  std::u16string workingFolder;
  /// The kinds of the three standard streams: "pipe", "file", "char", "none" or "other".
  std::string standardInput;
  std::string standardOutput;
  std::string standardError;
  /// When the child was asked to read its input to the end: "eof:" and the
  /// number of bytes read, or "error:" and the system's code.
  std::optional<std::string> inputRead;
  /// Windows, when the child was asked about a handle value: "open" or "closed".
  std::optional<std::string> probeHandle;

  /// The value of the first variable of that exact name, if the child had one.
  std::optional<std::u16string> variable(std::u16string_view name) const;
};

/// Parses a record's text (complete or not).
ChildRecord parseChildRecord(std::string_view text);

/// Reads the record in `file` once it is complete, or whatever is there after
/// `limit` (then `complete` is false).
ChildRecord awaitChildRecord(const std::filesystem::path& file,
                             std::chrono::milliseconds limit = std::chrono::seconds(20));

}  // namespace tessfold::testkit
