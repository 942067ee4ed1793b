// A child for the end-to-end tests: it records what it received into the file
// named by TESSFOLD_RECORD, one "key=value" line per item (see child_record.h
// for the keys and the escaping), then does what the other variables ask:
//   TESSFOLD_STDOUT, TESSFOLD_STDERR  texts split at "|"; the pieces are written
//                                     alternately, output first, unbuffered
//   TESSFOLD_READ_STDIN               when not empty: read standard input to its
//                                     end and record how that went
//   TESSFOLD_PROBE_HANDLE             Windows: a handle value in decimal; record
//                                     whether it is open in the child
//   TESSFOLD_SLEEP_MS                 milliseconds to sleep before ending
//   TESSFOLD_EXIT                     the exit code (0 when unset)
// The record's last line is "end=", written just before the child ends.
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#ifdef _WIN32
#include "base/text.h"
#include "platform/win32/windows_api.h"
#else
#include <sys/stat.h>
#include <unistd.h>
extern char** environ;
#endif

namespace {

std::string escaped(const std::string& value) {
  static const char digits[] = "0123456789ABCDEF";
  std::string text;
  for (unsigned char c : value) {
    if (c == '\\') {
      text += "\\\\";
    } else if (c < 0x20 || c == 0x7F) {
      text += "\\x";
      text.push_back(digits[c >> 4]);
      text.push_back(digits[c & 0xF]);
    } else {
      text.push_back(static_cast<char>(c));
    }
  }
  return text;
}

class Record {
 public:
  explicit Record(std::FILE* file) : file_(file) {}
  ~Record() {
    if (file_ != nullptr) std::fclose(file_);
  }
  void add(const char* key, const std::string& value) {
    if (file_ == nullptr) return;
    std::fprintf(file_, "%s=%s\n", key, escaped(value).c_str());
    std::fflush(file_);
  }

 private:
  std::FILE* file_;
};

std::vector<std::string> pieces(const std::string& text) {
  std::vector<std::string> result;
  if (text.empty()) return result;
  std::size_t start = 0;
  for (;;) {
    const std::size_t bar = text.find('|', start);
    result.push_back(text.substr(start, bar - start));
    if (bar == std::string::npos) return result;
    start = bar + 1;
  }
}

#ifdef _WIN32

std::string utf8(const wchar_t* text, std::size_t length) {
  return tessfold::encodeUtf8Lenient(std::u16string(reinterpret_cast<const char16_t*>(text), length));
}
std::string utf8(const wchar_t* text) { return utf8(text, wcslen(text)); }

std::string variable(const char* name) {
  const std::string ascii(name);
  const std::wstring wideName(ascii.begin(), ascii.end());
  static wchar_t buffer[32768];
  const DWORD length = GetEnvironmentVariableW(wideName.c_str(), buffer, 32768);
  return length == 0 || length >= 32768 ? std::string() : utf8(buffer, length);
}

std::FILE* openRecord() {
  static wchar_t name[32768];
  const DWORD length = GetEnvironmentVariableW(L"TESSFOLD_RECORD", name, 32768);
  if (length == 0 || length >= 32768) return nullptr;
  return _wfopen(name, L"wb");
}

std::string streamKind(DWORD which) {
  HANDLE handle = GetStdHandle(which);
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return "none";
  switch (GetFileType(handle)) {
    case FILE_TYPE_PIPE:
      return "pipe";
    case FILE_TYPE_DISK:
      return "file";
    case FILE_TYPE_CHAR:
      return "char";
    default:
      return "other";
  }
}

void writeTo(DWORD which, const std::string& bytes) {
  HANDLE handle = GetStdHandle(which);
  DWORD written = 0;
  if (handle != nullptr && handle != INVALID_HANDLE_VALUE && !bytes.empty()) {
    WriteFile(handle, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  }
}
void writeOutput(const std::string& bytes) { writeTo(STD_OUTPUT_HANDLE, bytes); }
void writeError(const std::string& bytes) { writeTo(STD_ERROR_HANDLE, bytes); }

std::string probeHandle(const std::string& value) {
  const auto number = static_cast<std::uintptr_t>(std::strtoull(value.c_str(), nullptr, 10));
  const auto handle = reinterpret_cast<HANDLE>(number);
  DWORD flags = 0;
  return GetHandleInformation(handle, &flags) ? "open" : "closed";
}

std::string readInputToEnd() {
  HANDLE handle = GetStdHandle(STD_INPUT_HANDLE);
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return "none";
  unsigned long long total = 0;
  for (;;) {
    char buffer[4096];
    DWORD got = 0;
    if (!ReadFile(handle, buffer, sizeof buffer, &got, nullptr)) {
      const DWORD error = GetLastError();
      if (error == ERROR_BROKEN_PIPE) break;
      return "error:" + std::to_string(error);
    }
    if (got == 0) break;
    total += got;
  }
  return "eof:" + std::to_string(total);
}

void recordReceived(Record& record, int argc, wchar_t** argv) {
  record.add("commandLineKind", "raw");
  record.add("commandLine", utf8(GetCommandLineW()));
  for (int i = 0; i < argc; ++i) record.add("arg", utf8(argv[i]));
  wchar_t* block = GetEnvironmentStringsW();
  for (const wchar_t* entry = block; entry != nullptr && *entry != L'\0'; entry += wcslen(entry) + 1) {
    record.add("env", utf8(entry));
  }
  if (block != nullptr) FreeEnvironmentStringsW(block);
  static wchar_t folder[32768];
  const DWORD length = GetCurrentDirectoryW(32768, folder);
  record.add("cwd", length == 0 ? std::string() : utf8(folder, length));
  record.add("stdin", streamKind(STD_INPUT_HANDLE));
  record.add("stdout", streamKind(STD_OUTPUT_HANDLE));
  record.add("stderr", streamKind(STD_ERROR_HANDLE));
}

#else

std::string variable(const char* name) {
  const char* value = std::getenv(name);
  return value == nullptr ? std::string() : std::string(value);
}

std::FILE* openRecord() {
  const char* name = std::getenv("TESSFOLD_RECORD");
  return name == nullptr ? nullptr : std::fopen(name, "wb");
}

std::string streamKind(int fd) {
  struct stat status {};
  if (::fstat(fd, &status) != 0) return "none";
  if (S_ISFIFO(status.st_mode)) return "pipe";
  if (S_ISREG(status.st_mode)) return "file";
  if (S_ISCHR(status.st_mode)) return "char";
  return "other";
}

void writeTo(int fd, const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t written = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (written <= 0) return;
    done += static_cast<std::size_t>(written);
  }
}
void writeOutput(const std::string& bytes) { writeTo(STDOUT_FILENO, bytes); }
void writeError(const std::string& bytes) { writeTo(STDERR_FILENO, bytes); }

std::string readInputToEnd() {
  unsigned long long total = 0;
  for (;;) {
    char buffer[4096];
    const ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
    if (got == 0) break;
    if (got < 0) return "error:" + std::to_string(errno);
    total += static_cast<unsigned long long>(got);
  }
  return "eof:" + std::to_string(total);
}

void recordReceived(Record& record, int argc, char** argv) {
  // A POSIX process gets no command line, only its argument vector.
  std::string joined;
  for (int i = 0; i < argc; ++i) joined += (i == 0 ? "" : " ") + std::string(argv[i]);
  record.add("commandLineKind", "joined");
  record.add("commandLine", joined);
  for (int i = 0; i < argc; ++i) record.add("arg", argv[i]);
  for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) record.add("env", *entry);
  std::vector<char> folder(4096);
  while (::getcwd(folder.data(), folder.size()) == nullptr && errno == ERANGE) {
    folder.resize(folder.size() * 2);
  }
  record.add("cwd", folder.data());
  record.add("stdin", streamKind(STDIN_FILENO));
  record.add("stdout", streamKind(STDOUT_FILENO));
  record.add("stderr", streamKind(STDERR_FILENO));
}

#endif

template <typename Char>
int run(int argc, Char** argv) {
  Record record(openRecord());
  recordReceived(record, argc, argv);

  const std::vector<std::string> output = pieces(variable("TESSFOLD_STDOUT"));
  const std::vector<std::string> error = pieces(variable("TESSFOLD_STDERR"));
  for (std::size_t i = 0; i < output.size() || i < error.size(); ++i) {
    if (i < output.size()) writeOutput(output[i]);
    if (i < error.size()) writeError(error[i]);
  }
  if (!variable("TESSFOLD_READ_STDIN").empty()) record.add("stdinRead", readInputToEnd());
#ifdef _WIN32
  const std::string probe = variable("TESSFOLD_PROBE_HANDLE");
  if (!probe.empty()) record.add("probeHandle", probeHandle(probe));
#endif

  const std::string sleep = variable("TESSFOLD_SLEEP_MS");
  if (!sleep.empty()) {
    std::this_thread::sleep_for(std::chrono::milliseconds(std::strtoll(sleep.c_str(), nullptr, 10)));
  }
  record.add("end", "");
  const std::string code = variable("TESSFOLD_EXIT");
  return code.empty() ? 0 : static_cast<int>(std::strtoll(code.c_str(), nullptr, 10));
}

}  // namespace

#ifdef _WIN32
int wmain(int argc, wchar_t** argv) { return run(argc, argv); }
#else
int main(int argc, char** argv) { return run(argc, argv); }
#endif
