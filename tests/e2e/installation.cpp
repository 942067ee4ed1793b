#include "installation.h"

#include <fstream>
#include <sstream>

#include "base/text.h"

namespace tessfold::testkit {

namespace fs = std::filesystem;

Installation::Installation() {
  folder_.mkdir("app");
  folder_.mkdir("local");
  folder_.mkdir("temp");
  const fs::path launcher = testProgramFolder() / programFileName("QuorvaneTessfold");
  fs::copy_file(launcher, appDir() / programFileName("QuorvaneTessfold"));
  environment = {
      {u"LOCALAPPDATA", text("local")}, {u"TEMP", text("temp")},     {u"TMP", text("temp")},
#ifdef _WIN32
      {u"SystemRoot", u"C:\\windows"},  {u"windir", u"C:\\windows"},
#else
      {u"TMPDIR", path("temp").u16string()},
#endif
  };
}

void Installation::writeSettings(std::string_view content) const {
  folder_.write("app/QuorvaneTessfold.ini", content);
}

void Installation::setVariable(const std::u16string& name, const std::u16string& value) {
  unsetVariable(name);
  environment.emplace_back(name, value);
}

void Installation::unsetVariable(const std::u16string& name) {
  std::erase_if(environment, [&](const auto& entry) { return equalsIgnoreCase(entry.first, name); });
}

ProgramResult Installation::run(const std::vector<std::u16string>& arguments,
                                std::chrono::milliseconds timeout) const {
  return runProgram(launcherRun(arguments, timeout));
}

ProgramRun Installation::launcherRun(const std::vector<std::u16string>& arguments,
                                     std::chrono::milliseconds timeout) const {
  ProgramRun run;
  run.program = appDir() / programFileName("QuorvaneTessfold");
  run.arguments = arguments;
  run.environment = environment;
  run.workingFolder = folder_.native();
  run.timeout = timeout;
  return run;
}

std::vector<fs::path> Installation::exitLogs() const {
  std::vector<fs::path> logs;
  for (const fs::path& folder : {path("local/QUORVANE/Tessfold/log"), path("temp")}) {
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error)) {
      const std::string name = entry.path().filename().string();
      if (name.rfind("Exec", 0) == 0 && name.size() > 8 && name.substr(name.size() - 4) == ".log") {
        logs.push_back(entry.path());
      }
    }
  }
  return logs;
}

std::string readFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

}  // namespace tessfold::testkit
