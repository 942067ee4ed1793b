// The environment of the build's own host platform: POSIX natively, Win32
// under Wine.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "base/text.h"
#include "platform/platform.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <stdlib.h>
#endif

namespace tessfold {
namespace {

// Sets a variable of the test process for the lifetime of the object.
class ProcessVariable {
 public:
  ProcessVariable(const Text& name, const Text& value) : name_(name) {
#ifdef _WIN32
    SetEnvironmentVariableW(wide(name).c_str(), wide(value).c_str());
#else
    ::setenv(encodeUtf8(name).c_str(), encodeUtf8(value).c_str(), 1);
#endif
  }
  ~ProcessVariable() {
#ifdef _WIN32
    SetEnvironmentVariableW(wide(name_).c_str(), nullptr);
#else
    ::unsetenv(encodeUtf8(name_).c_str());
#endif
  }
  ProcessVariable(const ProcessVariable&) = delete;
  ProcessVariable& operator=(const ProcessVariable&) = delete;

 private:
#ifdef _WIN32
  static std::wstring wide(const Text& text) { return std::wstring(text.begin(), text.end()); }
#endif
  Text name_;
};

TEST(HostEnvironment, GetFindsAVariableWhateverTheCaseOfItsName) {
  const ProcessVariable variable(u"Tessfold_Mixed_Case", u"value");
  Environment& environment = hostPlatform().environment;
  for (const char16_t* name : {u"Tessfold_Mixed_Case", u"TESSFOLD_MIXED_CASE", u"tessfold_mixed_case"}) {
    EXPECT_EQ(environment.get(name), std::optional<Text>(u"value")) << encodeUtf8(name);
  }
  EXPECT_EQ(environment.get(u"TESSFOLD_MIXED_CAS"), std::nullopt);
}

}  // namespace
}  // namespace tessfold
