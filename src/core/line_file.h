// The rules by which the launcher reads its three plain-text files (the
// settings file, launch4j.ini and the runtimes' release files): read whole as
// strict UTF-8, split into lines, comments dropped by first character, lines
// split into key and value at the first "=", double quotes removed from
// values, and the entries collected into a map that refuses a repeated key.
// Each file takes the steps it needs; none copies them.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "base/text.h"
#include "platform/file_system.h"

namespace tessfold {

/// The entries of a line file, keys compared exactly.
using LineEntries = std::map<Text, Text>;

/// Whether a line whose first character is "#" is dropped.
enum class CommentRule { Keep, DropHashLines };
/// Whether every double quote is removed from values.
enum class QuoteRule { Keep, Remove };

/// One line taken apart at its first "=".
struct LineEntry {
  Text key;
  Text value;
};

/// The file's bytes as text: strict UTF-8 (anything else throws an IoFailure
/// reporting malformed input), one leading U+FEFF signature dropped.
Text decodeLineFile(std::string_view bytes);

/// The whole file as text, read through `files` and decoded by
/// `decodeLineFile`. Every failure is an I/O failure: NoSuchFileFailure (the
/// path) for a missing file, others as the platform reports them.
Text readLineFileText(FileSystem& files, const Text& path);

/// Splits at CR LF or LF; a CR not directly before an LF stays in its line.
/// Empty lines at the end are dropped; a text without any LF is one line
/// (so the empty text gives one empty line). Nothing is trimmed.
std::vector<Text> splitLines(std::u16string_view text);

/// A line whose first character is "#".
bool isCommentLine(std::u16string_view line) noexcept;

/// The lines of a file: `readLineFileText`, `splitLines`, and comment lines
/// dropped when `comments` says so. Only the reading can fail, and only with
/// an I/O failure, so a reader may wrap every I/O failure of this call.
std::vector<Text> readLines(FileSystem& files, const Text& path, CommentRule comments);

/// Key before the first "=", value after it. A line without "=" throws the
/// IndexFailure "Range [0, -1) out of bounds for length n" (n in UTF-16 units).
LineEntry splitEntry(std::u16string_view line);

/// The value without any double-quote character.
Text removeQuotes(std::u16string_view value);

/// Adds the entry; a key already present throws the StateFailure
/// "Duplicate key k (attempted merging values a and b)" and keeps the earlier.
void addEntry(LineEntries& entries, LineEntry entry);

/// Each line in order through `splitEntry`, `removeQuotes` when asked and
/// `addEntry`; the first line that fails ends the work.
LineEntries collectEntries(const std::vector<Text>& lines, QuoteRule quotes);

}  // namespace tessfold
