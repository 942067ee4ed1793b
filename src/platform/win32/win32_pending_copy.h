// A copy's content on its way to the copy's name. The file is written under
// a short temporary name while marked for deletion, so that the system
// removes it however the process ends; it is flushed to the disk, and only
// then named, never in place of an existing entry: whatever moment the
// process is killed at, or the machine loses power, the name leads to the
// whole content or to nothing.
#pragma once

#include "base/text.h"
#include "platform/win32/win32_scoped_handle.h"

namespace tessfold::win32 {

class PendingCopy {
 public:
  /// A new, empty file in `folder`, under a name that does not grow with the
  /// target's, marked for deletion right after its creation. Failures name
  /// `target`.
  PendingCopy(const Text& folder, const Text& target);

  /// Where the content is written.
  HANDLE handle() const { return file_.get(); }
  /// Flushes the content to the disk, then gives the file the name `target`
  /// unless an entry of that name exists: FileExistsFailure then, the entry
  /// left as it is and the copy marked for deletion again. Other failures
  /// name `target` too.
  void keepAs(const Text& target);

 private:
  ScopedHandle file_;  // closing it deletes the file while it is marked
  Text systemName_;    // as systemPath gives it
};

}  // namespace tessfold::win32
