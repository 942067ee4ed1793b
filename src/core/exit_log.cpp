// The exit log: one new file per logged exit, holding the diagnostic lines,
// the failure that ended the run and the exit code. Writing it is best
// effort; it runs inside `exit`, so nothing that happens here may keep the
// process from ending or change its code.
#include <optional>
#include <string_view>

#include "base/frames.h"
#include "base/text.h"
#include "core/exec.h"

namespace tessfold {
namespace {

constexpr char kFilesType[] = "tessfold.Files";
constexpr std::u16string_view kLogPrefix = u"Exec";
constexpr std::u16string_view kLogSuffix = u".log";
constexpr std::u16string_view kSeparator = u"-----------------------------------------------------------";
static_assert(kSeparator.size() == 59);
constexpr std::u16string_view kFrameIndent = u"     ";
constexpr std::size_t kInitialLogCapacity = 10000;
constexpr std::size_t kCapacityPerFrame = 130;

/// The system's temporary folder, asked of the platform only once per run.
const Text& systemTempFolder(RunState& run) {
  std::optional<Text>& cached = run.tempFolder;
  if (!cached) cached = run.platform.files.tempFolder();
  return *cached;
}

/// Creates a new, empty file named prefix + random number + suffix in
/// `folder` (the system's temporary folder when none). A taken name only
/// means another number is drawn; 64 random bits make a second clash
/// practically impossible, so no limit is needed.
Path createUniqueFile(RunState& run, const std::optional<Path>& folder, std::u16string_view prefix,
                      std::u16string_view suffix) {
  TESSFOLD_FRAME(kFilesType, "createTempFile");
  const Path directory = folder ? *folder : Path::parse(systemTempFolder(run));
  for (;;) {
    Text name(prefix);
    name += decimalUnsigned(run.platform.system.strongRandom());
    name += suffix;
    Path file = directory.resolve(name);
    try {
      run.platform.files.createNewFile(file.text());
      return file;
    } catch (const FileExistsFailure&) {
      // Someone else's file: leave it alone and draw again.
    }
  }
}

}  // namespace

void Exec::logfile(RunState& run, int code, const Failure* failure) {
  try {
    TESSFOLD_FRAME(kExecType, "logfile");
    // The file comes first, so that a log that cannot be filled is at least
    // seen as an empty file.
    const Path file = createLogFile(run);
    Text text;
    text.reserve(kInitialLogCapacity);
    appendMessages(run, text);
    appendException(text, failure);
    text += u"Exit code: '";
    text += decimal(code);
    text += u"'!\n";
    run.platform.files.writeFile(file.text(), encodeUtf8(text));
  } catch (...) {
    // I/O failures are expected here (no usable folder, a full disk, text
    // that cannot be encoded) and are dropped without a word. Anything else,
    // out of memory included, is dropped as well: the log must never stop
    // the process from ending with its code.
  }
}

Path Exec::createLogFile(RunState& run) {
  TESSFOLD_FRAME(kExecType, "createLogFile");
  const std::optional<Text> localAppData = run.platform.environment.get(u"LOCALAPPDATA");
  if (localAppData) {
    try {
      const Path folder = perUserLogFolder(localAppData);
      run.platform.files.createDirectories(folder.text());
      return createUniqueFile(run, folder, kLogPrefix, kLogSuffix);
    } catch (const IoFailure&) {
      // The folder or the file cannot be made there: use the temporary folder.
    } catch (const PathSyntaxFailure&) {
      // LOCALAPPDATA names no valid folder: use the temporary folder.
    }
  }
  return createUniqueFile(run, std::nullopt, kLogPrefix, kLogSuffix);
}

void Exec::appendMessages(const RunState& run, std::u16string& text) {
  TESSFOLD_FRAME(kExecType, "appendMessages");
  const auto& messages = run.messages;
  if (messages.empty()) return;
  for (const std::optional<Text>& line : messages) {
    text += line ? std::u16string_view(*line) : std::u16string_view(u"null");
    text += u'\n';
  }
  text += kSeparator;
  text += u"\n\n";
}

void Exec::appendException(std::u16string& text, const Failure* failure) {
  TESSFOLD_FRAME(kExecType, "appendException");
  if (failure == nullptr) return;
  const std::optional<Text>& message = failure->message();
  const std::vector<Frame>& frames = failure->frames();
  Text block;
  block.reserve((message ? message->size() : 4) + 1 + kCapacityPerFrame * frames.size());
  block += message ? std::u16string_view(*message) : std::u16string_view(u"null");
  block += u'\n';
  for (const Frame& frame : frames) {
    block += kFrameIndent;
    block += frameText(frame);
    block += u'\n';
  }
  text += block;
}

}  // namespace tessfold
