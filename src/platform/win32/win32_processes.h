#pragma once

#include "platform/process.h"

namespace tessfold::win32 {

/// Starts children with CreateProcessW: the command line quoted by the
/// launcher's rules, the sorted environment block (with the launcher's own
/// SystemRoot when the description has none), no console window, standard
/// input a pipe whose write end the `Child` holds, and output and error either
/// the launcher's own or both one file, created or truncated.
///
/// A failed start is an IoFailure "CreateProcess error=N, <system text>", or
/// "CreateProcess failed, error=N" when the system has no text for N; an
/// output file that cannot be opened fails naming the file.
class Win32Processes final : public Processes {
 public:
  std::unique_ptr<Child> start(const ChildDescription& description) override;
};

}  // namespace tessfold::win32
