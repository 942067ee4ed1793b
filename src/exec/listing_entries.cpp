#include "exec/listing_entries.h"

#include "base/failure.h"

namespace tessfold {

std::optional<Text> nextEntry(Listing& listing) {
  try {
    return listing.next();
  } catch (const IoFailure& failure) {
    throw UncheckedIoFailure(failure.headline(), failure);
  }
}

}  // namespace tessfold
