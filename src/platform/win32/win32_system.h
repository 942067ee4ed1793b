#pragma once

#include "platform/system.h"

namespace tessfold::win32 {

class Win32System final : public System {
 public:
  void writeStandardError(std::string_view bytes) noexcept override;
  [[noreturn]] void exitProcess(int code) override;
  void installCrashHandler() noexcept override;
  std::uint64_t strongRandom() override;
};

}  // namespace tessfold::win32
