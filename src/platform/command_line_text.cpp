#include "platform/command_line_text.h"

#include "base/text.h"
#include "path/path.h"

namespace tessfold {
namespace {

bool holdsSpaceCharacter(const std::u16string& text) {
  for (char16_t c : text) {
    if (isSpaceCharacter(c)) return true;
  }
  return false;
}

bool isEnclosedInQuotes(const std::u16string& text) {
  return text.size() >= 2 && text.front() == u'"' && text.back() == u'"';
}

bool needsQuotes(const std::u16string& text) {
  return text.empty() || (!isEnclosedInQuotes(text) && holdsSpaceCharacter(text));
}

std::size_t trailingBackslashes(const std::u16string& text) {
  std::size_t count = 0;
  while (count < text.size() && text[text.size() - 1 - count] == u'\\') ++count;
  return count;
}

}  // namespace

std::u16string normalizeProgramPath(const std::u16string& path) {
  std::u16string normal;
  normal.reserve(path.size());
  std::size_t start = 0;  // the units of a kept UNC prefix
  // "\\server\share" and "\\?\C:\" lose their meaning with one separator.
  if (path.size() >= 2 && isSeparator(path[0]) && isSeparator(path[1])) {
    normal = u"\\\\";
    start = 2;
  }
  for (std::size_t i = start; i < path.size(); ++i) {
    if (!isSeparator(path[i])) {
      normal.push_back(path[i]);
    } else if (normal.empty() || normal.back() != u'\\') {
      normal.push_back(u'\\');
    }
  }
  if (normal.size() > start && normal.back() == u'\\') normal.pop_back();
  return normal;
}

std::u16string commandLineText(const std::vector<std::u16string>& command) {
  std::u16string text;
  if (command.empty()) return text;
  const std::u16string program = normalizeProgramPath(command.front());
  text = needsQuotes(program) ? u"\"" + program + u"\"" : program;
  for (std::size_t i = 1; i < command.size(); ++i) {
    const std::u16string& element = command[i];
    text.push_back(u' ');
    if (!needsQuotes(element)) {
      text += element;
      continue;
    }
    // The child's runtime reads backslashes before a quote as escapes: double
    // the ones that end the element so that the closing quote stays a quote.
    text.push_back(u'"');
    text += element;
    text.append(trailingBackslashes(element), u'\\');
    text.push_back(u'"');
  }
  return text;
}

bool holdsNullCharacter(const std::vector<std::u16string>& command) {
  for (const std::u16string& element : command) {
    if (element.find(u'\0') != std::u16string::npos) return true;
  }
  return false;
}

}  // namespace tessfold
