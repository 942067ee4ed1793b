// The folder layout: installation root, product, launcher and runtimes
// folders (each recorded as a diagnostic line when first computed), the
// application jar and the per-user log folder.
#include "core/exec.h"

namespace tessfold {

const Path& Exec::getRootDir() {
  TESSFOLD_FRAME(kExecType, "getRootDir");
  if (rootDir_) return *rootDir_;
  rootDir_ = resolvePropertyPath(u"com.quorvane.tessfold.root");
  log(u"rootDir=" + rootDir_->text());
  return *rootDir_;
}

const Path& Exec::getTessfoldDir() {
  TESSFOLD_FRAME(kExecType, "getTessfoldDir");
  if (tessfoldDir_) return *tessfoldDir_;
  tessfoldDir_ = getRootDir().resolve(u"QUORVANE").resolve(u"Tessfold");
  log(u"tessfoldDir=" + tessfoldDir_->text());
  return *tessfoldDir_;
}

const Path& Exec::getLauncherDir() {
  TESSFOLD_FRAME(kExecType, "getLauncherDir");
  if (launcherDir_) return *launcherDir_;
  launcherDir_ = getTessfoldDir().resolve(u"launcher");
  log(u"launcherDir=" + launcherDir_->text());
  return *launcherDir_;
}

Text Exec::getLauncherJar() {
  TESSFOLD_FRAME(kExecType, "getLauncherJar");
  return getLauncherDir().resolve(u"quorvane-tessfold.jar").normalize().toAbsolutePath(run_.folders()).text();
}

const Path& Exec::getJavaDir() {
  TESSFOLD_FRAME(kExecType, "getJavaDir");
  if (javaDir_) return *javaDir_;
  javaDir_ = resolvePropertyPath(u"com.quorvane.tessfold.java.dir");
  log(u"javaDir=" + javaDir_->text());
  return *javaDir_;
}

Path perUserLogFolder(const std::optional<Text>& localAppData) {
  return Path::parse(localAppData, {u"QUORVANE", u"Tessfold", u"log"});
}

Path Exec::getLogDir() {
  TESSFOLD_FRAME(kExecType, "getLogDir");
  // An absent LOCALAPPDATA is a missing-value failure, not an I/O failure, so
  // it does not lead to TEMP.
  const Path folder = perUserLogFolder(environment().get(u"LOCALAPPDATA"));
  try {
    files().createDirectories(folder.text());
    return folder;
  } catch (const IoFailure&) {
    return Path::parse(environment().get(u"TEMP"), {}).toAbsolutePath(run_.folders());
  }
}

}  // namespace tessfold
