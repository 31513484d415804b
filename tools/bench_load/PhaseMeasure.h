#pragma once
// One phase measured: run on the data module with every statement recorded, then the record
// replayed on the floor copy, a twin of the phase's database in the state it had before the phase.
#include "BenchDatabase.h"
#include "Clock.h"
#include "StatementReplay.h"

#include "datamodule/TDM.h"
#include "delay_proxy/DelayProxy.h"

#include <cstdint>
#include <functional>
#include <string>

namespace bench {

struct PhaseFigures {
    std::string phase;
    std::string location;
    int n = 0;              // pending invoices generated
    int items = 0;          // invoices (copies, for the reprocessing) the phase handled
    Span time;
    std::uint64_t statements = 0;
    std::uint64_t prepared = 0;    // statements the phase prepared
    std::uint64_t rowsWritten = 0; // rows its inserts, updates and deletes changed (counted by the replay)
    long peakKb = 0;               // the process's peak resident memory while the phase ran
    double rttMs = -1;             // the round trip of the delay proxy it ran through; -1: none
    std::uint64_t roundTrips = 0;  // turns of its conversation with the server (through the proxy only)
    ReplayFigures floor;
    bool hasFloor = false;         // the floor was measured (not through a proxy, nor skipped)
    bool sameState = false;        // the replay left its copy as the phase left its own
};

// `phase` returns the count of items it handled. `proxy`: the counters of the delay proxy the
// phase's connection goes through, if any; the floor is then left out (it would pay the same
// delays again for the same statements).
PhaseFigures MeasurePhase(const std::string& name, fat::TDM& dm, const WorkCopy& phaseCopy, const WorkCopy& floorCopy,
                          const std::function<int()>& phase, const fat::tools::ProxyCounters* proxy = nullptr);

// The peak resident memory, reset to the current resident size (Linux), and read.
void ResetPeakMemory();
long PeakMemoryKb();

} // namespace bench
