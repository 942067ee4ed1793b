#include "temp_folder.h"

#include <fstream>
#include <random>
#include <sstream>
#include <thread>

namespace tessfold::testing {

namespace fs = std::filesystem;

TempFolder::TempFolder() {
  std::random_device seed;
  std::mt19937_64 random(seed());
  for (;;) {
    fs::path candidate = fs::temp_directory_path() / ("tessfold-test-" + std::to_string(random()));
    std::error_code error;
    if (fs::create_directory(candidate, error)) {
      native_ = fs::canonical(candidate);
      return;
    }
  }
}

void removeTree(const fs::path& path) {
  std::error_code error;
  fs::remove_all(path, error);
#ifdef _WIN32
  for (int attempt = 0; error && attempt < 50; ++attempt) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    error.clear();
    fs::remove_all(path, error);
  }
#endif
}

TempFolder::~TempFolder() { removeTree(native_); }

fs::path TempFolder::write(std::string_view relative, std::string_view content) const {
  const fs::path path = native_ / fs::u8path(relative);
  fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(content.data(), static_cast<std::streamsize>(content.size()));
  return path;
}

fs::path TempFolder::mkdir(std::string_view relative) const {
  const fs::path path = native_ / fs::u8path(relative);
  fs::create_directories(path);
  return path;
}

std::string TempFolder::read(std::string_view relative) const {
  std::ifstream in(native_ / fs::u8path(relative), std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

std::u16string TempFolder::textOf(const fs::path& path) {
#ifdef _WIN32
  // Paths joined with "/" keep it in their native form: the core sees "\".
  const std::wstring wide = path.wstring();
  std::u16string text(wide.begin(), wide.end());
  for (char16_t& c : text) {
    if (c == u'/') c = u'\\';
  }
  return text;
#else
  const std::u16string generic = path.generic_u16string();
  std::u16string text = u"Z:";
  for (char16_t c : generic) text.push_back(c == u'/' ? u'\\' : c);
  return text;
#endif
}

}  // namespace tessfold::testing
