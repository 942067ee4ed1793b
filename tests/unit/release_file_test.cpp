#include <gtest/gtest.h>

#include "core/exec.h"
#include "failure_of.h"
#include "platform_fixtures.h"

namespace tessfold {
namespace {

using testkit::failureOf;
using testkit::FakeError;
using testkit::FakeOperation;

constexpr char kSettings[] =
    "com.quorvane.tessfold.root=C:\\inst\r\ncom.quorvane.tessfold.java.dir=C:\\rt\r\n";
constexpr char16_t kFile[] = u"D:\\runtimes\\jdk-17.0.9\\release";
constexpr char16_t kHome[] = u"D:\\runtimes\\jdk-17.0.9";

class ReleaseFileTest : public testkit::FakePlatformTest {
 protected:
  ReleaseFileTest() { files.addFile(u"C:\\app\\bin\\QuorvaneTessfold.ini", kSettings); }

  RuntimeRelease read(std::string content) {
    files.addFile(kFile, std::move(content));
    Exec exec(run, {});
    return exec.toReleaseMap(Path::parse(kFile));
  }
};

TEST_F(ReleaseFileTest, ReadsEntriesWithoutQuotesAndAddsTheHome) {
  const RuntimeRelease expected{
      {u"JAVA_VERSION", u"17.0.9"},  {u"FULL_VERSION", u"17.0.9+9"}, {u"JVM_VARIANT", u"Hotspot"},
      {u"JVM_VERSION", u"17.0.9+9"}, {u"OS_ARCH", u"x86_64"},        {u"OS_NAME", u"Windows"},
      {u"JAVA_HOME", kHome},
  };
  const std::string lines[] = {"JAVA_VERSION=\"17.0.9\"", "FULL_VERSION=\"17.0.9+9\"",
                               "JVM_VARIANT=\"Hotspot\"", "JVM_VERSION=\"17.0.9+9\"",
                               "OS_ARCH=\"x86_64\"",      "OS_NAME=\"Windows\""};
  for (const char* lineEnd : {"\r\n", "\n"}) {
    std::string content;
    for (const std::string& line : lines) content += line + lineEnd;
    EXPECT_EQ(read(content + lineEnd + lineEnd), expected)
        << "line end " << (lineEnd[0] == '\r' ? "CR LF" : "LF");
  }
  // The file's own JAVA_HOME gives way to the folder that holds the file.
  EXPECT_EQ(read("JAVA_HOME=\"C:\\other\"\nJAVA_VERSION=\"17\"\n"),
            (RuntimeRelease{{u"JAVA_HOME", kHome}, {u"JAVA_VERSION", u"17"}}));
}

TEST_F(ReleaseFileTest, EveryLineIsAnEntryNoneIsAComment) {
  EXPECT_EQ(read("#a=1\nOS_ARCH=\n\n\r\n"),
            (RuntimeRelease{{u"#a", u"1"}, {u"OS_ARCH", u""}, {u"JAVA_HOME", kHome}}));
  EXPECT_EQ(read("\r\n\n"), (RuntimeRelease{{u"JAVA_HOME", kHome}}));
  EXPECT_EQ(failureOf<IndexFailure>([&] { read("# comment\nA=1\n"); }).message(),
            u"Range [0, -1) out of bounds for length 9");
  EXPECT_EQ(failureOf<IndexFailure>([&] { read(""); }).message(),
            u"Range [0, -1) out of bounds for length 0");
  EXPECT_EQ(failureOf<IndexFailure>([&] { read("A=1\n\nB=2\n"); }).message(),
            u"Range [0, -1) out of bounds for length 0");
}

TEST_F(ReleaseFileTest, RepeatedKeyFailsBeforeTheHomeIsAdded) {
  EXPECT_EQ(failureOf<StateFailure>([&] { read("JAVA_HOME=a\nJAVA_HOME=\"b\"\n"); }).message(),
            u"Duplicate key JAVA_HOME (attempted merging values a and b)");
  EXPECT_EQ(failureOf<StateFailure>([&] { read("OS_ARCH=x\nOS_ARCH=x\n"); }).message(),
            u"Duplicate key OS_ARCH (attempted merging values x and x)");
}

TEST_F(ReleaseFileTest, ReadFailuresNameTheFileAndKeepTheCause) {
  const Text message = u"Could not read release file '" + Text(kFile) + u"'!";

  const StateFailure missing = failureOf<StateFailure>([&] {
    Exec exec(run, {});
    exec.toReleaseMap(Path::parse(kFile));
  });
  EXPECT_EQ(missing.message(), message);
  EXPECT_NE(dynamic_cast<const NoSuchFileFailure*>(missing.cause()), nullptr);

  const StateFailure malformed = failureOf<StateFailure>([&] { read("JAVA_VERSION=\"17\xE4x\"\n"); });
  EXPECT_EQ(malformed.message(), message);
  EXPECT_STREQ(malformed.cause()->kindName(), "IoFailure");

  files.inject(kFile, FakeOperation::Read, FakeError::AccessDenied);
  const StateFailure denied = failureOf<StateFailure>([&] { read("A=1\n"); });
  EXPECT_EQ(denied.message(), message);
  EXPECT_NE(dynamic_cast<const AccessDeniedFailure*>(denied.cause()), nullptr);
}

TEST_F(ReleaseFileTest, EveryCallReadsTheFileAgain) {
  EXPECT_EQ(read("A=1\n").at(u"A"), u"1");
  files.addFile(kFile, "A=2\n");
  Exec exec(run, {});
  EXPECT_EQ(exec.toReleaseMap(Path::parse(kFile)).at(u"A"), u"2");
  EXPECT_EQ(files.readCount(kFile), 2);
}

using ReleaseFileOnDiskTest = testkit::DiskPlatformTest;

TEST_F(ReleaseFileOnDiskTest, ReadsARealReleaseFile) {
  temp.write("rt/jdk/release", "JAVA_VERSION=\"21.0.2\"\r\nIMPLEMENTOR=\"Eclipse Adoptium\"\r\n");
  Exec exec(run, {});
  EXPECT_EQ(exec.toReleaseMap(Path::parse(temp.text() + u"\\rt\\jdk\\release")),
            (RuntimeRelease{{u"JAVA_VERSION", u"21.0.2"},
                            {u"IMPLEMENTOR", u"Eclipse Adoptium"},
                            {u"JAVA_HOME", temp.text() + u"\\rt\\jdk"}}));
}

}  // namespace
}  // namespace tessfold
