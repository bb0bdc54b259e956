#pragma once
// A subcommand of `arbook` that serves until it is stopped (`service`, `serve-web`), run in its own
// process as a user runs it: its first line on stdout names the port it chose (`--port 0`), so no
// port is probed beforehand. A test that fails before stopping it does not leave it running.

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace arbook::test {

class ServingProcess {
public:
    // Starts `exe` with `args` and reads its first line (until it has bound its port, or has ended).
    ServingProcess(const std::string& exe, std::vector<std::string> args) {
        int out[2];
        if (::pipe2(out, O_CLOEXEC) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        args.insert(args.begin(), exe);
        std::vector<char*> argv;
        for (auto& w : args) argv.push_back(w.data());
        argv.push_back(nullptr);
        if (posix_spawn(&pid_, exe.c_str(), &actions, nullptr, argv.data(), environ) != 0) pid_ = 0;
        posix_spawn_file_actions_destroy(&actions);
        ::close(out[1]);
        pipe_ = out[0];  // kept open until the end: the process's last line goes there
        char c = 0;
        while (pid_ > 0 && ::read(pipe_, &c, 1) == 1 && c != '\n') firstLine_ += c;
    }
    ~ServingProcess() {
        if (pid_ > 0 && ::kill(pid_, SIGKILL) == 0) ::waitpid(pid_, nullptr, 0);
        if (pipe_ >= 0) ::close(pipe_);
    }
    ServingProcess(const ServingProcess&) = delete;
    ServingProcess& operator=(const ServingProcess&) = delete;

    bool started() const { return pid_ > 0; }
    const std::string& firstLine() const { return firstLine_; }
    // The port after "http://127.0.0.1:" in the first line; 0 when there is none.
    int port() const {
        const std::string from = "http://127.0.0.1:";
        const auto at = firstLine_.find(from);
        return at == std::string::npos ? 0 : std::atoi(firstLine_.c_str() + at + from.size());
    }
    // Sends SIGTERM and waits: the exit code, or -1 when it did not exit normally.
    int stop() {
        if (pid_ <= 0 || ::kill(pid_, SIGTERM) != 0) return -1;
        int status = 0;
        const bool waited = ::waitpid(pid_, &status, 0) == pid_;
        pid_ = 0;
        return waited && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    pid_t pid_ = 0;
    int pipe_ = -1;
    std::string firstLine_;
};

}  // namespace arbook::test
