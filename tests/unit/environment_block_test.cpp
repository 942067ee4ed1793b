#include "platform/environment_block.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "base/text.h"

namespace tessfold {
namespace {

using Map = std::map<std::u16string, std::u16string>;

std::vector<std::string> names(const Map& environment, const std::optional<std::u16string>& systemRoot) {
  std::vector<std::string> result;
  for (const auto& entry : environmentBlockEntries(environment, systemRoot)) {
    result.push_back(encodeUtf8(entry.first));
  }
  return result;
}

Map withNames(std::initializer_list<const char16_t*> list) {
  Map environment;
  for (const char16_t* name : list) environment[name] = u"v";
  return environment;
}

TEST(CompareEnvironmentNames, UpperCaseFormsDecideAtTheFirstDifference) {
  struct Case {
    std::u16string a, b;
    int order;
  };
  const Case cases[] = {
      {u"A", u"B", -1},
      {u"a", u"B", -1},  // not by units: "a" is above "B"
      {u"Z", u"_", -1},  // "_" sorts after "Z" by upper case
      {u"z", u"_", -1},
      {u"Path", u"PATH", 0},  // equal ignoring case
      {u"aB", u"Ab", 0},
      {u"PATH", u"PATHEXT", -1},  // a prefix first
      {u"path", u"PATHEXT", -1},
      {u"", u"A", -1},
      {u"=C:", u"A", -1},
      {u"\u00E9", u"\u00C9", 0},  // Latin-1 letters by their upper case too
      {u"\u00E9", u"F", 1},
      {u"\u0105a", u"\u0104b", -1},           // a with ogonek equals its capital, so "a" and "b" decide
      {u"\u0561\uFF41", u"\u0531\uFF21", 0},  // Armenian and full-width letters too
  };
  for (const Case& c : cases) {
    EXPECT_EQ(compareEnvironmentNames(c.a, c.b), c.order) << encodeUtf8(c.a) << " vs " << encodeUtf8(c.b);
    EXPECT_EQ(compareEnvironmentNames(c.b, c.a), -c.order) << encodeUtf8(c.b) << " vs " << encodeUtf8(c.a);
  }
}

TEST(EnvironmentBlockEntries, SortsByTheBlockOrder) {
  const Map environment =
      withNames({u"_UNDER", u"zeta", u"ALPHA", u"beta", u"PATHEXT", u"Path", u"=C:", u"a1"});
  EXPECT_EQ(names(environment, std::nullopt),
            (std::vector<std::string>{"=C:", "a1", "ALPHA", "beta", "Path", "PATHEXT", "zeta", "_UNDER"}));
}

TEST(EnvironmentBlockEntries, NamesEqualIgnoringCaseStayTogetherInMapOrder) {
  const Map environment = withNames({u"path", u"Path", u"PATH", u"PATHa", u"Pat"});
  EXPECT_EQ(names(environment, std::nullopt),
            (std::vector<std::string>{"Pat", "PATH", "Path", "path", "PATHa"}));
}

TEST(EnvironmentBlockEntries, InsertsTheLaunchersSystemRootAtItsPlace) {
  const Map environment = withNames({u"Path", u"TEMP", u"SystemDrive", u"Systemz", u"windir"});
  const auto entries = environmentBlockEntries(environment, u"C:\\Windows");
  EXPECT_EQ(names(environment, u"C:\\Windows"),
            (std::vector<std::string>{"Path", "SystemDrive", "SystemRoot", "Systemz", "TEMP", "windir"}));
  EXPECT_EQ(encodeUtf8(entries[2].second), "C:\\Windows");
}

TEST(EnvironmentBlockEntries, KeepsAnySpellingOfSystemRootThatIsThere) {
  for (const char16_t* spelling : {u"SystemRoot", u"SYSTEMROOT", u"systemroot"}) {
    const Map environment{{spelling, u"D:\\Win"}, {u"A", u"1"}};
    const auto entries = environmentBlockEntries(environment, u"C:\\Windows");
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[1].first, spelling);
    EXPECT_EQ(encodeUtf8(entries[1].second), "D:\\Win");
  }
}

TEST(EnvironmentBlockEntries, AddsNoSystemRootWhenTheLauncherHasNone) {
  EXPECT_EQ(names(withNames({u"A", u"Z"}), std::nullopt), (std::vector<std::string>{"A", "Z"}));
}

TEST(EnvironmentBlock, WritesNameEqualsValueAndUnitZeroPerEntryThenOneMore) {
  const Map environment{{u"b", u"x=y"}, {u"A", u""}, {u"\u00DC", u"\u20AC \u00FC"}};
  EXPECT_EQ(environmentBlock(environment, std::nullopt),
            std::u16string(u"A=\0b=x=y\0\u00DC=\u20AC \u00FC\0\0", 16));
}

TEST(EnvironmentBlock, EmptyMapGivesTwoUnitZeros) {
  EXPECT_EQ(environmentBlock({}, std::nullopt), std::u16string(2, u'\0'));
  EXPECT_EQ(environmentBlock({}, u"C:\\W"), std::u16string(u"SystemRoot=C:\\W\0\0", 17));
}

}  // namespace
}  // namespace tessfold
