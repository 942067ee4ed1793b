#include "core/exec.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <string_view>

#include "base/report.h"
#include "base/text.h"

namespace tessfold {
namespace {

// Built without allocating, so that it is written even when memory has run out.
void writeErrorLine(System& system, int code) noexcept {
  constexpr std::string_view head = "Could not start launcher (error='";
  constexpr std::string_view tail = "'!\r\n";
  std::array<char, head.size() + 11 + tail.size()> line{};
  char* end = std::copy(head.begin(), head.end(), line.data());
  end = std::to_chars(end, line.data() + line.size(), code).ptr;
  end = std::copy(tail.begin(), tail.end(), end);
  system.writeStandardError(std::string_view(line.data(), static_cast<std::size_t>(end - line.data())));
}

}  // namespace

Exec::Exec(RunState& run, std::vector<Text> args) : run_(run), args_(std::move(args)) {
  TESSFOLD_FRAME(kExecType, "<init>");
  // Only the key's presence counts: an empty level switches logging on too.
  run_.logEnabled = getProperties().contains(u"com.quorvane.tessfold.log.level");
  run_.setupVersion = kSetupVersion;
}

void Exec::log(RunState& run, std::optional<Text> line) { run.messages.push_back(std::move(line)); }

void Exec::exit(RunState& run, int code, const Failure* failure) {
  System& system = run.platform.system;
  if (failure != nullptr) {
    try {
      // The report is only shown, never stored: an unpaired surrogate in a
      // message must not cost the reader the rest of it.
      system.writeStandardError(encodeUtf8Lenient(failureReport(*failure)));
    } catch (...) {
      // Out of memory while building the report: the process must end all the same.
    }
  }
  if (code != 0 || run.logEnabled) {
    logfile(run, code, failure);
    writeErrorLine(system, code);
  }
  system.exitProcess(code);
  __builtin_unreachable();  // exitProcess does not return
}

}  // namespace tessfold
