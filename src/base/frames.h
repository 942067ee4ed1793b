// Call frames without unwinding: each operation of the launcher opens a
// `FrameScope` naming itself, and a failure copies the stack of open scopes
// when it is made. This works the same in stripped and unstripped builds of
// both platforms, and names the launcher's own operations.
#pragma once

#include <cstddef>
#include <source_location>
#include <string>
#include <vector>

namespace tessfold {

/// One call frame: the declaring type, the operation and where it stands.
struct Frame {
  std::string type;       // full type name, e.g. "tessfold.Exec"
  std::string operation;  // e.g. "getJavaHome"
  std::string file;       // source file name without folders; empty when unknown
  int line = 0;           // 0 when unknown

  bool operator==(const Frame&) const = default;
};

/// The frame's one-line text: type, ".", operation and "(file:line)".
std::u16string frameText(const Frame& frame);

/// Names the enclosing operation for the frames of failures raised inside it.
class FrameScope {
 public:
  FrameScope(const char* type, const char* operation,
             std::source_location where = std::source_location::current()) noexcept;
  ~FrameScope();
  FrameScope(const FrameScope&) = delete;
  FrameScope& operator=(const FrameScope&) = delete;

  const char* type() const noexcept { return type_; }
  const char* operation() const noexcept { return operation_; }
  const std::source_location& where() const noexcept { return where_; }

 private:
  const char* type_;
  const char* operation_;
  std::source_location where_;
};

/// The open scopes, innermost first. With `throwSite`, the innermost frame
/// takes the line of the throw when it lies in the same file.
std::vector<Frame> captureFrames(const std::source_location* throwSite = nullptr);

}  // namespace tessfold

#define TESSFOLD_FRAME_CONCAT2(a, b) a##b
#define TESSFOLD_FRAME_CONCAT(a, b) TESSFOLD_FRAME_CONCAT2(a, b)
/// Opens a frame scope for the rest of the enclosing block.
#define TESSFOLD_FRAME(type, operation) \
  ::tessfold::FrameScope TESSFOLD_FRAME_CONCAT(tessfoldFrame_, __LINE__)(type, operation)
