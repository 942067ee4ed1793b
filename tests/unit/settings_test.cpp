#include <gtest/gtest.h>

#include "base/text.h"
#include "core/exec.h"
#include "core/run_state.h"
#include "platform_fixtures.h"

namespace tessfold {
namespace {

constexpr char16_t kSettingsFile[] = u"C:\\app\\bin\\QuorvaneTessfold.ini";

class SettingsTest : public testkit::FakePlatformTest {
 protected:
  void settings(std::string content) { files.addFile(kSettingsFile, std::move(content)); }

  // What the constructor's read gives: the settings, or the failure as
  // "Kind: message".
  Properties read() { return Exec(run, {}).getProperties(); }
  std::shared_ptr<const Failure> caught() {
    try {
      Exec exec(run, {});
    } catch (const Failure& failure) {
      return failure.clone();
    }
    return nullptr;
  }
  Text failure() {
    const auto failure = caught();
    if (!failure) return u"no failure";
    return ascii(failure->kindName()) + u": " + failure->message().value_or(u"null");
  }
};

TEST_F(SettingsTest, ReadsEntriesByTheLineFileRules) {
  const struct {
    const char* what;
    std::string content;
    Properties settings;
  } cases[] = {
      {"only line breaks", "\r\n\n\r\n", {}},
      {"only comments", "#a\n#b=1\n", {}},
      {"trailing empty lines, CR LF", "a=1\r\n\r\n\r\n", {{u"a", u"1"}}},
      {"trailing empty lines, LF", "a=1\n\n\n", {{u"a", u"1"}}},
      {"indented comment is an entry, dropped one no duplicate",
       " #a=1\n#a=1\na=2\n",
       {{u" #a", u"1"}, {u"a", u"2"}}},
      {"blanks around =", "key = value\n", {{u"key ", u" value"}}},
      {"= in the value", "a=b=c\n", {{u"a", u"b=c"}}},
      {"empty key", "=v\n", {{u"", u"v"}}},
      {"quotes removed from values only",
       "\"k\"=\"C:\\Program Files\\X\"\nq=a\"b\"c\ne=\"\"\n",
       {{u"\"k\"", u"C:\\Program Files\\X"}, {u"q", u"abc"}, {u"e", u""}}},
      {"keys are case-sensitive", "A=1\na=2\n", {{u"A", u"1"}, {u"a", u"2"}}},
      {"lone CRs end no line", "a=1\rb=2\r", {{u"a", u"1\rb=2\r"}}},
      {"CR CR LF keeps one CR", "a=1\r\r\n", {{u"a", u"1\r"}}},
      {"the signature is no part of the first key",
       "\xEF\xBB\xBF"
       "com.quorvane.tessfold.root=C:\\inst\n",
       {{u"com.quorvane.tessfold.root", u"C:\\inst"}}},
      {"nor does it hide a comment", "\xEF\xBB\xBF#comment\na=1\n", {{u"a", u"1"}}},
  };
  for (const auto& c : cases) {
    settings(c.content);
    EXPECT_EQ(read(), c.settings) << c.what;
  }
}

TEST_F(SettingsTest, LinesThatFailEndTheRead) {
  const struct {
    std::string content;
    const char16_t* failure;
  } cases[] = {
      {"", u"IndexFailure: Range [0, -1) out of bounds for length 0"},
      {"a=1\n\nb=2\n", u"IndexFailure: Range [0, -1) out of bounds for length 0"},
      {"#a\n\n#b\n", u"IndexFailure: Range [0, -1) out of bounds for length 0"},
      {"a=1\n   ", u"IndexFailure: Range [0, -1) out of bounds for length 3"},
      {"[Settings]\na=1\n", u"IndexFailure: Range [0, -1) out of bounds for length 10"},
      {";a comment\n", u"IndexFailure: Range [0, -1) out of bounds for length 10"},
      {"a=1\na=2\n", u"StateFailure: Duplicate key a (attempted merging values 1 and 2)"},
      {"a=1\na=1\n", u"StateFailure: Duplicate key a (attempted merging values 1 and 1)"},
      {"a=\"1\"\na=\"2\"\n", u"StateFailure: Duplicate key a (attempted merging values 1 and 2)"},
      {"=x\n=y\n", u"StateFailure: Duplicate key  (attempted merging values x and y)"},
  };
  for (const auto& c : cases) {
    settings(c.content);
    EXPECT_EQ(failure(), Text(c.failure)) << c.content;
  }
}

TEST_F(SettingsTest, ReadFailuresNameTheFileAndCarryTheCause) {
  auto expectWrapped = [&](const char* causeKind, const char* what) -> Text {
    const auto failure = caught();
    if (failure == nullptr || failure->cause() == nullptr) {
      ADD_FAILURE() << "no failure with a cause: " << what;
      return {};
    }
    EXPECT_STREQ(failure->kindName(), "StateFailure") << what;
    EXPECT_EQ(failure->message(), u"Could not read ini file 'C:\\app\\bin\\QuorvaneTessfold.ini'!") << what;
    EXPECT_EQ(failure->frames().front().operation, "getProperties") << what;
    EXPECT_STREQ(failure->cause()->kindName(), causeKind) << what;
    return failure->cause()->message().value_or(u"null");
  };
  EXPECT_EQ(expectWrapped("NoSuchFileFailure", "missing file"), Text(kSettingsFile));
  settings("name=M\xE4x\n");
  expectWrapped("IoFailure", "single-byte code page");
  settings("a=1\n");
  files.inject(kSettingsFile, testkit::FakeOperation::Read, testkit::FakeError::AccessDenied);
  expectWrapped("AccessDeniedFailure", "access denied");
}

TEST_F(SettingsTest, IsReadOnceAndKeptWhenTheFileGoes) {
  settings("a=1\n");
  Exec exec(run, {});
  files.remove(kSettingsFile);
  EXPECT_EQ(exec.getProperties(), (Properties{{u"a", u"1"}}));
  EXPECT_EQ(&exec.getProperties(), &exec.getProperties());
  EXPECT_EQ(files.readCount(kSettingsFile), 1);
}

TEST_F(SettingsTest, LoggingFollowsThePresenceOfTheExactKey) {
  const struct {
    std::string content;
    bool logEnabled;
  } cases[] = {
      {"com.quorvane.tessfold.log.level=\n", true},
      {"com.quorvane.tessfold.log.level=OFF\n", true},
      {"a=1\n", false},
      {"com.quorvane.tessfold.LOG.level=INFO\n", false},
      {"com.quorvane.tessfold.log.level =INFO\n", false},
  };
  for (const auto& c : cases) {
    settings(c.content);
    RunState caseRun{fake.platform};
    Exec exec(caseRun, {});
    EXPECT_EQ(caseRun.logEnabled, c.logEnabled) << c.content;
  }
}

TEST_F(SettingsTest, SetupVersionPropertyIsTheCompiledOneWhateverTheSettings) {
  settings("com.quorvane.tessfold.setup.version=9.9\n");
  Exec exec(run, {});
  EXPECT_EQ(run.setupVersion, Text(u"1.1.19_#4a6eb6d"));
}

TEST_F(SettingsTest, FailedReadLeavesLoggingOffAndNoPropertySet) {
  settings("com.quorvane.tessfold.log.level=INFO\ncom.quorvane.tessfold.log.level=INFO\n");
  EXPECT_THROW(Exec(run, {}), StateFailure);
  EXPECT_FALSE(run.logEnabled);
  EXPECT_FALSE(run.setupVersion);
  EXPECT_TRUE(run.messages.empty());
}

}  // namespace
}  // namespace tessfold
