#include <gtest/gtest.h>

#include "base/text.h"
#include "core/exec.h"
#include "core/run_state.h"
#include "platform_fixtures.h"

namespace tessfold {
namespace {

using Args = std::vector<Text>;
constexpr char16_t kConfigFile[] = u"C:\\inst\\QUORVANE\\Tessfold\\launcher\\config\\launch4j.ini";

class LauncherConfigTest : public testkit::FakePlatformTest {
 protected:
  LauncherConfigTest() {
    files.addFile(u"C:\\app\\bin\\QuorvaneTessfold.ini", "com.quorvane.tessfold.root=C:\\inst\n");
  }
  void config(std::string content) { files.addFile(kConfigFile, std::move(content)); }

  template <typename Result>
  Text failureOf(Result (Exec::*operation)()) {
    try {
      Exec exec(run, {});
      (exec.*operation)();
    } catch (const Failure& failure) {
      return ascii(failure.kindName()) + u": " + failure.message().value_or(u"null");
    }
    return u"no failure";
  }
};

TEST_F(LauncherConfigTest, EveryNonCommentLineIsAnArgumentUnchanged) {
  const struct {
    const char* what;
    std::string content;
    Args args;
  } cases[] = {
      {"empty file", "", {u""}},
      {"only line breaks", "\r\n\n", {}},
      {"blank middle line", "-Xmx1g\n\n-Xss4m\n", {u"-Xmx1g", u"", u"-Xss4m"}},
      {"empty line before a final comment", "-Xmx1g\n\n# end\n", {u"-Xmx1g", u""}},
      {"indented #", "  #x\n#y\n", {u"  #x"}},
      {"line of blanks", "   \n", {u"   "}},
      {"lone CR", "-Da=1\r-Db=2\r\n", {u"-Da=1\r-Db=2"}},
      {"CR before CR LF", "-Da=1\r\r\n", {u"-Da=1\r"}},
      {"signature dropped, so the first line is a comment", "\xEF\xBB\xBF# c\r\n-Xmx1g\r\n", {u"-Xmx1g"}},
      {"signature dropped before the first argument", "\xEF\xBB\xBF-Xmx1g\r\n", {u"-Xmx1g"}},
  };
  for (const auto& c : cases) {
    config(c.content);
    Exec exec(run, {});
    EXPECT_EQ(exec.getLauncherArgs(), c.args) << c.what;
  }
}

TEST_F(LauncherConfigTest, DashCapitalDLinesAreAlsoPropertiesWithTheirQuotes) {
  config(
      "\xEF\xBB\xBF-Dcom.quorvane.tessfold.java.vm.id=hotspot\n"
      "-dlower=1\n"
      " -Dblank=1\n"
      "-D=empty key\n"
      "-Dempty=\n"
      "-Dk=a=b\n"
      "-Dspaced = v \n"
      "-Dquoted=\"C:\\Program Files\"\n"
      "-Dcr=x\r\r\n"
      "-Xmx1g\n");
  Exec exec(run, {});
  EXPECT_EQ(exec.getLauncherProperties(), (Properties{{u"com.quorvane.tessfold.java.vm.id", u"hotspot"},
                                                      {u"", u"empty key"},
                                                      {u"empty", u""},
                                                      {u"k", u"a=b"},
                                                      {u"spaced ", u" v "},
                                                      {u"quoted", u"\"C:\\Program Files\""},
                                                      {u"cr", u"x\r"}}));
  EXPECT_EQ(exec.getLauncherArgs().size(), 10u);
  EXPECT_EQ(exec.getLauncherProperty(u"quoted"), Text(u"\"C:\\Program Files\""));
  EXPECT_EQ(exec.getLauncherProperty(u"QUOTED"), std::nullopt);
  EXPECT_EQ(exec.getLauncherProperty(u"spaced"), std::nullopt);
  EXPECT_EQ(exec.getLauncherProperty(u"lower"), std::nullopt);
}

TEST_F(LauncherConfigTest, PropertyFailuresAreTheFirstFailingLines) {
  const struct {
    std::string content;
    const char16_t* failure;
  } cases[] = {
      {"-Dabc\n", u"IndexFailure: Range [0, -1) out of bounds for length 3"},
      {"-D\n", u"IndexFailure: Range [0, -1) out of bounds for length 0"},
      {"-Da=1\n-Da=1\n", u"StateFailure: Duplicate key a (attempted merging values 1 and 1)"},
      {"-Da=\"1\"\n-Da=2\n", u"StateFailure: Duplicate key a (attempted merging values \"1\" and 2)"},
      {"-Dabc\n-Da=1\n-Da=2\n", u"IndexFailure: Range [0, -1) out of bounds for length 3"},
  };
  for (const auto& c : cases) {
    config(c.content);
    EXPECT_EQ(failureOf(&Exec::getLauncherProperties), Text(c.failure)) << c.content;
  }
}

TEST_F(LauncherConfigTest, FailedPropertiesLeaveTheArgumentsInPlace) {
  config("-Dabc\n");
  Exec exec(run, {});
  EXPECT_THROW(exec.getLauncherProperties(), IndexFailure);
  EXPECT_EQ(exec.getLauncherArgs(), (Args{u"-Dabc"}));
  EXPECT_THROW(exec.getLauncherProperty(u"a"), IndexFailure);
  EXPECT_EQ(files.readCount(kConfigFile), 1);
}

TEST_F(LauncherConfigTest, ReadFailuresHaveTheFixedMessageAndTheCause) {
  auto cause = [&]() -> std::shared_ptr<const Failure> {
    try {
      Exec exec(run, {});
      exec.getLauncherArgs();
    } catch (const StateFailure& failure) {
      EXPECT_EQ(failure.message(), u"Could not load ini file 'launch4j.ini'!");
      EXPECT_EQ(failure.frames().front().operation, "getLauncherArgs");
      if (failure.cause() != nullptr) return failure.cause()->clone();
    }
    ADD_FAILURE() << "no state failure with a cause";
    return std::make_shared<InternalFailure>(u"none");
  };
  EXPECT_STREQ(cause()->kindName(), "NoSuchFileFailure");
  EXPECT_EQ(cause()->message(), Text(kConfigFile));
  config("-Dname=M\xE4x\n");
  EXPECT_STREQ(cause()->kindName(), "IoFailure");
  config("-Xmx1g\n");
  files.inject(kConfigFile, testkit::FakeOperation::Read, testkit::FakeError::AccessDenied);
  EXPECT_STREQ(cause()->kindName(), "AccessDeniedFailure");
}

TEST_F(LauncherConfigTest, OtherFailuresOnTheWayPassUnchanged) {
  files.addFile(u"C:\\app\\bin\\QuorvaneTessfold.ini", "a=1\n");
  EXPECT_EQ(failureOf(&Exec::getLauncherArgs), u"MissingValueFailure: null");
}

TEST_F(LauncherConfigTest, IsReadOnceAndLogsNoLineOfItsOwn) {
  config("-Da=1\n-Xmx1g\n");
  Exec exec(run, {});
  const Args args = exec.getLauncherArgs();
  const Properties properties = exec.getLauncherProperties();
  config("-Da=2\n");
  EXPECT_EQ(exec.getLauncherArgs(), args);
  EXPECT_EQ(exec.getLauncherProperties(), properties);
  EXPECT_EQ(exec.getLauncherProperty(u"a"), Text(u"1"));
  EXPECT_EQ(files.readCount(kConfigFile), 1);
  EXPECT_EQ(run.messages.size(), 3u);  // the three folders on the way, no more
}

}  // namespace
}  // namespace tessfold
