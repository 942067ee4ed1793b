#include "exec/listing_entries.h"

#include "base/failure.h"

namespace tessfold {

std::optional<Text> nextEntry(Listing& listing) {
  try {
    return listing.next();
  } catch (const IoFailure& failure) {
    const char* kind = failure.kindName();
    Text message(kind, kind + std::char_traits<char>::length(kind));
    if (failure.message()) message += u": " + *failure.message();
    throw UncheckedIoFailure(std::move(message), failure);
  }
}

}  // namespace tessfold
