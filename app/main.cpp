// The launcher: one skinned window over the content folder of the medium.
//
//   launcher [--root DIR] [--screenshot FILE.png [--page NAME] [--scroll Y]]
//   launcher --check [--root DIR]
//   launcher --screenshot-all DIR [--root DIR]
//   launcher --help | --version

#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>

#include <algorithm>

#include "LauncherVersion.h"
#include "app/BrandedLayout.h"
#include "app/Branding.h"
#include "app/MainWindow.h"
#include "app/MediumCheck.h"
#include "app/Screenshot.h"
#include "platform/Convert.h"
#include "platform/Paths.h"
#include "platform/ui/Application.h"
#include "platform/ui/Cursors.h"

namespace {

struct Options {
  std::optional<std::string> root;
  std::optional<std::string> screenshot;
  std::optional<std::string> page;
  std::optional<int> scroll;
  std::optional<std::string> screenshotAll;
  std::optional<std::string> scale;
  bool check = false;
};

constexpr const char* kUsage =
    "usage: launcher [--root DIR] [--scale F] [--screenshot FILE.png [--page NAME] [--scroll Y]]\n"
    "       launcher [--scale F] DIR\n"
    "       launcher --check [--root DIR]\n"
    "       launcher --screenshot-all DIR [--root DIR] [--scale F]\n"
    "       launcher --help | --version\n";

// What each option does, one line each, for --help.
constexpr const char* kOptions =
    "options:\n"
    "  --root DIR, DIR        the medium's folder (default: the current folder's mount point)\n"
    "  --screenshot FILE.png  write the window to a PNG without showing it, then exit\n"
    "  --page NAME            with --screenshot: this page of HTML\\ instead of the start page\n"
    "  --scroll Y             with --screenshot: scroll the page down by Y pixels first\n"
    "  --screenshot-all DIR   write a screenshot of every page the launcher reaches into DIR\n"
    "  --scale F              draw the window as on a screen scaled by F (0.5 to 4)\n"
    "  --check                read the whole medium and print each problem as FILE:LINE: message\n"
    "  --help                 print this help and exit\n"
    "  --version              print the version and exit\n";

bool ParseOptions(int argc, char** argv, Options& options) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool named = arg == "--root" || arg == "--screenshot" || arg == "--page" ||
                       arg == "--screenshot-all" || arg == "--scroll" || arg == "--scale";
    if (named && i + 1 < argc) {
      const std::string value = argv[++i];
      if (value.empty()) {
        // An empty name would quietly mean the default; say so instead.
        std::fprintf(stderr, "launcher: %s needs %s, not an empty one\n", arg.c_str(),
                     arg == "--scroll" ? "a number" : "a name");
        return false;
      }
      if (arg == "--scroll") {
        const std::optional<int> y = platform::TryStrToInt(value);
        if (!y || *y < 0) {
          std::fprintf(stderr, "launcher: --scroll needs a number of pixels, not %s\n",
                       value.c_str());
          return false;
        }
        options.scroll = *y;
        continue;
      }
      if (arg == "--scale") {
        // A screen's scale factor, as the window system takes it.
        char* end = nullptr;
        const double factor = std::strtod(value.c_str(), &end);
        if (*end != '\0' || !(factor >= 0.5 && factor <= 4)) {
          std::fprintf(stderr, "launcher: --scale needs a number from 0.5 to 4, not %s\n",
                       value.c_str());
          return false;
        }
        options.scale = value;
        continue;
      }
      (arg == "--root"         ? options.root
       : arg == "--screenshot" ? options.screenshot
       : arg == "--page"       ? options.page
                               : options.screenshotAll) = value;
    } else if (arg == "--check") {
      options.check = true;
    } else if (named) {
      std::fprintf(stderr, "launcher: %s needs %s\n", arg.c_str(),
                   arg == "--scroll" || arg == "--scale" ? "a number" : "a name");
      return false;
    } else if (arg == "--help" || arg == "-h") {
      std::fputs(kUsage, stdout);
      std::fputs(kOptions, stdout);
      std::exit(0);
    } else if (arg == "--version") {
      std::puts("launcher " LAUNCHER_VERSION);
      std::exit(0);
    } else if (!arg.empty() && arg[0] != '-' && !options.root) {
      // A folder named alone is the medium, as a desktop passes one.
      options.root = arg;
    } else {
      std::fprintf(stderr, "launcher: %s %s\n",
                   !arg.empty() && arg[0] == '-' ? "unknown option" : "unexpected argument",
                   arg.c_str());
      return false;
    }
  }
  // The page and the scroll position are those of one screenshot; the
  // three ways of running exclude one another.
  if ((options.page || options.scroll) && !options.screenshot) {
    std::fputs("launcher: --page and --scroll go with --screenshot\n", stderr);
    return false;
  }
  if (int{options.check} + int{options.screenshot.has_value()} +
          int{options.screenshotAll.has_value()} >
      1) {
    std::fputs("launcher: --check, --screenshot and --screenshot-all are used one at a time\n",
               stderr);
    return false;
  }
  return true;
}

// A page named on the command line: a name in the HTML folder, or a path
// on the medium when it starts with a backslash or a drive.
std::string PageOnMedium(const std::string& name) {
  std::string windows = name;
  std::replace(windows.begin(), windows.end(), '/', '\\');
  if (!windows.empty() && (windows[0] == '\\' || (windows.size() > 1 && windows[1] == ':')))
    return windows;
  return "\\HTML\\" + windows;
}

// Prints the application's message boxes and counts them, so a headless
// run can end with a status that tells whether anything went wrong.
class CountingStderrBox : public platform::StderrMessageBox {
 public:
  explicit CountingStderrBox(int& count) : count_(count) {}
  void Show(const std::string& caption, const std::string& text,
            platform::MessageIcon icon) override {
    ++count_;
    StderrMessageBox::Show(caption, text, icon);
  }

 private:
  int& count_;
};

// Says which folder was taken for the medium and how to name another: the
// mount point is rarely where an author keeps a medium being made.
void NameTheRootOption(const std::filesystem::path& root) {
  std::error_code error;
  const bool here = std::filesystem::is_directory("HTML", error);
  std::fprintf(stderr,
               "launcher: without --root the medium is %s, where the current folder is "
               "mounted; give the medium's folder with --root DIR%s\n",
               root.string().c_str(), here ? " (--root . for this folder, which has one)" : "");
}

// Runs a step as an event handler runs: an error goes to the message box.
template <class Step>
void ShowingErrors(Step step) {
  try {
    step();
  } catch (const std::exception& error) {
    platform::TApplication::Instance().ShowException(error);
  }
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!ParseOptions(argc, argv, options)) {
    std::fputs(kUsage, stderr);
    std::fputs("'launcher --help' says what each option does\n", stderr);
    return 2;
  }
  // Screenshots and checks need no display.
  const bool headless = options.screenshot || options.screenshotAll || options.check;
  if (headless && !std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  // The window at a screen's scale: every pixel the window system's
  // (screenshots are in device pixels).
  if (options.scale) setenv("QT_SCALE_FACTOR", options.scale->c_str(), 1);

  // Without --root the medium is where the current folder is mounted.
  const std::filesystem::path defaultRoot = platform::DefaultMediumRoot();
  // Started from the desktop's menu, away from any medium: the medium
  // mounted for the user, if one is.
  if (!options.root && !headless && !platform::IsMediumRoot(defaultRoot))
    if (const auto mounted = platform::FindMountedMedium(platform::RemovableMediaPlaces()))
      options.root = mounted->string();
  if (!options.root) {
    platform::SetMediumRoot(defaultRoot, platform::DefaultCurrentDirectory(defaultRoot));
  } else {
    std::error_code error;
    if (!std::filesystem::is_directory(*options.root, error)) {
      std::fprintf(stderr, "launcher: %s is not a folder\n", options.root->c_str());
      return 2;
    }
    platform::SetMediumRoot(std::filesystem::absolute(*options.root));
  }

  QApplication qapp(argc, argv);
  platform::TApplication& application = platform::TApplication::Instance();
  // The medium may name the window itself (its problems are the checker's).
  const std::optional<app::TBranding> branding = app::LoadBranding();
  const std::string title =
      branding && branding->Title ? *branding->Title : app::ApplicationTitle();
  application.SetTitle(title);
  platform::RegisterDocumentCursors();

  std::vector<app::TBranding::Problem> brandingProblems;
  app::TForm1 form(branding ? app::BrandLayout(app::BuiltInLayout(), *branding, brandingProblems)
                            : app::BuiltInLayout());
  // The checker lists them all; elsewhere what the window could not take.
  if (!options.check)
    for (const app::TBranding::Problem& problem : brandingProblems)
      if (!problem.Warning)
        std::fprintf(stderr, "launcher: %s:%d: %s (launcher --check says more)\n",
                     platform::MapToHost(app::kBrandingFile).value_or("launcher.ini").c_str(),
                     problem.Line, app::ProblemText(problem).c_str());
  form.SetCaption(title);

  // Problems are shown below the root as the user named it, or below the
  // folder the launcher took for the medium.
  const std::string shownRoot = options.root ? *options.root : defaultRoot.string();
  if (options.check) {
    const app::TCheckReport report = app::CheckMedium(form);
    const int status = app::WriteCheckReport(report, shownRoot, stdout);
    if (report.Unreadable && !options.root) NameTheRootOption(defaultRoot);
    return status;
  }

  if (options.screenshot) {
    int errors = 0;
    application.SetMessageBox(std::make_unique<CountingStderrBox>(errors));
    form.OnActivate();
    if (options.page)
      ShowingErrors([&] { form.htmlView1->LoadFromFile(PageOnMedium(*options.page)); });
    if (options.scroll) form.htmlView1->ScrollToY(*options.scroll);
    if (!app::WriteScreenshot(form, *options.screenshot)) return 1;
    // The picture is written either way; the status tells of the errors.
    return errors == 0 ? 0 : 1;
  }

  if (options.screenshotAll) {
    // Every page the launcher can reach, as the window shows it.
    const app::TCheckReport report = app::CheckMedium(form);
    if (report.Unreadable) {
      const int status = app::WriteCheckReport(report, shownRoot, stderr);
      if (!options.root) NameTheRootOption(defaultRoot);
      return status;
    }
    int errors = 0;
    application.SetMessageBox(std::make_unique<CountingStderrBox>(errors));
    form.OnActivate();
    std::error_code error;
    std::filesystem::create_directories(*options.screenshotAll, error);
    const std::vector<std::string> names = app::ScreenshotNames(report.Pages);
    for (size_t i = 0; i < report.Pages.size(); ++i) {
      ShowingErrors([&] { form.htmlView1->LoadFromFile(report.Pages[i]); });
      const std::string file = (std::filesystem::path(*options.screenshotAll) / names[i]).string();
      if (!app::WriteScreenshot(form, file)) return 1;
      std::printf("%s\n", file.c_str());
    }
    return errors == 0 ? 0 : 1;
  }

  form.CenterOnScreen();
  form.show();
  form.activateWindow();
  return qapp.exec();
}
