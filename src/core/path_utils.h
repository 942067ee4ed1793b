// Configured paths: settings values that name folders, with references to
// environment variables (a name between two percent signs) expanded.
#pragma once

#include <string_view>

#include "path/path.h"
#include "platform/environment.h"

namespace tessfold {

/// Full type name of the path helpers in call frames.
inline constexpr char kPathUtilsType[] = "tessfold.PathUtils";

class PathUtils {
 public:
  PathUtils() = delete;

  /// `text` taken against `base`, normalised and made absolute against
  /// `folders`. A reference %NAME% (ASCII letters, digits, "_", "(" and ")")
  /// to a variable set in `environment` replaces the last element of the path
  /// built so far with the variable's value; a reference to an unset one
  /// stays as a literal name. Text before a reference is joined in one step,
  /// text after the last one element by element.
  static Path addEnvResolvedPath(Environment& environment, const CurrentFolders& folders, const Path& base,
                                 std::u16string_view text);
};

}  // namespace tessfold
