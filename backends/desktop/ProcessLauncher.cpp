/*
 * Builds a null-terminated argument array, spawns the program and remembers its pid; reap later
 * polls the remembered pids and drops the finished ones. A child that exits stays a zombie until
 * reap reaches it, so launching relies on reap being called regularly.
 */
#include "backends/desktop/ProcessLauncher.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cerrno>
#include <system_error>

extern char** environ;

namespace arbook {

ProcessLauncher::~ProcessLauncher() { reap(); }

LaunchResult ProcessLauncher::launch(const std::vector<std::string>& argv) {
    if (argv.empty() || argv.front().empty()) return {"no program to start"};
    // The array borrows the character data of `argv`, which outlives the spawn call. posix_spawnp
    // takes non-const pointers but does not change the strings, hence the cast.
    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);

#if ARBOOK_WEB
    // A page starts no programs (wasm has no processes); the browser build opens URLs itself.
    return {"cannot start " + argv.front() + ": the browser build starts no programs"};
#else
    posix_spawn_file_actions_t actions;
    if (posix_spawn_file_actions_init(&actions) != 0) return {"cannot prepare to start " + argv.front()};
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, argv.front().c_str(), &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawnp returns the error number itself instead of reporting through errno.
    if (rc != 0) return {"cannot start " + argv.front() + ": " + std::error_code(rc, std::generic_category()).message()};
    children_.push_back(pid);
    return {};
#endif
}

void ProcessLauncher::reap() {
    // Only our own children, by id: waiting on any child would take other parts' processes away.
    children_.erase(std::remove_if(children_.begin(), children_.end(),
                                   [](pid_t pid) {
                                       int status = 0;
                                       const pid_t r = ::waitpid(pid, &status, WNOHANG);
                                       // waitpid gives 0 for a child still running, which stays
                                       // listed. ECHILD means there is no such child left to
                                       // collect; keeping its pid would poll it forever.
                                       return r == pid || (r < 0 && errno == ECHILD);
                                   }),
                    children_.end());
}

}  // namespace arbook
