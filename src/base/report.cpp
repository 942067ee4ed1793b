#include "base/report.h"

#include "base/text.h"

namespace tessfold {
namespace {

constexpr char16_t kLineEnd[] = u"\r\n";

void appendHeadline(std::u16string& out, const Failure& failure) { out += failure.headline() + kLineEnd; }

void appendFrames(std::u16string& out, const std::vector<Frame>& frames, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) out += u"\tat " + frameText(frames[i]) + kLineEnd;
}

}  // namespace

std::u16string failureReport(const Failure& failure) {
  std::u16string out;
  appendHeadline(out, failure);
  appendFrames(out, failure.frames(), failure.frames().size());
  const Failure* enclosing = &failure;
  for (const Failure* cause = failure.cause(); cause != nullptr; cause = cause->cause()) {
    const auto& frames = cause->frames();
    const auto& outer = enclosing->frames();
    // Count the frames that both share at their outer end.
    std::size_t shared = 0;
    while (shared < frames.size() && shared < outer.size() &&
           frames[frames.size() - 1 - shared] == outer[outer.size() - 1 - shared]) {
      ++shared;
    }
    out += u"Caused by: ";
    appendHeadline(out, *cause);
    appendFrames(out, frames, frames.size() - shared);
    if (shared != 0) out += u"\t... " + decimal(static_cast<long long>(shared)) + u" more" + kLineEnd;
    enclosing = cause;
  }
  return out;
}

}  // namespace tessfold
