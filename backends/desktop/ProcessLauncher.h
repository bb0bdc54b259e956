#pragma once
// Starts helper programs (the browser opener) without a shell and without waiting for them, and
// collects the ones that have exited without ever blocking, so none is left as a zombie.

#include <sys/types.h>

#include <string>
#include <vector>

namespace arbook {

// The outcome of starting a program.
struct LaunchResult {
    std::string error;  // empty when the program was started
    bool ok() const { return error.empty(); }
};

class ProcessLauncher {
public:
    ProcessLauncher() = default;
    // Collects the children that have already exited; those still running are left to run.
    ~ProcessLauncher();
    ProcessLauncher(const ProcessLauncher&) = delete;
    ProcessLauncher& operator=(const ProcessLauncher&) = delete;

    // Starts argv[0], looked up on PATH, with exactly these arguments (no shell, so no argument is
    // ever interpreted) and standard input from /dev/null. Returns at once.
    LaunchResult launch(const std::vector<std::string>& argv);
    // Collects every child of this launcher that has exited. Never blocks; call it once per frame.
    void reap();
    // Children started and not yet collected.
    std::size_t running() const { return children_.size(); }

private:
    std::vector<pid_t> children_;
};

}  // namespace arbook
