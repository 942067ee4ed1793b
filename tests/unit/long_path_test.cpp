// The long form in which a Win32 file call gets an absolute path of 248 units
// or more. A pure rule: the system's full path is given by the table here,
// and under Wine the backend's own use of GetFullPathNameW is tested beside
// the Win32 file system.
#include "platform/long_path.h"

#include <gtest/gtest.h>

#include <optional>

#include "base/text.h"

namespace tessfold {
namespace {

// `start` followed by "x" up to `units` UTF-16 units in all.
Text ofLength(const Text& start, std::size_t units) { return start + Text(units - start.size(), u'x'); }

TEST(LongPathForm, FollowsTheTable) {
  const Text drive248 = ofLength(u"C:\\dir\\", 248);
  const Text unc300 = ofLength(u"\\\\host\\share\\dir\\", 300);
  const Text uncSlashes = ofLength(u"//host/share/", 250);
  const Text name(284, u'x');
  const struct {
    const char* what;
    Text path;
    std::optional<Text> full;  // what the system makes of it; nothing: it must not be asked
    Text expected;
  } cases[] = {
      {"drive, 247 units", ofLength(u"C:\\dir\\", 247), std::nullopt, ofLength(u"C:\\dir\\", 247)},
      {"drive, 248 units", drive248, drive248, u"\\\\?\\" + drive248},
      {"drive, lower-case letter and slashes", ofLength(u"d:/dir/", 260), ofLength(u"d:\\dir\\", 260),
       u"\\\\?\\" + ofLength(u"d:\\dir\\", 260)},
      {"dots inside: the full path resolves them", u"C:\\dir\\.\\sub\\..\\" + name, u"C:\\dir\\" + name,
       u"\\\\?\\C:\\dir\\" + name},
      {"UNC, 247 units", ofLength(u"\\\\host\\share\\", 247), std::nullopt,
       ofLength(u"\\\\host\\share\\", 247)},
      {"UNC, 300 units", unc300, unc300, u"\\\\?\\UNC\\" + unc300.substr(2)},
      {"UNC with slashes", uncSlashes, ofLength(u"\\\\host\\share\\", 250),
       u"\\\\?\\UNC\\host\\share\\" + uncSlashes.substr(13)},
      {"already long", u"\\\\?\\" + drive248, std::nullopt, u"\\\\?\\" + drive248},
      {"already long UNC", u"\\\\?\\UNC\\" + unc300.substr(2), std::nullopt,
       u"\\\\?\\UNC\\" + unc300.substr(2)},
      {"device path", ofLength(u"\\\\.\\C:\\", 300), std::nullopt, ofLength(u"\\\\.\\C:\\", 300)},
      {"relative", ofLength(u"dir\\", 300), std::nullopt, ofLength(u"dir\\", 300)},
      {"rooted", ofLength(u"\\dir\\", 300), std::nullopt, ofLength(u"\\dir\\", 300)},
      {"drive-relative", ofLength(u"C:dir\\", 300), std::nullopt, ofLength(u"C:dir\\", 300)},
      {"past 32,767 units: converted all the same, the system refuses it", ofLength(u"C:\\", 40000),
       ofLength(u"C:\\", 40000), u"\\\\?\\" + ofLength(u"C:\\", 40000)},
  };
  for (const auto& c : cases) {
    std::optional<Text> asked;
    const Text got = longPathForm(c.path, [&](const Text& path) {
      asked = path;
      return c.full.value_or(Text());
    });
    EXPECT_EQ(got, c.expected) << c.what;
    EXPECT_EQ(asked.has_value(), c.full.has_value()) << c.what;
    if (asked) {
      EXPECT_EQ(*asked, c.path) << c.what;
    }
  }
}

}  // namespace
}  // namespace tessfold
