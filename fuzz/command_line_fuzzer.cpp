// The child's command-line text from any list of elements. Input: the
// elements separated by U+0000 (which no element can carry), the program
// path first.
//
// Property: split back by the rules of the Windows C runtime (written out
// here), the text gives the program path as normalised and every further
// element unchanged, whenever no element holds a double quote (an element
// with its own quotes is written unchanged and read as the child's runtime
// reads it).
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "base/failure.h"
#include "fuzz_support.h"
#include "platform/command_line_text.h"

namespace tessfold::fuzz {
namespace {

bool isDelimiter(char16_t c) { return c == u' ' || c == u'\t'; }

/// The argument vector the C runtime of a Windows program makes of its
/// command line. The program name ends at the first blank or tab outside
/// double quotes, and its quotes are dropped; it knows no escapes. In the
/// arguments, 2n backslashes before a double quote give n backslashes and the
/// quote opens or closes a quoted part, 2n+1 give n and a literal quote; two
/// quotes inside a quoted part give one literal quote; other backslashes are
/// literal.
std::vector<std::u16string> splitByRuntime(const std::u16string& line) {
  std::vector<std::u16string> arguments(1);
  std::size_t at = 0;
  bool quoted = false;
  while (at < line.size() && (quoted || !isDelimiter(line[at]))) {
    if (line[at] == u'"') {
      quoted = !quoted;
    } else {
      arguments[0].push_back(line[at]);
    }
    ++at;
  }
  for (;;) {
    while (at < line.size() && isDelimiter(line[at])) ++at;
    if (at == line.size()) return arguments;
    std::u16string& argument = arguments.emplace_back();
    quoted = false;
    for (;;) {
      std::size_t backslashes = 0;
      while (at < line.size() && line[at] == u'\\') {
        ++backslashes;
        ++at;
      }
      bool literal = true;
      if (at < line.size() && line[at] == u'"') {
        if (backslashes % 2 == 0) {
          if (quoted && at + 1 < line.size() && line[at + 1] == u'"') {
            ++at;
          } else {
            literal = false;
            quoted = !quoted;
          }
        }
        backslashes /= 2;
      }
      argument.append(backslashes, u'\\');
      if (at == line.size() || (!quoted && isDelimiter(line[at]))) break;
      if (literal) argument.push_back(line[at]);
      ++at;
    }
  }
}

std::string describe(const std::vector<std::u16string>& elements) {
  std::string out;
  for (const std::u16string& element : elements) out += "[" + printable(element) + "]";
  return out;
}

void fuzzOne(const std::vector<std::u16string>& command) {
  const std::u16string line = commandLineText(command);
  for (const std::u16string& element : command) {
    if (element.find(u'"') != std::u16string::npos) return;
  }
  std::vector<std::u16string> expected = command;
  expected[0] = normalizeProgramPath(command[0]);
  const std::vector<std::u16string> split = splitByRuntime(line);
  FUZZ_CHECK(split == expected, "elements " + describe(command) + "\ntext " + printable(line) +
                                    "\nread back " + describe(split));
}

}  // namespace
}  // namespace tessfold::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tessfold;
  try {
    fuzz::fuzzOne(fuzz::textsOf(data, size, '\0'));
  } catch (const Failure& failure) {
    fuzz::unexpected(failure, "building a command line");
  }
  return 0;
}
