// Entry point: wmain on Windows, main elsewhere. It builds nothing but the
// host platform and hands it to the launch; everything else is the core's.
#include <string>
#include <vector>

#include "base/kept_bytes.h"
#include "core/launch.h"
#include "platform/platform.h"

#ifdef _WIN32

int wmain(int argc, wchar_t** argv) {
  tessfold::launch(tessfold::hostPlatform(), [argc, argv] {
    std::vector<std::u16string> args;
    for (int i = 1; i < argc; ++i) args.emplace_back(reinterpret_cast<const char16_t*>(argv[i]));
    return args;
  });
}

#else

int main(int argc, char** argv) {
  tessfold::launch(tessfold::hostPlatform(), [argc, argv] {
    std::vector<std::u16string> args;
    // Bytes that are not UTF-8 are kept, so that the child gets them unchanged.
    for (int i = 1; i < argc; ++i) args.push_back(tessfold::decodeKeepingBytes(argv[i]));
    return args;
  });
}

#endif
