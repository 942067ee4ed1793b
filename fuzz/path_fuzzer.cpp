// Path values from any text: parsing one text and several, and every pure
// operation on the results. Input: texts separated by line feeds; the first
// is the path, the second what is joined to it, the rest further texts.
//
// Properties: a parse either fails with a PathSyntaxFailure whose message
// names the text and points at the offending character, or gives a path whose
// text form holds no "/" and no empty name and parses to the same path (kind,
// root, text); the joins, parent, last element and normalising give such
// paths again; relativising a path to a child of itself gives the child's
// names back, whatever the case of the letters.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/failure.h"
#include "fuzz_support.h"
#include "path/path.h"
#include "path_checks.h"

namespace tessfold::fuzz {
namespace {

/// The text that a parse failure's message names: after a long-path prefix,
/// the text without it.
std::u16string namedText(const std::u16string& text) {
  if (!text.starts_with(u"\\\\?\\")) return text;
  if (text.substr(4).starts_with(u"UNC\\")) return u"\\\\" + text.substr(8);
  return text.substr(4);
}

/// The message: reason, " at index " and the position when the reason has
/// one, ": " and the text; the position points at the character named.
void checkSyntaxMessage(const PathSyntaxFailure& failure, const std::u16string& text) {
  FUZZ_CHECK(failure.message().has_value());
  const std::u16string& message = *failure.message();
  const std::u16string named = namedText(text);
  const std::u16string tail = u": " + named;
  FUZZ_CHECK(message.ends_with(tail), printable(message));
  const std::u16string head = message.substr(0, message.size() - tail.size());
  for (const char16_t* fixed : {u"UNC path is missing hostname", u"UNC path is missing sharename",
                                u"Long path prefix can only be used with an absolute path"}) {
    if (head == fixed) return;
  }
  const std::size_t at = head.rfind(u" at index ");
  FUZZ_CHECK(at != std::u16string::npos, printable(message));
  const std::u16string reason = head.substr(0, at);
  const std::u16string digits = head.substr(at + 10);
  FUZZ_CHECK(!digits.empty() && digits.size() < 10, printable(message));
  std::size_t index = 0;
  for (const char16_t digit : digits) {
    FUZZ_CHECK(digit >= u'0' && digit <= u'9', printable(message));
    index = index * 10 + (digit - u'0');
  }
  FUZZ_CHECK(index < named.size(), printable(message));
  char16_t shown = 0;
  if (reason.size() == 16 && reason.starts_with(u"Illegal char <") && reason.ends_with(u">")) {
    shown = reason[14];
    FUZZ_CHECK(isIllegalInName(shown), printable(message));
  } else if (reason == u"Trailing char < >") {
    shown = u' ';
  } else if (reason.size() == 29 && reason.starts_with(u"Illegal character [") &&
             reason.ends_with(u"] in path")) {
    shown = reason[19];
    FUZZ_CHECK(isIllegalInName(shown), printable(message));
  } else {
    fail("a known reason", __FILE__, __LINE__, printable(message));
  }
  // Where the text has a UNC root the position may count differently.
  const bool uncRoot = named.size() >= 2 && isSeparator(named[0]) && isSeparator(named[1]);
  if (!uncRoot) FUZZ_CHECK(named[index] == shown, printable(message));
}

/// The path of one text, or none after checking its failure.
std::optional<Path> parsed(const std::u16string& text) {
  try {
    Path path = Path::parse(text);
    checkValue(path);
    return path;
  } catch (const PathSyntaxFailure& failure) {
    checkSyntaxMessage(failure, text);
    return std::nullopt;
  }
}

bool hasDotName(const Path& path) {
  for (const std::u16string_view name : namesOf(path)) {
    if (name == u"." || name == u"..") return true;
  }
  return false;
}

void checkNormalize(const Path& path) {
  const Path normal = path.normalize();
  checkValue(normal);
  FUZZ_CHECK(normal.kind() == path.kind() && normal.root() == path.root(), describe(path));
  if (!hasDotName(path)) FUZZ_CHECK(normal.text() == path.text(), describe(path));
  const bool keepsLeadingParents =
      path.kind() == PathKind::Relative || path.kind() == PathKind::DriveRelative;
  bool ordinarySeen = false;
  for (const std::u16string_view name : namesOf(normal)) {
    FUZZ_CHECK(name != u".", describe(normal));
    if (name == u"..") {
      FUZZ_CHECK(keepsLeadingParents && !ordinarySeen,
                 describe(path) + "\nnormalises to " + describe(normal));
    } else {
      ordinarySeen = true;
    }
  }
  FUZZ_CHECK(normal.normalize().text() == normal.text(), describe(normal));
}

void checkParentAndName(const Path& path) {
  const std::optional<Path> parent = path.getParent();
  const std::optional<Path> name = path.getFileName();
  if (path.text() == path.root()) {
    FUZZ_CHECK(!parent, describe(path));
    FUZZ_CHECK(path.isEmpty() ? name && name->isEmpty() : !name, describe(path));
    return;
  }
  FUZZ_CHECK(name.has_value(), describe(path));
  checkValue(*name);
  FUZZ_CHECK(name->kind() == PathKind::Relative && namesOf(*name).size() == 1, describe(path));
  FUZZ_CHECK(name->text() == namesOf(path).back(), describe(path));
  if (!parent) {
    FUZZ_CHECK(path.root().empty() && namesOf(path).size() == 1, describe(path));
    return;
  }
  checkValue(*parent);
  FUZZ_CHECK(parent->kind() == path.kind() && parent->root() == path.root(), describe(path));
  FUZZ_CHECK(parent->resolve(*name).text() == path.text(), describe(path));
}

void checkResolve(const Path& path, const Path& other) {
  const Path joined = path.resolve(other);
  checkValue(joined);
  if (other.isEmpty()) {
    FUZZ_CHECK(joined.text() == path.text(), describe(path) + "\n" + describe(other));
  } else if (other.isAbsolute()) {
    FUZZ_CHECK(joined.text() == other.text(), describe(path) + "\n" + describe(other));
  } else if (other.kind() == PathKind::Relative) {
    FUZZ_CHECK(
        joined.text().ends_with(other.text()) && joined.getFileName()->text() == other.getFileName()->text(),
        describe(path) + "\n" + describe(other) + "\ngives " + describe(joined));
  }
}

std::u16string asciiUpper(std::u16string text) {
  for (char16_t& c : text) {
    if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - u'a' + u'A');
  }
  return text;
}

/// Relativising a path to a child of itself gives the child's names, also
/// when the child is written in other case (as the launcher meets it: a
/// recovery folder and a file found inside it).
void checkRelativizeToChild(const Path& base, const Path& child) {
  if (child.kind() != PathKind::Relative || hasDotName(child)) return;
  const Path inside = base.resolve(child);
  try {
    const Path relative = base.relativize(inside);
    checkValue(relative);
    FUZZ_CHECK(relative.kind() == PathKind::Relative && relative.text() == child.text(),
               describe(base) + "\nto " + describe(inside) + "\ngives " + describe(relative));
    FUZZ_CHECK(base.relativize(base).isEmpty(), describe(base));
    const std::optional<Path> upper = parsed(asciiUpper(inside.text()));
    FUZZ_CHECK(upper.has_value(), describe(inside));
    const Path fromUpper = base.relativize(*upper);
    FUZZ_CHECK(fromUpper.text() == asciiUpper(child.text()),
               describe(base) + "\nto " + describe(*upper) + "\ngives " + describe(fromUpper));
  } catch (const Failure& failure) {
    unexpected(failure, "relativize to a child");
  }
}

/// Parsing a first text with further ones is parsing them joined by "\",
/// leaving out empty ones.
void checkParseSeveral(const std::vector<std::u16string>& texts) {
  std::u16string joined = texts[0];
  for (std::size_t i = 1; i < texts.size() && i < 3; ++i) {
    if (texts[i].empty()) continue;
    if (!joined.empty()) joined += u'\\';
    joined += texts[i];
  }
  std::optional<std::u16string> failed;
  std::optional<Path> several;
  try {
    several = texts.size() == 1   ? Path::parse(texts[0], {})
              : texts.size() == 2 ? Path::parse(texts[0], {texts[1]})
                                  : Path::parse(texts[0], {texts[1], texts[2]});
  } catch (const PathSyntaxFailure& failure) {
    failed = failure.message();
  }
  std::optional<Path> single;
  try {
    single = Path::parse(joined);
  } catch (const PathSyntaxFailure& failure) {
    FUZZ_CHECK(failed == failure.message(), printable(joined));
    return;
  }
  FUZZ_CHECK(several && several->text() == single->text() && several->kind() == single->kind(),
             printable(joined));
}

void fuzzOne(const std::vector<std::u16string>& texts) {
  for (const std::u16string& text : texts) {
    const std::optional<Path> path = parsed(text);
    if (!path) continue;
    checkNormalize(*path);
    checkParentAndName(*path);
  }
  checkParseSeveral(texts);

  const std::optional<Path> path = parsed(texts[0]);
  if (!path || texts.size() < 2) return;
  const std::optional<Path> other = parsed(texts[1]);
  try {
    const Path sibling = path->resolveSibling(texts[1]);
    FUZZ_CHECK(other.has_value(), printable(texts[1]));
    checkValue(sibling);
    const Path byText = path->resolve(texts[1]);
    FUZZ_CHECK(byText.text() == path->resolve(*other).text(), printable(texts[1]));
  } catch (const PathSyntaxFailure&) {
    FUZZ_CHECK(!other.has_value(), printable(texts[1]));
  }
  if (!other) return;
  checkResolve(*path, *other);
  checkResolve(*other, *path);
  checkRelativizeToChild(*path, *other);
}

}  // namespace
}  // namespace tessfold::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tessfold;
  try {
    fuzz::fuzzOne(fuzz::textsOf(data, size));
  } catch (const Failure& failure) {
    fuzz::unexpected(failure, "path operations");
  }
  return 0;
}
