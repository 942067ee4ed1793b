#pragma once

#include "platform/system.h"

namespace tessfold::posix {

class PosixSystem final : public System {
 public:
  void writeStandardError(std::string_view bytes) noexcept override;
  [[noreturn]] void exitProcess(int code) override;
  void installCrashHandler() noexcept override;
  std::uint64_t strongRandom() override;
};

}  // namespace tessfold::posix
