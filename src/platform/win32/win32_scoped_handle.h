// The one owner of every handle the Win32 backend opens: a handle is closed
// when its owner goes out of scope, on every way out, by the function its
// kind needs.
#pragma once

#include "platform/win32/windows_api.h"

namespace tessfold::win32 {

/// Owns one handle of the kind `Traits` describes: `Traits::Handle` its type,
/// `Traits::invalid()` the value that owns nothing, `Traits::isValid(h)` and
/// `Traits::close(h)`. Moves, never copies.
template <class Traits>
class BasicScopedHandle {
 public:
  using Handle = typename Traits::Handle;

  explicit BasicScopedHandle(Handle handle = Traits::invalid()) noexcept : handle_(handle) {}
  ~BasicScopedHandle() { reset(); }
  BasicScopedHandle(const BasicScopedHandle&) = delete;
  BasicScopedHandle& operator=(const BasicScopedHandle&) = delete;
  BasicScopedHandle(BasicScopedHandle&& other) noexcept : handle_(other.release()) {}
  BasicScopedHandle& operator=(BasicScopedHandle&& other) noexcept {
    if (this != &other) reset(other.release());
    return *this;
  }

  Handle get() const noexcept { return handle_; }
  bool valid() const noexcept { return Traits::isValid(handle_); }
  /// Gives the handle up without closing it.
  Handle release() noexcept {
    const Handle handle = handle_;
    handle_ = Traits::invalid();
    return handle;
  }
  /// Closes the handle held, if any, and holds `handle` instead.
  void reset(Handle handle = Traits::invalid()) noexcept {
    if (Traits::isValid(handle_)) Traits::close(handle_);
    handle_ = handle;
  }

 private:
  Handle handle_;
};

/// A kernel object's handle (file, pipe, process, thread), closed with
/// CloseHandle. Functions that fail give either null or INVALID_HANDLE_VALUE,
/// so both own nothing.
struct KernelHandleTraits {
  using Handle = HANDLE;
  static Handle invalid() noexcept { return INVALID_HANDLE_VALUE; }
  static bool isValid(Handle handle) noexcept { return isHandle(handle); }
  static void close(Handle handle) noexcept { CloseHandle(handle); }
};

/// A search handle of FindFirstFileExW, closed with FindClose, not CloseHandle.
struct FindHandleTraits : KernelHandleTraits {
  static void close(Handle handle) noexcept { FindClose(handle); }
};

/// An attribute list that InitializeProcThreadAttributeList has set up in
/// storage of its caller's; deleting it leaves that storage to its owner.
struct AttributeListTraits {
  using Handle = LPPROC_THREAD_ATTRIBUTE_LIST;
  static Handle invalid() noexcept { return nullptr; }
  static bool isValid(Handle list) noexcept { return list != nullptr; }
  static void close(Handle list) noexcept { DeleteProcThreadAttributeList(list); }
};

using ScopedHandle = BasicScopedHandle<KernelHandleTraits>;
using ScopedFindHandle = BasicScopedHandle<FindHandleTraits>;
using ScopedAttributeList = BasicScopedHandle<AttributeListTraits>;

}  // namespace tessfold::win32
