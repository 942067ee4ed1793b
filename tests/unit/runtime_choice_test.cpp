#include "core/runtime_choice.h"

#include <gtest/gtest.h>

#include <vector>

#include "base/text.h"
#include "core/version_order.h"
#include "failure_of.h"
#include "platform_fixtures.h"

namespace tessfold {
namespace {

using testkit::failureOf;
using testkit::FakeError;
using testkit::FakeOperation;

int sign(int value) { return value < 0 ? -1 : (value > 0 ? 1 : 0); }

TEST(VersionOrder, ComparesDigitRunsAsNumbersAndTheRestAsText) {
  const struct {
    Text a;
    Text b;
    int order;
  } cases[] = {
      {u"17.0.10", u"17.0.9", 1},
      {u"17.0.10+7", u"17.0.9+9", 1},
      {u"1.8.0_101", u"1.8.0_77", 1},
      {u"21.0.2+13", u"17.0.9+9", 1},
      {u"17.0.9+10", u"17.0.9+9", 1},
      {u"17.0.010", u"17.0.10", 0},
      {u"0", u"000", 0},
      {u"17.0.9", u"17.0.9", 0},
      {u"", u"", 0},
      {u"17.0.1", u"17.0", 1},
      {u"17.0.", u"17.0", 1},
      {u"1", u"", 1},
      {u"123456789012345678901234567890", u"123456789012345678901234567889", 1},
      {u"100000000000000000000", u"99999999999999999999", 1},
      {u"17.0.9-ea", u"17.0.9+9", 1},  // '-' above '+' in UTF-16 order
      {u"17.0.9b", u"17.0.9a", 1},
      {u"17.0.9ab", u"17.0.9a", 1},         // a text run that goes on is greater
      {u"openj9-0.43.0", u"17.0.10+7", 1},  // a letter above a digit
      {u"17.0.e", u"17.0.10", 1},           // ".e" against ".": the "." joins the letter's run
      {u"e", u"10", 1},                     // a letter run against a longer digit run: by code unit
      {u"1\u0663", u"19", -1},              // only ASCII digits are numbers
      {u"\xFF41", u"z", 1},                 // UTF-16 units, not ASCII case
  };
  for (const auto& c : cases) {
    EXPECT_EQ(sign(compareVersions(c.a, c.b)), c.order) << std::string(c.a.begin(), c.a.end());
    EXPECT_EQ(sign(compareVersions(c.b, c.a)), -c.order) << std::string(c.a.begin(), c.a.end());
  }
}

TEST(WantedValues, FollowTheLauncherProperties) {
  const std::optional<Text> absent;
  EXPECT_EQ(getVmVariant(absent), u"Openj9");
  EXPECT_EQ(getVmVariant(u"openj9"), u"Openj9");
  EXPECT_EQ(getVmVariant(u"j9"), u"Openj9");
  EXPECT_EQ(getVmVariant(u"OpenJ9"), u"Hotspot");
  EXPECT_EQ(getVmVariant(u"hotspot"), u"Hotspot");
  EXPECT_EQ(getVmVariant(u""), u"Hotspot");

  EXPECT_EQ(getVmArch(absent), u"x86_64");
  EXPECT_EQ(getVmArch(u"1.8.0_302"), u"amd64");
  EXPECT_EQ(getVmArch(u"1.8."), u"amd64");
  EXPECT_EQ(getVmArch(u"1.8"), u"x86_64");
  EXPECT_EQ(getVmArch(u"\"1.8.0_302\""), u"x86_64");
  EXPECT_EQ(getVmArch(u"17.0.2"), u"x86_64");

  EXPECT_EQ(getJavaMainVersion(u"17.0.2"), u"17.0.");
  EXPECT_EQ(getJavaMainVersion(u"1.8.0_302"), u"1.8.");
  EXPECT_EQ(getJavaMainVersion(u"17.0."), u"17.0.");
  EXPECT_EQ(getJavaMainVersion(u"..x"), u"..");
  EXPECT_EQ(getJavaMainVersion(u"21"), u"");
  EXPECT_EQ(getJavaMainVersion(u"21.0"), u"");
  EXPECT_EQ(getJavaMainVersion(u"\"17.0.2\""), u"\"17.0.");
  const MissingValueFailure failure = failureOf<MissingValueFailure>([&] { getJavaMainVersion(absent); });
  EXPECT_EQ(failure.message(), std::nullopt);
}

struct VersionCase {
  const char16_t* property;
  const char16_t* javaVersion;
  bool passes;
};

void expectVersionTest(const std::vector<VersionCase>& cases) {
  for (const VersionCase& c : cases) {
    const RuntimeRelease release{{u"JAVA_VERSION", c.javaVersion}};
    EXPECT_EQ(hasMainVersion(release, getJavaMainVersion(Text(c.property))), c.passes)
        << encodeUtf8(c.property) << " " << encodeUtf8(c.javaVersion);
  }
}

TEST(VersionTest, PassesAVersionThatBeginsWithThePrefix) {
  expectVersionTest({
      {u"17.0.2", u"17.0.9", true},
      {u"17.0.2", u"17.1", false},
      {u"17.0.2", u"117", false},
      {u"1.8.0_302", u"1.8.0_302", true},
      {u"17.x.2", u"17.x.5", true},  // no number to restore, and none needed
      {u"21.0.1", u"21.1", false},
      {u"21.0.1", u"", false},
      // A "." after the number: no first release, so tested as written.
      {u"21.0.1", u"21.", false},
      {u"21.0.1", u"21.a", false},
      {u"21.0.1", u"21.ea", false},
      {u"21", u"21", true},  // the empty prefix
      {u"21.0", u"17", true},
      {u"21.0", u"", true},
  });
  EXPECT_FALSE(hasMainVersion({{u"FULL_VERSION", u"21+35"}}, u""));
}

TEST(VersionTest, PassesAFirstReleaseWithItsZeroComponentsRestored) {
  expectVersionTest({
      {u"17.0.2", u"17", true},  // the first release of 17 writes "17"
      {u"17.0.2", u"17.0", true},
      {u"17.0.2", u"21", false},
      {u"17.x.2", u"17", false},
      {u"21.0.1", u"21", true},
      {u"21.0.1", u"21.0", true},
      {u"21.0.1", u"21-ea", true},  // behind the number, not behind the whole text
      {u"21.0.1", u"21+35", true},
      {u"21.0.1", u"21.0-ea", true},
      {u"21.0.1", u"2", false},
      {u"21.0.1", u"210", false},
      {u"1.8.0_302", u"1.8", true},
      {u"1.8.0_302", u"1", false},
      {u"17.0.", u"17", true},
  });
}

TEST(Prefer, PassesAnAbsentEntryOrAnExactlyEqualOne) {
  const RuntimeRelease release{{u"JVM_VARIANT", u"Hotspot"}, {u"OS_ARCH", u""}};
  EXPECT_TRUE(prefer(release, u"JVM_VARIANT", u"Hotspot"));
  EXPECT_FALSE(prefer(release, u"JVM_VARIANT", u"hotspot"));
  EXPECT_FALSE(prefer(release, u"JVM_VARIANT", u"Hotspot "));
  EXPECT_FALSE(prefer(release, u"OS_ARCH", u"x86_64"));
  EXPECT_TRUE(prefer(release, u"JAVA_VERSION", u"17."));
}

TEST(CompareEntry, KeysCountOnlyWhereBothRuntimesHaveThem) {
  const RuntimeRelease full{{u"FULL_VERSION", u"17.0.9+9"}, {u"JAVA_VERSION", u"17.0.9"}};
  const RuntimeRelease newerFull{{u"FULL_VERSION", u"17.0.10+7"}, {u"JAVA_VERSION", u"17.0.1"}};
  const RuntimeRelease javaOnly{{u"JAVA_VERSION", u"17.0.8"}};
  const RuntimeRelease jvmOnly{{u"JVM_VERSION", u"99"}};
  EXPECT_GT(compareEntry(full, newerFull), 0);  // FULL_VERSION decides before JAVA_VERSION
  EXPECT_LT(compareEntry(newerFull, full), 0);
  EXPECT_LT(compareEntry(full, javaOnly), 0);  // only JAVA_VERSION is common
  EXPECT_EQ(compareEntry(full, jvmOnly), 0);   // nothing in common
  EXPECT_EQ(compareEntry(full, full), 0);

  // A first release ranks below any update of its version.
  const RuntimeRelease first{{u"FULL_VERSION", u"21+35"}, {u"JAVA_VERSION", u"21"}};
  const RuntimeRelease update{{u"FULL_VERSION", u"21.0.1+12"}, {u"JAVA_VERSION", u"21.0.1"}};
  EXPECT_GT(compareEntry(first, update), 0);
  EXPECT_LT(compareEntry(update, first), 0);
  const RuntimeRelease firstVersion{{u"JAVA_VERSION", u"21"}};
  EXPECT_GT(compareEntry(firstVersion, RuntimeRelease{{u"JAVA_VERSION", u"21.0.1"}}), 0);
}

// The runtime choice over the fake platform: runtimes under C:\rt, found in
// the order in which they are created.
class RuntimeChoiceTest : public testkit::FakePlatformTest {
 protected:
  static constexpr char16_t kLauncherConfig[] =
      u"C:\\inst\\QUORVANE\\Tessfold\\launcher\\config\\launch4j.ini";

  RuntimeChoiceTest() {
    files.addFile(u"C:\\app\\bin\\QuorvaneTessfold.ini",
                  "com.quorvane.tessfold.root=C:\\inst\r\ncom.quorvane.tessfold.java.dir=C:\\rt\r\n");
    files.addFolder(u"C:\\rt");
  }

  // launch4j.ini with the two properties; nullptr leaves one out.
  void configure(const char* vmId, const char* version) {
    std::string text = "-Xmx512m\r\n";
    if (vmId != nullptr) text += std::string("-Dcom.quorvane.tessfold.java.vm.id=") + vmId + "\r\n";
    if (version != nullptr) text += std::string("-Dcom.quorvane.tessfold.java.version=") + version + "\r\n";
    files.addFile(kLauncherConfig, text);
  }

  using Entries = std::vector<std::pair<const char*, const char*>>;

  // A runtime home C:\rt\<name> with a release file of KEY="value" lines.
  void runtime(const Text& name, const Entries& entries) {
    std::string content;
    for (const auto& [key, value] : entries) content += std::string(key) + "=\"" + value + "\"\r\n";
    files.addFile(u"C:\\rt\\" + name + u"\\release", content);
  }

  void runtimesABCD() {
    runtime(u"A", {{"JVM_VARIANT", "Hotspot"},
                   {"OS_ARCH", "x86_64"},
                   {"JAVA_VERSION", "17.0.9"},
                   {"FULL_VERSION", "17.0.9+9"},
                   {"JVM_VERSION", "17.0.9+9"}});
    runtime(u"B", {{"JVM_VARIANT", "Hotspot"},
                   {"OS_ARCH", "x86_64"},
                   {"JAVA_VERSION", "17.0.10"},
                   {"FULL_VERSION", "17.0.10+7"},
                   {"JVM_VERSION", "17.0.10+7"}});
    runtime(u"C", {{"JVM_VARIANT", "Openj9"},
                   {"OS_ARCH", "x86_64"},
                   {"JAVA_VERSION", "17.0.10"},
                   {"FULL_VERSION", "17.0.10+7"},
                   {"JVM_VERSION", "openj9-0.43.0"}});
    runtime(u"D", {{"JVM_VARIANT", "Hotspot"},
                   {"OS_ARCH", "x86_64"},
                   {"JAVA_VERSION", "21.0.2"},
                   {"FULL_VERSION", "21.0.2+13"},
                   {"JVM_VERSION", "21.0.2+13"}});
  }

  // The chosen home's text, or "none".
  Text chosenHome() {
    Exec exec(run, {});
    const std::optional<Path> home = exec.getJavaHome();
    return home ? home->text() : u"none";
  }
};

TEST_F(RuntimeChoiceTest, ChoosesTheLatestFittingRuntime) {
  runtimesABCD();
  const struct {
    const char* vmId;
    const char* version;
    Text home;
  } cases[] = {
      // 17.0.10 ranks above 17.0.9: B, not A.
      {"hotspot", "17.0.2", u"C:\\rt\\B"},
      {"openj9", "17.0.2", u"C:\\rt\\C"},
      {nullptr, "17.0.2", u"C:\\rt\\C"},
      {"OpenJ9", "17.0.2", u"C:\\rt\\B"},  // the suffix test respects case
      {"hotspot", "21", u"C:\\rt\\D"},
      {"hotspot", "21.0", u"C:\\rt\\D"},
      {"hotspot", "1.8", u"C:\\rt\\D"},  // empty prefix, and x86_64 wanted
      {"hotspot", "17.0.", u"C:\\rt\\B"},
      {"hotspot", "11.0.2", u"none"},  // no runtime and no fallback folder
  };
  for (const auto& c : cases) {
    configure(c.vmId, c.version);
    EXPECT_EQ(chosenHome(), c.home) << (c.vmId ? c.vmId : "(no VM id)") << " " << c.version;
  }
}

TEST_F(RuntimeChoiceTest, AbsentEntriesPassTheTestsAndDecideNothingInTheRanking) {
  runtime(u"E", {{"JVM_VARIANT", "Hotspot"},
                 {"OS_ARCH", "amd64"},
                 {"JAVA_VERSION", "1.8.0_292"},
                 {"FULL_VERSION", "1.8.0_292-b10"}});
  runtime(u"F", {{"JAVA_VERSION", "1.8.0_302"}});
  runtime(u"G", {{"JVM_VARIANT", "Hotspot"}, {"OS_ARCH", "x86_64"}, {"JAVA_VERSION", "1.8.0_312"}});
  configure("hotspot", "1.8.0_302");
  EXPECT_EQ(chosenHome(), u"C:\\rt\\F");
}

TEST_F(RuntimeChoiceTest, WhetherOneRuntimeQualifies) {
  const struct {
    const char* what;
    Entries entries;
    const char* version;
    bool qualifies;
  } cases[] = {
      {"variant in other case", {{"JVM_VARIANT", "hotspot"}, {"JAVA_VERSION", "17.0.9"}}, "17.0.2", false},
      {"architecture in other case",
       {{"OS_ARCH", "AMD64"}, {"JAVA_VERSION", "1.8.0_292"}},
       "1.8.0_302",
       false},
      {"amd64 for 1.8.", {{"OS_ARCH", "amd64"}, {"JAVA_VERSION", "1.8.0_292"}}, "1.8.0_302", true},
      {"x86_64 for 1.8.", {{"OS_ARCH", "x86_64"}, {"JAVA_VERSION", "1.8.0_292"}}, "1.8.0_302", false},
      {"x86_64 for 1.8", {{"OS_ARCH", "x86_64"}, {"JAVA_VERSION", "1.8.0_292"}}, "1.8", true},
      {"only a version", {{"JAVA_VERSION", "17.0.9"}}, "17.0.2", true},
      {"empty architecture", {{"OS_ARCH", ""}, {"JAVA_VERSION", "17.0.9"}}, "17.0.2", false},
      {"no version, empty prefix", {{"JVM_VARIANT", "Hotspot"}}, "21", false},
      {"other minor version", {{"JAVA_VERSION", "17.1.0"}}, "17.0.2", false},
      {"prefix only at the start", {{"JAVA_VERSION", "117.0.2"}}, "17.0.2", false},
      {"one dot: empty prefix", {{"JAVA_VERSION", "17.0.9"}}, "17.0", true},
  };
  for (const auto& c : cases) {
    files.remove(u"C:\\rt\\r");
    runtime(u"r", c.entries);
    configure("hotspot", c.version);
    EXPECT_EQ(chosenHome(), c.qualifies ? u"C:\\rt\\r" : u"none") << c.what;
  }
}

TEST_F(RuntimeChoiceTest, FirstReleaseOfTheWantedVersionIsFoundAndRanksBelowItsUpdates) {
  configure("hotspot", "21.0.1");
  runtime(u"jdk-17", {{"JAVA_VERSION", "17"}, {"FULL_VERSION", "17+35"}});
  runtime(u"jdk-21", {{"JAVA_VERSION", "21"}, {"FULL_VERSION", "21+35"}});
  EXPECT_EQ(chosenHome(), u"C:\\rt\\jdk-21");
  runtime(u"jdk-21.0.1", {{"JAVA_VERSION", "21.0.1"}, {"FULL_VERSION", "21.0.1+12"}});
  EXPECT_EQ(chosenHome(), u"C:\\rt\\jdk-21.0.1");
}

TEST_F(RuntimeChoiceTest, FirstFoundWinsAmongEqualRuntimes) {
  configure("hotspot", "17.0.2");
  runtime(u"copy1", {{"JAVA_VERSION", "17.0.9"}, {"FULL_VERSION", "17.0.9+9"}});
  runtime(u"copy2", {{"JAVA_VERSION", "17.0.9"}, {"FULL_VERSION", "17.0.9+9"}});
  EXPECT_EQ(chosenHome(), u"C:\\rt\\copy1");
  // Without FULL_VERSION and with equal JAVA_VERSION, JVM_VERSION decides ...
  runtime(u"jvm1", {{"JAVA_VERSION", "17.0.11"}, {"JVM_VERSION", "17.0.11+9"}});
  runtime(u"jvm2", {{"JAVA_VERSION", "17.0.11"}, {"JVM_VERSION", "17.0.11+10"}});
  EXPECT_EQ(chosenHome(), u"C:\\rt\\jvm2");
  // ... and where one lacks it too, the first found stays.
  runtime(u"bare1", {{"JAVA_VERSION", "17.0.12"}});
  runtime(u"bare2", {{"JAVA_VERSION", "17.0.12"}, {"JVM_VERSION", "17.0.12+99"}});
  EXPECT_EQ(chosenHome(), u"C:\\rt\\bare1");
}

TEST_F(RuntimeChoiceTest, QuotedVersionPropertyMatchesNoRuntime) {
  runtimesABCD();
  configure("hotspot", "\"17.0.2\"");
  // No runtime passes, and the quotes make the fallback folder no path.
  Exec exec(run, {});
  EXPECT_THROW(exec.getJavaHome(), PathSyntaxFailure);
}

TEST_F(RuntimeChoiceTest, AbsentVersionPropertyFailsInTheVersionTestOrInTheFallback) {
  runtimesABCD();
  configure("hotspot", nullptr);
  const MissingValueFailure inTest = failureOf<MissingValueFailure>([&] { chosenHome(); });
  ASSERT_FALSE(inTest.frames().empty());
  EXPECT_EQ(inTest.frames().front().operation, "getJavaMainVersion");

  files.remove(u"C:\\rt");
  files.addFolder(u"C:\\rt");
  runtime(u"C", {{"JVM_VARIANT", "Openj9"}, {"JAVA_VERSION", "17.0.10"}});
  const MissingValueFailure inFallback = failureOf<MissingValueFailure>([&] { chosenHome(); });
  ASSERT_FALSE(inFallback.frames().empty());
  EXPECT_EQ(inFallback.frames().front().operation, "getJavaHome");

  configure(nullptr, "17.0.2");
  files.remove(u"C:\\rt\\C");
  EXPECT_THROW(chosenHome(), MissingValueFailure);  // no VM id for the fallback folder
}

TEST_F(RuntimeChoiceTest, AnyBrokenReleaseFileEndsTheSearch) {
  configure("hotspot", "17.0.2");
  runtime(u"A", {{"JAVA_VERSION", "17.0.9"}});
  files.addFile(u"C:\\rt\\Z\\release", "not an entry\n");
  EXPECT_THROW(chosenHome(), IndexFailure);
  files.addFile(u"C:\\rt\\Z\\release", "JAVA_VERSION=\"17.0.9\"\n");
  files.inject(u"C:\\rt\\Z\\release", FakeOperation::Read, FakeError::AccessDenied);
  EXPECT_EQ(failureOf<StateFailure>([&] { chosenHome(); }).message(),
            u"Could not read release file 'C:\\rt\\Z\\release'!");
}

TEST_F(RuntimeChoiceTest, UnlistableRuntimesFolderFailsWithoutFallback) {
  configure("hotspot", "17.0.2");
  files.addFolder(u"C:\\rt\\hotspot\\x64\\17.0.2\\jdk");
  files.inject(u"C:\\rt", FakeOperation::OpenListing, FakeError::AccessDenied);
  EXPECT_EQ(failureOf<StateFailure>([&] { chosenHome(); }).message(),
            u"Could not detect jre release files in directory 'C:\\rt'!");
}

TEST_F(RuntimeChoiceTest, FallsBackToTheFixedLayout) {
  configure("hotspot", "17.0.2");
  runtime(u"old", {{"JAVA_VERSION", "11.0.2"}});
  files.addFolder(u"C:\\rt\\hotspot\\x64\\17.0.2\\jdk-17.0.2+8\\bin");
  Exec exec(run, {});
  const Text home = u"C:\\rt\\hotspot\\x64\\17.0.2\\jdk-17.0.2+8";
  EXPECT_EQ(exec.getJavaHome(), Path::parse(home));
  EXPECT_EQ(exec.getJreBin(), Path::parse(home + u"\\bin"));
  EXPECT_EQ(exec.getJreCommand(), Path::parse(home + u"\\bin\\javaw.exe"));
}

TEST_F(RuntimeChoiceTest, NoHomeAtAllFailsTheUsesOfTheHome) {
  configure("hotspot", "17.0.2");
  Exec exec(run, {});
  EXPECT_EQ(exec.getJavaHome(), std::nullopt);
  EXPECT_THROW(exec.getJreBin(), MissingValueFailure);
  EXPECT_THROW(exec.getJreCommand(), MissingValueFailure);
}

TEST_F(RuntimeChoiceTest, EverySearchLooksAgainButTheLauncherConfigIsReadOnce) {
  configure("hotspot", "17.0.2");
  runtime(u"A", {{"JAVA_VERSION", "17.0.9"}});
  Exec exec(run, {});
  EXPECT_EQ(exec.getJreCommand(), Path::parse(u"C:\\rt\\A\\bin\\javaw.exe"));
  runtime(u"B", {{"JAVA_VERSION", "17.0.10"}});
  EXPECT_EQ(exec.getJavaHome(), Path::parse(u"C:\\rt\\B"));
  EXPECT_EQ(exec.getJreBin(), Path::parse(u"C:\\rt\\B\\bin"));
  EXPECT_EQ(files.readCount(u"C:\\rt\\A\\release"), 3);
  EXPECT_EQ(files.readCount(kLauncherConfig), 1);
}

}  // namespace
}  // namespace tessfold
