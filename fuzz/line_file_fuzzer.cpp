// The line-file reader over any file content, with the rules of the settings
// file, launch4j.ini and a runtime's release file. Input: the file's bytes.
//
// Properties: the reader accepts exactly the well-formed UTF-8 that an
// independent validator (written here from the standard's table of
// well-formed byte sequences) accepts, and refuses the rest with an I/O
// failure; its lines are the text cut at CR LF and LF, so no line holds a
// line feed and a CR stays only where no LF follows it; comment lines are
// those that begin with "#"; entries are split at the first "=", a line
// without one fails with the index failure, and a repeated key with the
// duplicate-key failure.
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/failure.h"
#include "base/text.h"
#include "core/line_file.h"
#include "fake_file_system.h"
#include "fuzz_support.h"

namespace tessfold::fuzz {
namespace {

/// One row of the standard's table of well-formed UTF-8 byte sequences: the
/// range of the first byte and of each byte after it.
struct SequenceForm {
  unsigned char firstLow, firstHigh;
  int length;
  unsigned char secondLow, secondHigh;
};

constexpr SequenceForm kWellFormed[] = {
    {0x00, 0x7F, 1, 0, 0},       {0xC2, 0xDF, 2, 0x80, 0xBF}, {0xE0, 0xE0, 3, 0xA0, 0xBF},
    {0xE1, 0xEC, 3, 0x80, 0xBF}, {0xED, 0xED, 3, 0x80, 0x9F}, {0xEE, 0xEF, 3, 0x80, 0xBF},
    {0xF0, 0xF0, 4, 0x90, 0xBF}, {0xF1, 0xF3, 4, 0x80, 0xBF}, {0xF4, 0xF4, 4, 0x80, 0x8F},
};

/// The text of well-formed UTF-8, or none.
std::optional<std::u16string> strictUtf8(std::string_view bytes) {
  std::u16string text;
  std::size_t at = 0;
  while (at < bytes.size()) {
    const auto first = static_cast<unsigned char>(bytes[at]);
    const SequenceForm* form = nullptr;
    for (const SequenceForm& candidate : kWellFormed) {
      if (first >= candidate.firstLow && first <= candidate.firstHigh) form = &candidate;
    }
    if (form == nullptr || at + form->length > bytes.size()) return std::nullopt;
    std::uint32_t code = form->length == 1 ? first : first & (0x7F >> form->length);
    for (int i = 1; i < form->length; ++i) {
      const auto next = static_cast<unsigned char>(bytes[at + i]);
      const unsigned char low = i == 1 ? form->secondLow : 0x80;
      const unsigned char high = i == 1 ? form->secondHigh : 0xBF;
      if (next < low || next > high) return std::nullopt;
      code = code << 6 | (next & 0x3F);
    }
    if (code >= 0x10000) {
      text.push_back(static_cast<char16_t>(0xD800 | (code - 0x10000) >> 10));
      text.push_back(static_cast<char16_t>(0xDC00 | (code & 0x3FF)));
    } else {
      text.push_back(static_cast<char16_t>(code));
    }
    at += form->length;
  }
  return text;
}

/// The lines by the rules: cut at each LF, the one CR right before it going
/// with it; with no LF at all the whole text is one line; empty lines at the
/// end dropped.
std::vector<std::u16string> expectedLines(const std::u16string& text) {
  std::vector<std::u16string> lines(1);
  bool cut = false;
  for (const char16_t c : text) {
    if (c != u'\n') {
      lines.back().push_back(c);
      continue;
    }
    cut = true;
    if (!lines.back().empty() && lines.back().back() == u'\r') lines.back().pop_back();
    lines.emplace_back();
  }
  if (cut) {
    while (!lines.empty() && lines.back().empty()) lines.pop_back();
  }
  return lines;
}

std::string describe(const std::vector<std::u16string>& lines) {
  std::string out;
  for (const std::u16string& line : lines) out += "[" + printable(line) + "]";
  return out;
}

/// What collecting entries gives: the map, or the message of the failure of
/// the given kind.
struct Collected {
  std::optional<LineEntries> entries;
  std::string failureKind;
  std::u16string failureMessage;
};

Collected expectedEntries(const std::vector<std::u16string>& lines, bool removeQuotes) {
  Collected result;
  LineEntries entries;
  for (const std::u16string& line : lines) {
    const std::size_t equals = line.find(u'=');
    if (equals == std::u16string::npos) {
      result.failureKind = "IndexFailure";
      result.failureMessage = u"Range [0, -1) out of bounds for length " + decimalUnsigned(line.size());
      return result;
    }
    const std::u16string key = line.substr(0, equals);
    std::u16string value;
    for (const char16_t c : line.substr(equals + 1)) {
      if (!removeQuotes || c != u'"') value.push_back(c);
    }
    if (const auto earlier = entries.find(key); earlier != entries.end()) {
      result.failureKind = "StateFailure";
      result.failureMessage = u"Duplicate key " + key + u" (attempted merging values " + earlier->second +
                              u" and " + value + u")";
      return result;
    }
    entries.emplace(key, value);
  }
  result.entries = entries;
  return result;
}

void checkEntries(const std::vector<std::u16string>& lines, QuoteRule quotes) {
  const Collected expected = expectedEntries(lines, quotes == QuoteRule::Remove);
  try {
    const LineEntries entries = collectEntries(lines, quotes);
    FUZZ_CHECK(expected.entries && *expected.entries == entries, describe(lines));
  } catch (const Failure& failure) {
    FUZZ_CHECK(
        !expected.entries && expected.failureKind == failure.kindName() &&
            failure.message() == expected.failureMessage,
        describe(lines) + "\n" + failure.kindName() + ": " + printable(failure.message().value_or(u"")));
  }
}

class Reader {
 public:
  /// The lines as `readLines` gives them, or none after an I/O failure.
  std::optional<std::vector<std::u16string>> read(std::string_view bytes, CommentRule comments) {
    files_.addFile(kFile, std::string(bytes));
    try {
      return readLines(files_, kFile, comments);
    } catch (const IoFailure& failure) {
      FUZZ_CHECK(std::string_view(failure.kindName()) == "IoFailure", failure.kindName());
      return std::nullopt;
    }
  }

  /// Whether the reader drops a leading U+FEFF (the encoding's signature).
  bool dropsSignature() { return read("\xEF\xBB\xBF", CommentRule::Keep)->front().empty(); }

 private:
  static constexpr char16_t kFile[] = u"C:\\app\\file";
  testkit::FakeFileSystem files_;
};

void fuzzOne(std::string_view bytes) {
  static Reader reader;
  static const bool dropsSignature = reader.dropsSignature();

  const std::optional<std::vector<std::u16string>> lines = reader.read(bytes, CommentRule::Keep);
  std::optional<std::u16string> text = strictUtf8(bytes);
  FUZZ_CHECK(lines.has_value() == text.has_value(),
             lines ? "malformed UTF-8 accepted" : "well-formed UTF-8 refused");
  if (!lines) {
    FUZZ_CHECK(!reader.read(bytes, CommentRule::DropHashLines));
    return;
  }
  if (dropsSignature && text->starts_with(u'\uFEFF')) text->erase(0, 1);
  for (const std::u16string& line : *lines) {
    FUZZ_CHECK(line.find(u'\n') == std::u16string::npos, describe(*lines));
  }
  FUZZ_CHECK(*lines == expectedLines(*text),
             describe(*lines) + "\nexpected " + describe(expectedLines(*text)));

  // The settings file and launch4j.ini drop comment lines; a release file keeps them.
  const std::optional<std::vector<std::u16string>> uncommented =
      reader.read(bytes, CommentRule::DropHashLines);
  std::vector<std::u16string> expectedUncommented;
  for (const std::u16string& line : *lines) {
    if (line.empty() || line.front() != u'#') expectedUncommented.push_back(line);
  }
  FUZZ_CHECK(uncommented && *uncommented == expectedUncommented, describe(*lines));

  checkEntries(*uncommented, QuoteRule::Remove);  // the settings file
  checkEntries(*lines, QuoteRule::Remove);        // a release file
  std::vector<std::u16string> properties;         // launch4j.ini's "-D" arguments
  for (const std::u16string& argument : *uncommented) {
    if (argument.starts_with(u"-D")) properties.push_back(argument.substr(2));
  }
  checkEntries(properties, QuoteRule::Keep);
}

}  // namespace
}  // namespace tessfold::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tessfold;
  try {
    fuzz::fuzzOne(std::string_view(reinterpret_cast<const char*>(data), size));
  } catch (const Failure& failure) {
    fuzz::unexpected(failure, "reading a line file");
  }
  return 0;
}
