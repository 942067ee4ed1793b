// A complete launcher installation in a temporary folder, and a way to start
// its launcher as the user would: a copy of the built launcher in app/, beside
// which its settings file and recovery folder go; local/ stands for the
// user's LOCALAPPDATA and temp/ for the temporary folder.
#pragma once

#include <chrono>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "program_run.h"
#include "temp_folder.h"

namespace tessfold::testkit {

class Installation {
 public:
  Installation();

  /// Below the temporary folder.
  std::filesystem::path path(std::string_view relative) const {
    return folder_.native() / std::filesystem::u8path(relative);
  }
  /// The Windows path text of a path below the temporary folder.
  std::u16string text(std::string_view relative) const { return TempFolder::textOf(path(relative)); }
  const TempFolder& folder() const { return folder_; }

  /// The launcher's own folder, app/.
  std::filesystem::path appDir() const { return path("app"); }
  /// Writes app/QuorvaneTessfold.ini.
  void writeSettings(std::string_view content) const;
  /// Writes a file below the temporary folder.
  void write(std::string_view relative, std::string_view content) const { folder_.write(relative, content); }

  /// The environment the launcher gets: LOCALAPPDATA, TEMP (and TMP, TMPDIR)
  /// inside the temporary folder, plus what the platform needs to start programs.
  std::vector<std::pair<std::u16string, std::u16string>> environment;
  void setVariable(const std::u16string& name, const std::u16string& value);
  void unsetVariable(const std::u16string& name);

  /// Starts the launcher with these arguments from the installation's
  /// temporary folder and waits for it, at most `timeout`.
  ProgramResult run(const std::vector<std::u16string>& arguments = {},
                    std::chrono::milliseconds timeout = std::chrono::seconds(20)) const;
  /// The start that `run` makes, for a test to adjust before runProgram.
  ProgramRun launcherRun(const std::vector<std::u16string>& arguments = {},
                         std::chrono::milliseconds timeout = std::chrono::seconds(20)) const;

  /// The exit logs left in the log folder and in the temporary folder.
  std::vector<std::filesystem::path> exitLogs() const;

 private:
  TempFolder folder_;
};

/// The whole content of a file.
std::string readFile(const std::filesystem::path& file);

}  // namespace tessfold::testkit
