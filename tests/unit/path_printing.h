// Readable path kinds in test failure output.
#pragma once

#include <ostream>

#include "path/path.h"

namespace tessfold {

inline void PrintTo(PathKind kind, std::ostream* out) {
  switch (kind) {
    case PathKind::DriveAbsolute:
      *out << "DriveAbsolute";
      return;
    case PathKind::Unc:
      *out << "Unc";
      return;
    case PathKind::Rooted:
      *out << "Rooted";
      return;
    case PathKind::DriveRelative:
      *out << "DriveRelative";
      return;
    case PathKind::Relative:
      *out << "Relative";
      return;
  }
  *out << "PathKind(" << static_cast<int>(kind) << ")";
}

}  // namespace tessfold
