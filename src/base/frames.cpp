#include "base/frames.h"

#include <array>
#include <cstring>

namespace tessfold {
namespace {

// The launcher runs on one thread. A fixed array keeps the scopes free of
// allocation; scopes deeper than it still nest correctly but are not recorded.
constexpr std::size_t kMaxRecorded = 256;
std::array<const FrameScope*, kMaxRecorded> openScopes{};
std::size_t depth = 0;

std::string baseName(const char* path) {
  const char* name = path;
  for (const char* p = path; *p != '\0'; ++p) {
    if (*p == '/' || *p == '\\') name = p + 1;
  }
  return name;
}

}  // namespace

FrameScope::FrameScope(const char* type, const char* operation, std::source_location where) noexcept
    : type_(type), operation_(operation), where_(where) {
  if (depth < kMaxRecorded) openScopes[depth] = this;
  ++depth;
}

FrameScope::~FrameScope() { --depth; }

std::vector<Frame> captureFrames(const std::source_location* throwSite) {
  std::vector<Frame> frames;
  const std::size_t recorded = depth < kMaxRecorded ? depth : kMaxRecorded;
  frames.reserve(recorded);
  for (std::size_t i = recorded; i-- > 0;) {
    const FrameScope* scope = openScopes[i];
    frames.push_back(Frame{scope->type(), scope->operation(), baseName(scope->where().file_name()),
                           static_cast<int>(scope->where().line())});
  }
  if (throwSite != nullptr && !frames.empty() && recorded == depth &&
      std::strcmp(openScopes[recorded - 1]->where().file_name(), throwSite->file_name()) == 0) {
    frames.front().line = static_cast<int>(throwSite->line());
  }
  return frames;
}

std::u16string frameText(const Frame& frame) {
  std::string text = frame.type + "." + frame.operation + "(";
  if (frame.file.empty()) {
    text += "Unknown Source";
  } else {
    text += frame.file;
    if (frame.line > 0) text += ":" + std::to_string(frame.line);
  }
  text += ")";
  // Frame texts are ASCII: type, operation and file names are the launcher's own.
  return std::u16string(text.begin(), text.end());
}

}  // namespace tessfold
