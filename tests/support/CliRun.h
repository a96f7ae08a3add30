#pragma once
// tavelund-cli run as a program, as a seller or a script runs it. The test target defines
// TAVELUND_CLI_EXECUTABLE, the program's path.

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "support/FileText.h"

namespace tavelund::testing {

struct CliRun {
    int exitCode = -1;
    std::string out;  // standard output
    std::string err;  // standard error

    // The last line of standard error, without its line end.
    std::string lastError() const {
        std::string text = err;
        while (!text.empty() && text.back() == '\n') {
            text.pop_back();
        }
        return text.substr(text.rfind('\n') == std::string::npos ? 0 : text.rfind('\n') + 1);
    }
};

inline std::string shellQuoted(const std::string& word) {
    std::string quoted = "'";
    for (char c : word) {
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return quoted + "'";
}

// Runs the program `executable` (a copy of tavelund-cli, say) with `arguments` and, besides this
// process's environment, the variables of `environment` ("NAME=value"); its standard output and
// error go to files in `folder`, so standard error is no terminal and no progress line shows.
inline CliRun runProgram(const std::filesystem::path& executable,
                         const std::vector<std::string>& arguments,
                         const std::filesystem::path& folder,
                         const std::vector<std::string>& environment = {}) {
    std::string command = "env";
    for (const std::string& variable : environment) {
        command += " " + shellQuoted(variable);
    }
    command += " " + shellQuoted(executable.string());
    for (const std::string& argument : arguments) {
        command += " " + shellQuoted(argument);
    }
    const std::filesystem::path out = folder / "stdout.txt";
    const std::filesystem::path err = folder / "stderr.txt";
    command += " >" + shellQuoted(out.string()) + " 2>" + shellQuoted(err.string());
    CliRun run;
    const int status = std::system(command.c_str());
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.out = fileText(out);
    run.err = fileText(err);
    return run;
}

// tavelund-cli itself, run so.
inline CliRun runCli(const std::vector<std::string>& arguments, const std::filesystem::path& folder,
                     const std::vector<std::string>& environment = {}) {
    return runProgram(TAVELUND_CLI_EXECUTABLE, arguments, folder, environment);
}

// Starts tavelund-cli with `arguments` and returns at once with its process id; its standard output
// and error go to "stdout.txt" and "stderr.txt" in `folder`, appended.
inline pid_t startCli(const std::vector<std::string>& arguments,
                      const std::filesystem::path& folder) {
    std::vector<std::string> words = {TAVELUND_CLI_EXECUTABLE};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);
    const std::string out = (folder / "stdout.txt").string();
    const std::string err = (folder / "stderr.txt").string();
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(::open(out.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644), STDOUT_FILENO);
        dup2(::open(err.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644), STDERR_FILENO);
        execv(argv[0], argv.data());
        _exit(127);
    }
    return pid;
}

// Waits for a program startCli started; its exit status, or 128 + the signal that ended it.
inline int waitForCli(pid_t pid) {
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace tavelund::testing
