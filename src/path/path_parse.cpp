// Text to path: the root is recognised first (long-path prefix, UNC, drive,
// rooted, relative), then the rest is cleaned in one pass that collapses
// separator runs and refuses the characters Windows does not allow in names.
#include <cstddef>
#include <optional>

#include "base/failure.h"
#include "base/text.h"
#include "path/path.h"

namespace tessfold {
namespace {

bool isAsciiLetter(char16_t c) noexcept { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'); }

bool isIllegalInName(char16_t c) noexcept {
  return c < 0x20 || c == u'<' || c == u'>' || c == u':' || c == u'"' || c == u'|' || c == u'?' || c == u'*';
}

/// The failure names the text being parsed, which after a long-path prefix
/// is the text without it, so that the index points into the quoted text.
[[noreturn]] void syntaxFailure(Text reason, std::optional<std::size_t> index, std::u16string_view text) {
  if (index) {
    reason += u" at index ";
    reason += decimalUnsigned(*index);
  }
  reason += u": ";
  reason += text;
  throw PathSyntaxFailure(std::move(reason));
}

[[noreturn]] void illegalNameChar(char16_t c, std::size_t index, std::u16string_view text) {
  syntaxFailure(Text(u"Illegal char <") + c + u">", index, text);
}

std::size_t skipSeparators(std::u16string_view text, std::size_t at) noexcept {
  while (at < text.size() && isSeparator(text[at])) ++at;
  return at;
}

/// The end of a UNC host or share name that begins at `at`.
std::size_t uncNameEnd(std::u16string_view text, std::size_t at) {
  for (; at < text.size() && !isSeparator(text[at]); ++at) {
    if (isIllegalInName(text[at])) {
      syntaxFailure(Text(u"Illegal character [") + text[at] + u"] in path", at, text);
    }
  }
  return at;
}

bool isDroppedAtNameEnd(char16_t c) noexcept { return c == u' ' || c == u'.'; }

/// Where `name` stops being one plain name: its first separator or refused
/// character, else its last character when Windows would drop it; none for
/// a plain name. The empty name fails at 0.
std::optional<std::size_t> notPlainAt(std::u16string_view name) noexcept {
  if (name.empty()) return 0;
  for (std::size_t i = 0; i < name.size(); ++i) {
    if (isSeparator(name[i]) || isIllegalInName(name[i])) return i;
  }
  if (isDroppedAtNameEnd(name.back())) return name.size() - 1;
  return std::nullopt;
}

struct Parsed {
  PathKind kind;
  std::size_t rootLength;
  Text text;
};

/// Appends the names after the root, each separator run becoming one "\",
/// with none at either end.
void appendCleanedNames(std::u16string_view text, std::size_t at, Text& out) {
  const std::size_t end = text.size();
  at = skipSeparators(text, at);
  std::size_t nameStart = at;
  char16_t last = 0;
  while (at < end) {
    const char16_t c = text[at];
    if (isSeparator(c)) {
      if (last == u' ') syntaxFailure(u"Trailing char < >", at - 1, text);
      out.append(text, nameStart, at - nameStart);
      at = skipSeparators(text, at);
      if (at != end) out.push_back(u'\\');
      nameStart = at;
    } else {
      if (isIllegalInName(c)) illegalNameChar(c, at, text);
      last = c;
      ++at;
    }
  }
  if (nameStart != end) {
    if (last == u' ') syntaxFailure(u"Trailing char < >", end - 1, text);
    out.append(text, nameStart, end - nameStart);
  }
}

Parsed parseWithoutPrefix(std::u16string_view text) {
  Parsed parsed{PathKind::Relative, 0, Text()};
  parsed.text.reserve(text.size());
  std::size_t rest = 0;
  if (text.size() >= 2 && isSeparator(text[0]) && isSeparator(text[1])) {
    const std::size_t hostStart = skipSeparators(text, 2);
    const std::size_t hostEnd = uncNameEnd(text, hostStart);
    if (hostStart == hostEnd) syntaxFailure(u"UNC path is missing hostname", std::nullopt, text);
    const std::size_t shareStart = skipSeparators(text, hostEnd);
    const std::size_t shareEnd = uncNameEnd(text, shareStart);
    if (shareStart == shareEnd) syntaxFailure(u"UNC path is missing sharename", std::nullopt, text);
    parsed.kind = PathKind::Unc;
    parsed.text += u"\\\\";
    parsed.text.append(text, hostStart, hostEnd - hostStart);
    parsed.text += u'\\';
    parsed.text.append(text, shareStart, shareEnd - shareStart);
    parsed.text += u'\\';
    rest = shareEnd;
  } else if (text.size() >= 2 && isAsciiLetter(text[0]) && text[1] == u':') {
    parsed.text += text[0];
    parsed.text += u':';
    if (text.size() > 2 && isSeparator(text[2])) {
      parsed.kind = PathKind::DriveAbsolute;
      parsed.text += u'\\';
      rest = 3;
    } else {
      parsed.kind = PathKind::DriveRelative;
      rest = 2;
    }
  } else if (!text.empty() && isSeparator(text[0])) {
    parsed.kind = PathKind::Rooted;
    parsed.text += u'\\';
    rest = 1;
  }
  parsed.rootLength = parsed.text.size();
  appendCleanedNames(text, rest, parsed.text);
  return parsed;
}

Parsed parseText(std::u16string_view text) {
  constexpr std::u16string_view kLongPrefix = u"\\\\?\\";
  if (!text.starts_with(kLongPrefix)) return parseWithoutPrefix(text);
  if (text.substr(4).starts_with(u"UNC\\")) {
    Text unc(u"\\\\");
    unc.append(text.substr(8));
    return parseWithoutPrefix(unc);
  }
  const std::u16string_view stripped = text.substr(4);
  Parsed parsed = parseWithoutPrefix(stripped);
  if (parsed.kind != PathKind::DriveAbsolute) {
    syntaxFailure(u"Long path prefix can only be used with an absolute path", std::nullopt, stripped);
  }
  return parsed;
}

}  // namespace

Path Path::parse(std::u16string_view text) {
  TESSFOLD_FRAME(kPathType, "parse");
  Parsed parsed = parseText(text);
  Text root = parsed.text.substr(0, parsed.rootLength);
  return Path(parsed.kind, std::move(root), std::move(parsed.text));
}

bool Path::isPlainName(std::u16string_view name) noexcept { return !notPlainAt(name); }

Path Path::resolveName(std::u16string_view name) const {
  TESSFOLD_FRAME(kPathType, "resolveName");
  Text joined = text_;
  if (text_.size() != root_.size()) joined += u'\\';
  const std::size_t nameStart = joined.size();
  joined += name;
  if (const std::optional<std::size_t> at = notPlainAt(name)) {
    if (name.empty()) syntaxFailure(u"Empty name", std::nullopt, joined);
    const char16_t c = name[*at];
    syntaxFailure(Text(isDroppedAtNameEnd(c) ? u"Trailing char <" : u"Illegal char <") + c + u">",
                  nameStart + *at, joined);
  }
  return Path(kind_, root_, std::move(joined));
}

Path Path::parse(const std::optional<Text>& first, std::initializer_list<std::u16string_view> more) {
  TESSFOLD_FRAME(kPathType, "parse");
  if (!first) throw MissingValueFailure();
  Text joined = *first;
  for (const std::u16string_view part : more) {
    if (part.empty()) continue;
    if (!joined.empty()) joined += u'\\';
    joined += part;
  }
  Parsed parsed = parseText(joined);
  Text root = parsed.text.substr(0, parsed.rootLength);
  return Path(parsed.kind, std::move(root), std::move(parsed.text));
}

}  // namespace tessfold
