#include "base/failure.h"

#include "base/text.h"

namespace tessfold {

Failure::Failure(std::source_location where) : frames_(captureFrames(&where)) {}

Failure::Failure(std::optional<Text> message, std::source_location where)
    : message_(std::move(message)), frames_(captureFrames(&where)) {}

Failure::Failure(std::optional<Text> message, const Failure& cause, std::source_location where)
    : message_(std::move(message)), frames_(captureFrames(&where)), cause_(cause.clone()) {}

IndexFailure rangeFailure(long long begin, long long end, std::size_t length) {
  return IndexFailure(u"Range [" + decimal(begin) + u", " + decimal(end) + u") out of bounds for length " +
                      decimal(static_cast<long long>(length)));
}

Text Failure::headline() const {
  Text line = ascii(kindName());
  if (message_) line += u": " + *message_;
  return line;
}

}  // namespace tessfold
