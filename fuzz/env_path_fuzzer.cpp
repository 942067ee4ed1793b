// Configured paths with references to environment variables, over a fuzzed
// environment. Input: texts separated by line feeds: the base path (C:\app\bin
// when it is no path), the configured text, then one variable per text as
// NAME=VALUE (a text without "=" sets its name to the empty value). The
// working folder is C:\work; drive D: has the current folder D:\cur, other
// drives none.
//
// Properties: the result is what the expansion rules give, written out here
// from the rules (references found left to right as "%" name "%", a name of
// ASCII letters, digits, "_", "(" and ")", looked up ignoring case; text
// before a reference joined in one step, a set variable's value replacing the
// last element, an unset one's reference kept as a name, text after the last
// reference joined part by part; then normalised and made absolute); it is
// absolute and well formed; the only failures are those of the path rules.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/failure.h"
#include "core/path_utils.h"
#include "core/run_state.h"
#include "fake_platform.h"
#include "fuzz_support.h"
#include "path/path.h"
#include "path_checks.h"

namespace tessfold::fuzz {
namespace {

using Variables = std::vector<std::pair<std::u16string, std::u16string>>;

bool isNameCharacter(char16_t c) {
  return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'_' ||
         c == u'(' || c == u')';
}

char16_t asciiUpper(char16_t c) { return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 0x20) : c; }

std::optional<std::u16string> lookUp(const Variables& variables, std::u16string_view name) {
  for (const auto& [variable, value] : variables) {
    if (variable.size() != name.size()) continue;
    bool same = true;
    for (std::size_t i = 0; i < name.size() && same; ++i)
      same = asciiUpper(variable[i]) == asciiUpper(name[i]);
    if (same) return value;
  }
  return std::nullopt;
}

/// The expansion as the rules describe it.
Path expectedPath(const CurrentFolders& folders, const Path& base, const std::u16string& text,
                  const Variables& variables) {
  Path result = base;
  std::size_t position = 0;
  bool referenced = false;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t close = at + 1;
    if (text[at] == u'%') {
      while (close < text.size() && isNameCharacter(text[close])) ++close;
    }
    if (text[at] != u'%' || close == at + 1 || close == text.size() || text[close] != u'%') {
      ++at;
      continue;
    }
    referenced = true;
    const std::optional<std::u16string> value =
        lookUp(variables, std::u16string_view(text).substr(at + 1, close - at - 1));
    if (at > position) result = result.resolve(std::u16string_view(text).substr(position, at - position));
    result = value ? result.resolveSibling(*value)
                   : result.resolve(std::u16string_view(text).substr(at, close + 1 - at));
    position = at = close + 1;
  }
  if (!referenced) {
    result = base.resolve(text);
  } else {
    std::u16string part;
    for (std::size_t i = position; i <= text.size(); ++i) {
      if (i == text.size() || text[i] == u'\\') {
        result = result.resolve(part);
        part.clear();
      } else {
        part.push_back(text[i]);
      }
    }
  }
  return result.normalize().toAbsolutePath(folders);
}

struct Outcome {
  std::optional<Path> path;
  std::string failureKind;
  std::u16string failureMessage;
};

template <typename Expand>
Outcome outcomeOf(Expand expand) {
  Outcome outcome;
  try {
    outcome.path = expand();
  } catch (const Failure& failure) {
    outcome.failureKind = failure.kindName();
    outcome.failureMessage = failure.message().value_or(u"");
  }
  return outcome;
}

void fuzzOne(const std::vector<std::u16string>& texts) {
  static testkit::FakeEnvironment environment = [] {
    testkit::FakeEnvironment made;
    made.working = u"C:\\work";
    made.driveFolders = {{u'D', u"D:\\cur"}};
    return made;
  }();
  static std::optional<Path> workingFolder;
  const RunFolders folders(environment, workingFolder);

  Path base = Path::parse(u"C:\\app\\bin");
  try {
    base = Path::parse(texts[0]);
  } catch (const PathSyntaxFailure&) {
  }
  const std::u16string text = texts.size() > 1 ? texts[1] : u"";
  environment.variables.clear();
  for (std::size_t i = 2; i < texts.size(); ++i) {
    const std::size_t equals = texts[i].find(u'=');
    environment.set(texts[i].substr(0, equals),
                    equals == std::u16string::npos ? u"" : texts[i].substr(equals + 1));
  }

  const Outcome actual =
      outcomeOf([&] { return PathUtils::addEnvResolvedPath(environment, folders, base, text); });
  const Outcome expected =
      outcomeOf([&] { return expectedPath(folders, base, text, environment.variables); });
  const std::string detail = describe(base) + "\ntext \"" + printable(text) + "\"";
  if (!actual.path) {
    // The path rules' failures, and a drive without a current folder.
    FUZZ_CHECK(actual.failureKind == "PathSyntaxFailure" || actual.failureKind == "UncheckedIoFailure",
               detail + "\n" + actual.failureKind);
    FUZZ_CHECK(!expected.path && expected.failureKind == actual.failureKind &&
                   expected.failureMessage == actual.failureMessage,
               detail + "\n" + actual.failureKind + ": " + printable(actual.failureMessage));
    return;
  }
  FUZZ_CHECK(expected.path.has_value(), detail + "\nexpected " + expected.failureKind + ": " +
                                            printable(expected.failureMessage) + "\ngot " +
                                            describe(*actual.path));
  checkValue(*actual.path);
  FUZZ_CHECK(actual.path->isAbsolute(), detail + "\ngives " + describe(*actual.path));
  FUZZ_CHECK(actual.path->kind() == expected.path->kind() && actual.path->text() == expected.path->text(),
             detail + "\ngives " + describe(*actual.path) + "\nexpected " + describe(*expected.path));
}

}  // namespace
}  // namespace tessfold::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tessfold;
  try {
    fuzz::fuzzOne(fuzz::textsOf(data, size));
  } catch (const Failure& failure) {
    fuzz::unexpected(failure, "expanding a configured path");
  }
  return 0;
}
