#include "platform/win32/win32_reparse_data.h"

#include <cstdint>
#include <cstring>

#include "platform/file_system.h"

namespace tessfold::win32 {
namespace {

// The reparse data begins with the tag (4 bytes), the data's length and a
// reserved field (2 bytes each). Links and junctions then give the offset and
// length in bytes of the substitute name and of the print name (2 bytes
// each), relative to their path buffer; a symbolic link has 4 bytes of flags
// before that buffer, a junction none.
constexpr std::size_t kNamesAt = 8;
constexpr std::size_t kJunctionPathsAt = 16;
constexpr std::size_t kSymlinkPathsAt = 20;

std::uint32_t readUnsigned(std::string_view data, std::size_t at, std::size_t width) {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < width; ++i) {
    value |= static_cast<std::uint32_t>(static_cast<unsigned char>(data[at + i])) << (8 * i);
  }
  return value;
}

}  // namespace

std::optional<std::u16string> storedLinkTarget(std::string_view data) {
  if (data.size() < kNamesAt) return std::nullopt;
  const std::uint32_t tag = readUnsigned(data, 0, 4);
  std::size_t paths = 0;
  if (tag == kReparseTagSymlink) {
    paths = kSymlinkPathsAt;
  } else if (tag == kReparseTagMountPoint) {
    paths = kJunctionPathsAt;
  } else {
    return std::nullopt;
  }
  if (data.size() < paths) return std::nullopt;
  const std::size_t offset = readUnsigned(data, kNamesAt, 2);
  const std::size_t length = readUnsigned(data, kNamesAt + 2, 2);
  if (offset % 2 != 0 || length % 2 != 0 || paths + offset + length > data.size()) return std::nullopt;

  std::u16string name(length / 2, u'\0');
  for (std::size_t i = 0; i < name.size(); ++i) {
    name[i] = static_cast<char16_t>(readUnsigned(data, paths + offset + 2 * i, 2));
  }
  constexpr std::u16string_view kInternal = u"\\??\\";
  constexpr std::u16string_view kInternalUnc = u"\\??\\UNC\\";
  if (name.starts_with(kInternalUnc)) return u"\\\\" + name.substr(kInternalUnc.size());
  if (name.starts_with(kInternal)) return name.substr(kInternal.size());
  return name;
}

}  // namespace tessfold::win32
