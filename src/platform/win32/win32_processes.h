#pragma once

#include "platform/environment.h"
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
  /// `environment` is the launcher's own, where SystemRoot is read; it must
  /// outlive this object.
  explicit Win32Processes(Environment& environment) : environment_(environment) {}

  std::unique_ptr<Child> start(const ChildDescription& description) override;

 private:
  Environment& environment_;
};

}  // namespace tessfold::win32
