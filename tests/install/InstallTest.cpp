// The install as a package puts it under /usr (staged by the test install_to_stage): the desktop
// entry and its icons, the programs behind their links, and the installed desktop program, which
// finds its folder read-only and keeps its settings and packages in the user's own folders.

#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "settings/IniFile.h"
#ifdef TAVELUND_X11
#include "shell/X11Desktop.h"
#endif
#include "support/FileText.h"
#include "support/SandboxSuite.h"
#include "support/TempDir.h"
#include "support/WaitFor.h"

extern char** environ;

namespace tavelund {
namespace {

namespace fs = std::filesystem;

const fs::path kUsr = fs::path(TAVELUND_STAGE) / "usr";
const fs::path kProgramDir = kUsr / "libexec" / "tavelund";

// Starts `arguments` with `environment`, standard output and error going to `output`; the
// child's id, or -1.
pid_t spawn(std::vector<std::string> arguments, std::vector<std::string> environment,
            const fs::path& output) {
    std::vector<char*> argv;
    for (std::string& argument : arguments) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (std::string& variable : environment) {
        envp.push_back(variable.data());
    }
    envp.push_back(nullptr);
    const int outputFd = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (outputFd < 0) {
        return -1;
    }
    const pid_t pid = fork();
    if (pid == 0) {
        // Only async-signal-safe calls between fork and exec.
        dup2(outputFd, STDOUT_FILENO);
        dup2(outputFd, STDERR_FILENO);
        execvpe(argv[0], argv.data(), envp.data());
        _exit(127);
    }
    close(outputFd);
    return pid;
}

std::vector<std::string> ownEnvironment() {
    std::vector<std::string> environment;
    for (char** variable = environ; *variable != nullptr; ++variable) {
        environment.emplace_back(*variable);
    }
    return environment;
}

// A program's exit status and what it wrote to standard output and error.
std::pair<int, std::string> run(std::vector<std::string> arguments) {
    const testing::TempDir dir;
    const fs::path output = dir.path() / "output.txt";
    const pid_t pid = spawn(std::move(arguments), ownEnvironment(), output);
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid) {
        return {-1, ""};
    }
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, testing::fileText(output)};
}

// Width and height of a PNG file, from its header.
std::pair<int, int> pngSize(const fs::path& file) {
    const std::string bytes = testing::fileText(file);
    if (bytes.size() < 24 || !bytes.starts_with("\x89PNG")) {
        return {0, 0};
    }
    const auto number = [&bytes](std::size_t at) {
        int value = 0;
        for (std::size_t i = at; i < at + 4; ++i) {
            value = value * 256 + static_cast<unsigned char>(bytes[i]);
        }
        return value;
    };
    return {number(16), number(20)};
}

TEST(InstallTest, TheDesktopEntryIsValidAndItsIconComesInEverySize) {
    const fs::path entry = kUsr / "share" / "applications" / "tavelund.desktop";
    ASSERT_TRUE(fs::is_regular_file(entry)) << entry;
    // Errors, warnings and hints alike.
    const auto [status, output] = run({"desktop-file-validate", entry.string()});
    EXPECT_EQ(status, 0) << "desktop-file-validate (desktop-file-utils, scripts/install-deps.sh)";
    EXPECT_EQ(output, "");

    const std::string text = testing::fileText(entry);
    EXPECT_NE(text.find("\nName=Tavelund 宝贝复制\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\nExec=tavelund\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\nIcon=tavelund\n"), std::string::npos) << text;
    for (const int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        const std::string square = std::to_string(size) + "x" + std::to_string(size);
        const fs::path icon =
            kUsr / "share" / "icons" / "hicolor" / square / "apps" / "tavelund.png";
        EXPECT_EQ(pngSize(icon), std::make_pair(size, size)) << icon;
    }
}

TEST(InstallTest, TheLinksInTheCommandPathRunThePrograms) {
    for (const char* program : {"tavelund", "tavelund-cli"}) {
        const fs::path link = kUsr / "bin" / program;
        EXPECT_TRUE(fs::is_symlink(link)) << link;
        EXPECT_TRUE(fs::read_symlink(link).is_relative()) << link;
        EXPECT_EQ(fs::canonical(link), fs::canonical(kProgramDir / program));
    }
    const auto [status, output] = run({(kUsr / "bin" / "tavelund-cli").string()});
    EXPECT_EQ(status, 2);
    EXPECT_NE(output.find("usage: tavelund-cli"), std::string::npos) << output;
}

// The processors a process may run on, from /proc ("0-1" or "0").
std::string allowedProcessors(pid_t pid) {
    const std::string status = testing::fileText("/proc/" + std::to_string(pid) + "/status");
    const std::size_t at = status.find("Cpus_allowed_list:");
    return at == std::string::npos ? std::string() : status.substr(at, status.find('\n', at) - at);
}

class InstalledProgramTest : public testing::SandboxSuite {
protected:
    void TearDown() override {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        if (madeReadOnly_) {
            fs::permissions(kProgramDir, fs::perms::owner_write, fs::perm_options::add);
        }
    }

    // As a user who may not write the program's folder: root runs it as "nobody", who owns
    // only the home folder; anyone else takes the folder's write bits away for the test.
    void makeProgramFolderReadOnly() {
        if (geteuid() == 0) {
            runAs_ = {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", "--"};
            return;
        }
        fs::permissions(kProgramDir,
                        fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                        fs::perm_options::remove);
        madeReadOnly_ = true;
    }

    // The home folder, with settings that point the services at the sandbox: its credential
    // document too, unless the user has none.
    fs::path makeHome(bool withCredentials = true) {
        const fs::path home = dir.path() / "home";
        const IniFile settings(home / ".config" / "tavelund" / "options.ini");
        fs::create_directories(settings.path().parent_path());
        if (withCredentials) {
            EXPECT_TRUE(settings.write("SERVICE", "config", url("config", "/zandle_api/")));
        }
        EXPECT_TRUE(settings.write("SERVICE", "site", url("static", "")));
        // On an X server the user needs its cookie, in a file the user may read.
        if (const char* cookie = std::getenv("XAUTHORITY"); onAnXServer() && cookie) {
            fs::copy_file(cookie, home / ".Xauthority");
        }
        if (geteuid() == 0) {
            for (const auto& entry : fs::recursive_directory_iterator(home)) {
                EXPECT_EQ(chown(entry.path().c_str(), 65534, 65534), 0) << entry.path();
            }
            EXPECT_EQ(chown(home.c_str(), 65534, 65534), 0);
        }
        return home;
    }

    // Whether the test runs on an X server (xvfb-run) it can look at, where the program shows
    // its windows.
    static bool onAnXServer() {
#ifdef TAVELUND_X11
        return std::getenv("DISPLAY") != nullptr;
#else
        return false;
#endif
    }

    // Whether a top-level window of that title is mapped on the X server.
    static bool mapped([[maybe_unused]] const std::string& title) {
#ifdef TAVELUND_X11
        static const testing::X11Connection x;
        return x.connected() && x.mappedWindowTitled(title) != 0;
#else
        return false;
#endif
    }

    // Starts the installed program through its link, with `home` as the user's home: on the X
    // server when there is one (with the user's copy of its cookie), offscreen otherwise.
    void start(const fs::path& home) {
        std::vector<std::string> arguments = runAs_;
        arguments.push_back((kUsr / "bin" / "tavelund").string());
        std::vector<std::string> environment;
        for (const std::string& variable : ownEnvironment()) {
            const std::string name = variable.substr(0, variable.find('='));
            if (name != "HOME" && !name.starts_with("XDG_") && !name.starts_with("QT_") &&
                name != "DBUS_SESSION_BUS_ADDRESS" && name != "LSAN_OPTIONS" &&
                name != "XAUTHORITY") {
                environment.push_back(variable);
            }
        }
        environment.push_back("HOME=" + home.string());
        if (onAnXServer()) {
            environment.push_back("QT_QPA_PLATFORM=xcb");
            environment.push_back("XAUTHORITY=" + (home / ".Xauthority").string());
        } else {
            environment.push_back("QT_QPA_PLATFORM=offscreen");
        }
        environment.push_back("LSAN_OPTIONS=use_tls=0:suppressions=" TAVELUND_LSAN_SUPPRESSIONS);
        pid_ = spawn(std::move(arguments), std::move(environment), dir.path() / "output.txt");
        ASSERT_GT(pid_, 0);
    }

    // Whether the program runs on; one that ended is collected.
    bool running() {
        if (pid_ > 0 && waitpid(pid_, nullptr, WNOHANG) != 0) {
            pid_ = -1;
        }
        return pid_ > 0;
    }

    // Whether the sandbox was asked for `path` of its static site.
    bool asked(const std::string& path) const {
        const std::vector<testing::LoggedRequest> requests = sandbox().requests();
        return std::any_of(
            requests.begin(), requests.end(),
            [&path](const testing::LoggedRequest& request) { return request.target == path; });
    }

    static std::set<fs::path> filesIn(const fs::path& folder) {
        std::set<fs::path> files;
        for (const auto& entry : fs::recursive_directory_iterator(folder)) {
            files.insert(entry.path());
        }
        return files;
    }

    testing::TempDir dir;
    pid_t pid_ = -1;
    std::vector<std::string> runAs_;
    bool madeReadOnly_ = false;
};

// The start reaches its main window: the credentials come (from the address in the user's
// settings, so those were read), the start and help pages are asked for as the window is made,
// and the last step after the window is shown binds the program to one processor.
TEST_F(InstalledProgramTest, StartsWithItsFolderReadOnlyAndKeepsItsFilesInTheUsersFolders) {
    ASSERT_EQ(control("/reset"), "ok");
    makeProgramFolderReadOnly();
    const fs::path home = makeHome();
    const std::set<fs::path> installed = filesIn(kProgramDir);
    const std::string ownProcessors = allowedProcessors(getpid());
    cpu_set_t own;
    ASSERT_EQ(sched_getaffinity(0, sizeof own, &own), 0);
    const bool bindingShows = CPU_COUNT(&own) > 1;

    start(home);
    const bool started = testing::waitFor(
        [&] {
            return !running() || (asked("/news.html") && asked("/zandlehelp.html") &&
                                  (!bindingShows || allowedProcessors(pid_) != ownProcessors));
        },
        std::chrono::seconds(60));
    const std::string output = testing::fileText(dir.path() / "output.txt");
    ASSERT_TRUE(started) << output;
    ASSERT_TRUE(running()) << output;
    EXPECT_TRUE(asked("/zandle_api//app3.xml") || asked("/zandle_api/app3.xml"));

    EXPECT_TRUE(fs::is_directory(home / "Documents" / "Tavelund"));
    EXPECT_EQ(
        IniFile(home / ".config" / "tavelund" / "options.ini").read("SERVICE", "site").value(),
        url("static", ""));
    EXPECT_EQ(filesIn(kProgramDir), installed);
}

// A seller's first start: no credential anywhere (none ships, none is configured), run as a user
// who may write nothing but their home. The window comes up and stays up, with the question over
// it; on an X server both are seen mapped, offscreen the steps after the window's show are seen.
TEST_F(InstalledProgramTest, StartsWithoutACredentialAndItsWindowStaysUp) {
    ASSERT_EQ(control("/reset"), "ok");
    makeProgramFolderReadOnly();
    const fs::path home = makeHome(false);

    start(home);
    const auto shown = [&] {
        return onAnXServer() ? mapped("Tavelund V3.12") && mapped("提示")
                             : asked("/news.html") && asked("/zandlehelp.html");
    };
    const bool started =
        testing::waitFor([&] { return !running() || shown(); }, std::chrono::seconds(60));
    ASSERT_TRUE(started && running()) << testing::fileText(dir.path() / "output.txt");
    // Some seconds later it is still there: the start-up no longer ends without credentials.
    sleep(3);
    EXPECT_TRUE(running()) << testing::fileText(dir.path() / "output.txt");
    EXPECT_TRUE(shown());
    EXPECT_FALSE(fs::exists(home / ".config" / "tavelund" / "credentials.xml"));
}

}  // namespace
}  // namespace tavelund
