#pragma once
// SIGINT and SIGTERM caught for as long as this object lives, for the subcommands that serve until
// they are stopped (`arbook service`, `arbook serve-web`). Made before the server starts, so that a
// stop signal is never missed; the default handlers come back when it goes.

namespace arbook {

class StopSignals {
public:
    StopSignals();
    ~StopSignals();
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

    // Returns once SIGINT or SIGTERM has arrived since construction.
    void wait() const;
};

}  // namespace arbook
