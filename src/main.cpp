// Entry point: wmain on Windows, main elsewhere. Everything else is the core's.
#include <string>
#include <vector>

#include "exec/launch.h"
#include "text/text.h"

#ifdef _WIN32

int wmain(int argc, wchar_t** argv) {
  tessfold::launch([argc, argv] {
    std::vector<std::u16string> args;
    for (int i = 1; i < argc; ++i) args.emplace_back(reinterpret_cast<const char16_t*>(argv[i]));
    return args;
  });
}

#else

int main(int argc, char** argv) {
  tessfold::launch([argc, argv] {
    std::vector<std::u16string> args;
    for (int i = 1; i < argc; ++i) args.push_back(tessfold::decodeUtf8(argv[i]));
    return args;
  });
}

#endif
