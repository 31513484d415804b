#pragma once
// The delay proxy in a process of its own between the benchmark and the Firebird server on
// 127.0.0.1:3050, so that its work is not counted in the phases' CPU time. Its counters live in
// memory shared with the benchmark.
#include "delay_proxy/DelayProxy.h"

#include <sys/types.h>

#include <memory>

namespace bench {

class ProxyProcess {
public:
    // Forks at once: call it before the process starts threads of its own (the Firebird client
    // library does). The round trip is split evenly between the two directions.
    explicit ProxyProcess(double roundTripMs);
    ~ProxyProcess();
    ProxyProcess(const ProxyProcess&) = delete;
    ProxyProcess& operator=(const ProxyProcess&) = delete;

    int port() const { return port_; }
    const fat::tools::ProxyCounters& counters() const { return *counters_; }

private:
    fat::tools::ProxyCounters* counters_ = nullptr;
    int port_ = 0;
    int stopFd_ = -1;
    pid_t child_ = -1;
};

} // namespace bench
