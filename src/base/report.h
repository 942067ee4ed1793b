// The error report that the launcher prints on its standard error stream.
#pragma once

#include <string>

#include "base/failure.h"

namespace tessfold {

/// The report of `failure`: its kind and message, a tab and "at " per frame,
/// then each cause as "Caused by: " with the frames it shares at the outer end
/// with the failure that carries it folded into "... N more". Every line ends
/// with CR LF.
std::u16string failureReport(const Failure& failure);

}  // namespace tessfold
