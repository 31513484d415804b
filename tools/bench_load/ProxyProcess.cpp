/*
 * Runs the delay proxy in a forked child. Its counters sit in an anonymous shared mapping, so the
 * parent sees the child's updates. The proxy is built before the fork so the port is known to
 * both. Closing the pipe's write end tells the child to stop; the destructor then waits for it and
 * unmaps the counters.
 */
#include "ProxyProcess.h"

#include "platform/core/Errors.h"

#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <new>

namespace bench {

namespace {
constexpr int ServerPort = 3050;
}

ProxyProcess::ProxyProcess(double roundTripMs) {
    void* shared = mmap(nullptr, sizeof(fat::tools::ProxyCounters), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS,
                        -1, 0);
    if (shared == MAP_FAILED) throw fat::Error("cannot map the proxy's counters");
    counters_ = new (shared) fat::tools::ProxyCounters();
    // The round trip in µs, halved: 20 ms gives 10000 µs each way.
    const auto oneWay = std::chrono::microseconds(static_cast<long long>(roundTripMs * 1000 / 2));
    // Made here so that the port is known before the fork; the child serves it.
    auto proxy = std::make_unique<fat::tools::DelayProxy>(ServerPort, oneWay, fat::tools::ProxyLimits{}, counters_);
    port_ = proxy->port();
    int stop[2];
    if (pipe(stop) != 0) throw fat::Error("cannot make the proxy's pipe");
    child_ = fork();
    if (child_ < 0) throw fat::Error("cannot start the proxy's process");
    if (child_ == 0) {
        // The child drops its copy of the write end, so only the parent's close ends the run.
        close(stop[1]);
        proxy->run(stop[0]); // until the benchmark closes its end or goes
        // _exit skips the parent's exit handlers and static destructors in the child.
        _exit(0);
    }
    close(stop[0]);
    stopFd_ = stop[1];
}

ProxyProcess::~ProxyProcess() {
    close(stopFd_);
    int status = 0;
    waitpid(child_, &status, 0);
    munmap(counters_, sizeof(fat::tools::ProxyCounters));
}

} // namespace bench
