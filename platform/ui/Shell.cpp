/*
 * Opens addresses and starts programs through the desktop, and holds the process-wide IShell,
 * which is a DesktopShell unless SetShell replaces it. ShellStartProgram maps the directory with
 * MapToHost and looks the file up with FindProgram. A file it can execute is started detached with
 * its parameters and working directory. Any other file is handed to the desktop opener.
 */
#include "platform/ui/Shell.h"

#include <unistd.h>

#include <QProcess>
#include <QStringList>
#include <filesystem>

#include "platform/CommandLine.h"
#include "platform/Paths.h"
#include "platform/ui/QtBridge.h"

namespace platform {

namespace {

// The desktop's opener, started detached (no zombie is left, nothing
// waits) with the address as its one argument.
bool OpenWithDesktop(const QString& what) {
  // The result says only whether the opener process could be started, not whether it managed to
  // open anything.
  return QProcess::startDetached(QStringLiteral("xdg-open"), {what});
}

std::unique_ptr<IShell>& CurrentShell() {
  // A function-local static is made on first use, so Shell() has a default shell even when
  // SetShell has not been called.
  static std::unique_ptr<IShell> shell = std::make_unique<DesktopShell>();
  return shell;
}

}  // namespace

IShell& Shell() {
  return *CurrentShell();
}

void SetShell(std::unique_ptr<IShell> shell) {
  // Passing null restores the default, so Shell() never dereferences an empty pointer.
  CurrentShell() = shell ? std::move(shell) : std::make_unique<DesktopShell>();
}

bool ShellOpenAddress(std::string_view address) {
  return OpenWithDesktop(AnsiToQString(address));
}

bool ShellStartProgram(std::string_view file, std::string_view parameters,
                       std::string_view directory) {
  // When the directory cannot be mapped, the empty QString below makes the program inherit this
  // process's working directory.
  std::optional<std::filesystem::path> workingDir = MapToHost(directory);
  const std::optional<std::filesystem::path> program = FindProgram(file, directory);
  if (!program) return false;

  const QString host = QString::fromStdString(program->string());
  const QString cwd = workingDir ? QString::fromStdString(workingDir->string()) : QString();
  // A file that is found but cannot be executed (a document, for example) is opened by the desktop
  // instead, and its parameters and directory are dropped.
  if (access(program->c_str(), X_OK) != 0) return OpenWithDesktop(host);
  QStringList arguments;
  for (const std::string& argument : SplitCommandLine(parameters))
    arguments << AnsiToQString(argument);
  return QProcess::startDetached(host, arguments, cwd);
}

}  // namespace platform
