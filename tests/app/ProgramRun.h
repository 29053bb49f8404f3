// Runs a program of this build with a private home and runtime folder, from a given folder.
#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace apptest {

// A temporary folder removed at the end of the test.
class TempFolder {
 public:
  TempFolder()
  {
      std::string pattern = (std::filesystem::temp_directory_path() / "hvapp-XXXXXX").string();
      path_ = ::mkdtemp(pattern.data());
  }
  ~TempFolder()
  {
      std::error_code ignored;
      std::filesystem::remove_all(path_, ignored);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

struct RunResult {
  int exitCode = -1;
  bool finished = false;
  std::string out;
};

// The user's folders all lie inside `home`; no install folder is forced on the program.
inline RunResult RunProgram(const std::string& program, const QStringList& arguments,
                            const std::filesystem::path& home, const std::filesystem::path& workingFolder)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove("HALVERN_INSTALL_DIR");
    env.insert("HOME", QString::fromStdString(home.string()));
    env.insert("XDG_CONFIG_HOME", QString::fromStdString((home / "config").string()));
    env.insert("XDG_DATA_HOME", QString::fromStdString((home / "data").string()));
    env.insert("XDG_RUNTIME_DIR", QString::fromStdString((home / "runtime").string()));
    env.insert("QT_QPA_PLATFORM", "offscreen");
    QProcess process;
    process.setProcessEnvironment(env);
    process.setWorkingDirectory(QString::fromStdString(workingFolder.string()));
    process.start(QString::fromStdString(program), arguments);
    RunResult r;
    r.finished = process.waitForFinished(20000);
    if (!r.finished) {
        process.kill();
        process.waitForFinished(5000);
        return r;
    }
    r.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    r.out = process.readAllStandardOutput().toStdString();
    return r;
}

}  // namespace apptest
