#include "core/line_file.h"

#include "base/failure.h"
#include "base/text.h"
#include "platform/file_system.h"

namespace tessfold {

Text decodeLineFile(std::string_view bytes) {
  Text text = decodeUtf8(bytes);
  // EF BB BF is the encoding's signature, not text: kept, it would become
  // part of the first key or argument and hide a "#" behind it.
  if (!text.empty() && text.front() == u'\uFEFF') text.erase(0, 1);
  return text;
}

Text readLineFileText(FileSystem& files, const Text& path) { return decodeLineFile(files.readFile(path)); }

std::vector<Text> splitLines(std::u16string_view text) {
  std::vector<Text> lines;
  std::size_t start = 0;
  for (std::size_t feed = text.find(u'\n'); feed != std::u16string_view::npos;
       feed = text.find(u'\n', start)) {
    // Only the one CR directly before the LF belongs to the break.
    const std::size_t end = feed > start && text[feed - 1] == u'\r' ? feed - 1 : feed;
    lines.emplace_back(text.substr(start, end - start));
    start = feed + 1;
  }
  lines.emplace_back(text.substr(start));
  if (lines.size() == 1) return lines;  // no break at all: the whole text, even when empty
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
  return lines;
}

bool isCommentLine(std::u16string_view line) noexcept { return !line.empty() && line.front() == u'#'; }

std::vector<Text> readLines(FileSystem& files, const Text& path, CommentRule comments) {
  std::vector<Text> lines = splitLines(readLineFileText(files, path));
  if (comments == CommentRule::DropHashLines) {
    std::erase_if(lines, [](const Text& line) { return isCommentLine(line); });
  }
  return lines;
}

LineEntry splitEntry(std::u16string_view line) {
  const std::size_t equals = line.find(u'=');
  if (equals == std::u16string_view::npos) throw rangeFailure(0, -1, line.size());
  return LineEntry{Text(line.substr(0, equals)), Text(line.substr(equals + 1))};
}

Text removeQuotes(std::u16string_view value) {
  Text result;
  result.reserve(value.size());
  for (char16_t c : value) {
    if (c != u'"') result.push_back(c);
  }
  return result;
}

void addEntry(LineEntries& entries, LineEntry entry) {
  const auto [existing, added] = entries.try_emplace(entry.key, entry.value);
  if (!added) {
    throw StateFailure(u"Duplicate key " + entry.key + u" (attempted merging values " + existing->second +
                       u" and " + entry.value + u")");
  }
}

LineEntries collectEntries(const std::vector<Text>& lines, QuoteRule quotes) {
  LineEntries entries;
  for (const Text& line : lines) {
    LineEntry entry = splitEntry(line);
    if (quotes == QuoteRule::Remove) entry.value = removeQuotes(entry.value);
    addEntry(entries, std::move(entry));
  }
  return entries;
}

}  // namespace tessfold
