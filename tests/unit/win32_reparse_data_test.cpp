// The link target read out of reparse data. Wine makes neither symbolic links
// nor junctions, so the layout is checked on data built here as the system
// returns it.
#include "platform/win32/win32_reparse_data.h"

#include <gtest/gtest.h>

#include "platform/file_system.h"

namespace tessfold::win32 {
namespace {

void put(std::string& data, std::uint32_t value, int width) {
  for (int i = 0; i < width; ++i) data.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// Reparse data as FSCTL_GET_REPARSE_POINT gives it; the print name is put
// before the substitute name, so that the offsets matter.
std::string reparseData(std::uint32_t tag, std::u16string_view substitute, std::u16string_view print) {
  std::string buffer;
  for (char16_t c : print) put(buffer, c, 2);
  for (char16_t c : substitute) put(buffer, c, 2);
  std::string names;
  put(names, static_cast<std::uint32_t>(print.size() * 2), 2);       // substitute name offset
  put(names, static_cast<std::uint32_t>(substitute.size() * 2), 2);  // substitute name length
  put(names, 0, 2);                                                  // print name offset
  put(names, static_cast<std::uint32_t>(print.size() * 2), 2);       // print name length
  if (tag == kReparseTagSymlink) put(names, substitute.starts_with(u"\\??\\") ? 0 : 1, 4);  // flags
  std::string data;
  put(data, tag, 4);
  put(data, static_cast<std::uint32_t>(names.size() + buffer.size()), 2);
  put(data, 0, 2);
  return data + names + buffer;
}

TEST(ReparseData, TargetOfLinksAndJunctionsWithoutTheInternalPrefix) {
  struct Case {
    std::uint32_t tag;
    std::u16string_view substitute;
    std::u16string_view expected;
  };
  const Case cases[] = {
      {kReparseTagSymlink, u"\\??\\D:\\real\\bin", u"D:\\real\\bin"},
      {kReparseTagSymlink, u"..\\real", u"..\\real"},
      {kReparseTagSymlink, u"\\??\\UNC\\host\\share\\bin", u"\\\\host\\share\\bin"},
      {kReparseTagSymlink, u"\\??\\C:\\gr\u00fc\u00df\\\U0001F600", u"C:\\gr\u00fc\u00df\\\U0001F600"},
      {kReparseTagMountPoint, u"\\??\\C:\\target", u"C:\\target"},
      {kReparseTagMountPoint, u"\\??\\Volume{0a1b2c3d-0000-0000-0000-100000000000}\\",
       u"Volume{0a1b2c3d-0000-0000-0000-100000000000}\\"},
  };
  for (const Case& c : cases) {
    const std::string data = reparseData(c.tag, c.substitute, u"shown name");
    EXPECT_EQ(storedLinkTarget(data), std::u16string(c.expected))
        << std::string(c.substitute.begin(), c.substitute.end());
  }
}

TEST(ReparseData, OtherKindsAndBrokenDataGiveNothing) {
  EXPECT_EQ(storedLinkTarget(reparseData(0x80000017, u"\\??\\C:\\x", u"x")), std::nullopt);  // not a link
  const std::string link = reparseData(kReparseTagSymlink, u"\\??\\C:\\target", u"C:\\target");
  EXPECT_EQ(storedLinkTarget(link.substr(0, link.size() - 2)), std::nullopt);  // name cut off
  EXPECT_EQ(storedLinkTarget(link.substr(0, 12)), std::nullopt);
  EXPECT_EQ(storedLinkTarget(""), std::nullopt);
}

}  // namespace
}  // namespace tessfold::win32
