#include "child_record.h"

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "base/kept_bytes.h"
#include "base/text.h"

namespace tessfold::testkit {
namespace {

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  throw std::invalid_argument("bad escape in child record");
}

std::u16string unescaped(std::string_view value) {
  std::string bytes;
  for (std::size_t i = 0; i < value.size(); ++i) {
    if (value[i] != '\\') {
      bytes.push_back(value[i]);
    } else if (i + 1 < value.size() && value[i + 1] == '\\') {
      bytes.push_back('\\');
      i += 1;
    } else if (i + 3 < value.size() && value[i + 1] == 'x') {
      bytes.push_back(static_cast<char>(hexDigit(value[i + 2]) * 16 + hexDigit(value[i + 3])));
      i += 3;
    } else {
      throw std::invalid_argument("bad escape in child record");
    }
  }
  // The POSIX child records the bytes it got: those that are not UTF-8 are
  // kept as the launcher keeps them.
  return decodeKeepingBytes(bytes);
}

std::string plain(std::string_view value) { return encodeUtf8(unescaped(value)); }

}  // namespace

std::optional<std::u16string> ChildRecord::variable(std::u16string_view name) const {
  for (const auto& [variableName, value] : environment) {
    if (variableName == name) return value;
  }
  return std::nullopt;
}

ChildRecord parseChildRecord(std::string_view text) {
  ChildRecord record;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) break;  // a line still being written
    const std::string_view line = text.substr(start, end - start);
    start = end + 1;
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos) throw std::invalid_argument("bad line in child record");
    const std::string_view key = line.substr(0, equals);
    const std::string_view value = line.substr(equals + 1);
    if (key == "end") {
      record.complete = true;
    } else if (key == "commandLineKind") {
      record.commandLineKind = plain(value);
    } else if (key == "commandLine") {
      record.commandLine = unescaped(value);
    } else if (key == "arg") {
      record.arguments.push_back(unescaped(value));
    } else if (key == "env") {
      const std::u16string entry = unescaped(value);
      const std::size_t split = entry.find(u'=', 1);
      if (split == std::u16string::npos) {
        record.environment.emplace_back(entry, u"");
      } else {
        record.environment.emplace_back(entry.substr(0, split), entry.substr(split + 1));
      }
    } else if (key == "cwd") {
      record.workingFolder = unescaped(value);
    } else if (key == "stdin") {
      record.standardInput = plain(value);
    } else if (key == "stdout") {
      record.standardOutput = plain(value);
    } else if (key == "stderr") {
      record.standardError = plain(value);
    } else if (key == "stdinRead") {
      record.inputRead = plain(value);
    } else if (key == "probeHandle") {
      record.probeHandle = plain(value);
    }
  }
  return record;
}

ChildRecord awaitChildRecord(const std::filesystem::path& file, std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  for (;;) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream content;
    if (in) content << in.rdbuf();
    ChildRecord record = parseChildRecord(content.str());
    if (record.complete || std::chrono::steady_clock::now() >= deadline) return record;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

}  // namespace tessfold::testkit
