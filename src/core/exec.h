// The launcher object: one per run, made by `launch` over the run it is
// given. Its getters compute each folder, list and map on first use and keep
// it for the rest of the run.
// Each group of operations is defined in the file named beside it.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "base/failure.h"
#include "base/text.h"
#include "core/run_state.h"
#include "path/path.h"
#include "platform/process.h"

namespace tessfold {

/// A key-to-value map of a line file, keys compared exactly.
using Properties = std::map<Text, Text>;
/// One discovered runtime: its release file's entries plus JAVA_HOME.
using RuntimeRelease = std::map<Text, Text>;

/// Full type name of the launcher object in call frames.
inline constexpr char kExecType[] = "tessfold.Exec";

/// The per-user log folder: QUORVANE\Tessfold\log below the folder that
/// LOCALAPPDATA names (a MissingValueFailure when it is unset).
Path perUserLogFolder(const std::optional<Text>& localAppData);

class Exec {
 public:
  // exec.cpp: the launch sequence and its end.
  /// Reads the settings at once and records the logging switch and the setup
  /// version in `run`, which must outlive the object.
  Exec(RunState& run, std::vector<Text> args);
  /// Ends the process: the report, the exit log and the error line as due.
  [[noreturn]] static void exit(RunState& run, int code, const Failure* failure);
  /// Appends one diagnostic line.
  static void log(RunState& run, std::optional<Text> line);

  // settings.cpp: the settings file.
  const Properties& getProperties();

  // path_utils.cpp: configured paths.
  Path resolvePropertyPath(const Text& key);

  // exec_dir.cpp: the executable folder.
  const Path& getExecDir();

  // layout.cpp: the folder layout.
  const Path& getRootDir();
  const Path& getTessfoldDir();
  const Path& getLauncherDir();
  Text getLauncherJar();
  const Path& getJavaDir();
  Path getLogDir();

  // launcher_config.cpp: launch4j.ini.
  const std::vector<Text>& getLauncherArgs();
  const Properties& getLauncherProperties();
  std::optional<Text> getLauncherProperty(const Text& key);

  // release_discovery.cpp, release_file.cpp, runtime_choice.cpp, fallback_layout.cpp:
  // the runtime search.
  std::vector<Path> detectJavaReleases(const Path& folder);
  RuntimeRelease toReleaseMap(const Path& file);
  std::optional<Path> detectLatestJre();
  std::optional<Path> getJavaHome();
  Path getJreBin();
  Path getJreCommand();
  std::optional<Path> detectJreDir(const Path& folder);

  // command_line.cpp: the child's command line.
  std::vector<Text> build();
  void addProperty(std::vector<Text>& command, const Text& key);

  // child.cpp: the child's description.
  ChildDescription createProcessBuilder();
  void prepareEnvironment(std::map<Text, Text>& environment);

  // exit_log.cpp: the exit log (operations of the type).
  static void logfile(RunState& run, int code, const Failure* failure);
  static Path createLogFile(RunState& run);
  static void appendMessages(const RunState& run, std::u16string& text);
  static void appendException(std::u16string& text, const Failure* failure);

  // recovery.cpp: recovery of missing files.
  void recoverMissingFiles();

 private:
  /// Appends one diagnostic line to this object's run.
  void log(std::optional<Text> line) { log(run_, std::move(line)); }
  FileSystem& files() { return run_.platform.files; }
  Environment& environment() { return run_.platform.environment; }

  RunState& run_;
  std::vector<Text> args_;
  std::optional<Path> execDir_;
  std::optional<Path> tessfoldDir_;
  std::optional<Path> launcherDir_;
  std::optional<Path> rootDir_;
  std::optional<Path> javaDir_;
  std::optional<std::vector<Text>> launcherArgs_;
  std::optional<Properties> launcherProperties_;
  std::optional<Properties> properties_;
};

}  // namespace tessfold
