#pragma once
// A TCP proxy on 127.0.0.1 that stands for a network between the program and its Firebird
// server: every chunk of bytes is held for a fixed time in each direction, in order, and the
// turns of the conversation are counted, so that a benchmark or a test sees how many round trips
// a piece of work costs and what they cost at a given distance.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <thread>

namespace fat::tools {

// What the proxy counts. Plain atomics, so that the block may live in memory shared with another
// process (the benchmark runs the proxy in a process of its own).
struct ProxyCounters {
    // Turns in which a client sends after it has received something: a request that had to wait
    // for an answer, i.e. one round trip of the conversation.
    std::atomic<std::uint64_t> roundTrips{0};
    std::atomic<std::uint64_t> connections{0};
    std::atomic<std::uint64_t> bytesToServer{0};
    std::atomic<std::uint64_t> bytesToClient{0};
};

// Bounds of one proxy: it serves a test or a benchmark run, never more.
struct ProxyLimits {
    int maxConnections = 32;                             // further connections are refused
    std::chrono::seconds lifetime{6 * 3600};             // the proxy stops by itself after this
    std::size_t maxQueuedBytes = std::size_t{64} << 20;  // per direction of a connection: reading pauses above it
};

class DelayProxy {
public:
    // Listens on 127.0.0.1 at a free port and forwards every connection to 127.0.0.1:targetPort,
    // each direction delayed by oneWayDelay (half the round trip). Counters are kept in
    // `counters` when given (it must outlive the proxy), else in the proxy itself.
    DelayProxy(int targetPort, std::chrono::microseconds oneWayDelay, ProxyLimits limits = {},
               ProxyCounters* counters = nullptr);
    ~DelayProxy();
    DelayProxy(const DelayProxy&) = delete;
    DelayProxy& operator=(const DelayProxy&) = delete;

    int port() const { return port_; }
    const ProxyCounters& counters() const { return *counters_; }
    std::uint64_t roundTrips() const { return counters_->roundTrips.load(); }

    // Serves in a thread of its own until stop() or the destructor.
    void start();
    void stop();

    // Breaks every connection it carries at this moment, as a failing network would: both ends
    // are reset and bytes still held are dropped. Returns once they are gone; connections made
    // afterwards are served as before. Raises when the proxy is not serving.
    void cutConnections();

    // Serves in the calling thread until `stopFd` becomes readable or is closed by its other end,
    // or the lifetime has passed. Closes every connection before it returns.
    void run(int stopFd);

private:
    int targetPort_;
    std::chrono::microseconds delay_;
    ProxyLimits limits_;
    ProxyCounters ownCounters_;
    ProxyCounters* counters_;
    int listenFd_ = -1;
    int port_ = 0;
    int stopPipe_[2] = {-1, -1};
    int cutPipe_[2] = {-1, -1};     // a byte asks the serving loop to cut
    std::mutex cutMutex_;
    std::condition_variable cutDone_;
    std::uint64_t cutsAsked_ = 0;   // under cutMutex_: bytes written to cutPipe_
    std::uint64_t cutsMade_ = 0;    // under cutMutex_: bytes the loop has answered with a cut
    std::thread thread_;
};

} // namespace fat::tools
