// Catching the failure an action must raise, so that a test can look at its
// message, cause and frames.
#pragma once

#include <gtest/gtest.h>

namespace tessfold::testkit {

/// The failure of `action`, which must fail with `Kind`; a test failure and a
/// placeholder failure when it does not.
template <typename Kind, typename Action>
Kind failureOf(Action action) {
  try {
    action();
  } catch (const Kind& failure) {
    return failure;
  }
  ADD_FAILURE() << "no failure of the expected kind";
  return Kind(u"none");
}

}  // namespace tessfold::testkit
