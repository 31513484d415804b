/*
 * Prints the machine, a table of every phase's figures, and one verdict line per target.
 * PrintTargets returns true only if every check that found its figures was met; a check whose runs
 * are missing is skipped. Find picks a run by location, phase, n and round trip; a negative rtt
 * selects straight runs. Ratio returns 0 when the divisor is not positive, so empty phases print
 * zeros rather than dividing by zero.
 */
#include "Report.h"

#include <cstdio>
#include <fstream>
#include <string>
#include <thread>

namespace bench {
namespace {

// Load and save, embedded at N = 10000, may take at most 1.3 times their floor.
constexpr int RatioSize = 10000;
constexpr double RatioTarget = 1.3;
// Time at 50000 over time at 10000: five times the data may take at most 5.5 times as long.
constexpr int GrowthFrom = 10000, GrowthTo = 50000;
constexpr double GrowthTarget = 5.5;
// Straight runs at N = 50000 must peak under 1024 MB.
constexpr int MemorySize = 50000;
constexpr double MemoryTargetMb = 1024;
// The billing window may add at most 10 % to the load.
constexpr double WindowTarget = 1.10;
// The preview does the save's work and rolls it back: no slower than the save, up to noise (at
// N = 10000: at 1000 the preview's first preparation of the save's statements weighs).
constexpr double PreviewTarget = 1.10;
// Round trips through the proxy at N = 1,000 and 10,000: per invoice for the load and the save,
// per ticked copy for the reprocessing (each copy is written in a transaction step of its own).
constexpr double TripsPerInvoiceTarget = 0.2;
// Round trips allowed per ticked copy in the reprocessing.
constexpr double TripsPerCopyTarget = 3;
constexpr int DistantSize = 1000;
// A server run through a 20 ms proxy at N = 1000: the load within 8 s, load and save together
// within 15 s.
constexpr double DistantRttMs = 20, DistantLoadTarget = 8, DistantLoadSaveTarget = 15; // seconds

// Returns an empty string when the file cannot be read or no line starts with the prefix.
std::string FirstLineWith(const char* file, const std::string& prefix) {
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(prefix, 0) == 0) return line;
    return {};
}

// "model name\t: Some CPU" gives "Some CPU". A line without a colon comes back whole, and nothing
// after the colon gives an empty string.
std::string AfterColon(const std::string& line) {
    const auto colon = line.find(':');
    if (colon == std::string::npos) return line;
    auto start = line.find_first_not_of(" \t", colon + 1);
    return start == std::string::npos ? std::string() : line.substr(start);
}

// A straight run (rttMs < 0) or one through the proxy at that round trip.
const PhaseFigures* Find(const Results& r, const std::string& location, const std::string& phase, int n,
                         double rttMs = -1) {
    // The round trip is compared with ==, so callers must pass the value the run was recorded
    // with.
    for (const auto& f : r.phases)
        if (f.location == location && f.phase == phase && f.n == n && (rttMs < 0 ? f.rttMs < 0 : f.rttMs == rttMs))
            return &f;
    return nullptr;
}

double Ratio(double a, double b) { return b > 0 ? a / b : 0; }

const char* Verdict(bool met) { return met ? "met" : "MISSED"; }

} // namespace

void PrintMachine() {
    std::string load;
    // std::ws skips leading blanks; the whole loadavg line is printed, process counts included.
    std::getline(std::ifstream("/proc/loadavg") >> std::ws, load);
    std::printf("machine: %u cores, %s, %s of RAM; load average at the start: %s\n",
                std::thread::hardware_concurrency(), AfterColon(FirstLineWith("/proc/cpuinfo", "model name")).c_str(),
                AfterColon(FirstLineWith("/proc/meminfo", "MemTotal")).c_str(), load.c_str());
}

void PrintTable(const Results& r) {
    std::printf("\n%-9s %6s %-10s %6s %8s %8s %8s %8s %9s %9s %8s %9s %8s %8s | %8s %8s %6s %6s %5s\n", "location",
                "rtt ms", "phase", "N", "invoices", "wall s", "cpu s", "inv/s", "stmts", "stmts/inv", "trips",
                "trips/inv", "rows", "peak MB", "floor s", "floor cpu", "ratio", "cpu r.", "same");
    for (const auto& f : r.phases) {
        // A dash stays in these columns for straight runs, which have no round trip.
        char rtt[16] = "-", trips[24] = "-", tripsPer[24] = "-";
        if (f.rttMs >= 0) {
            std::snprintf(rtt, sizeof rtt, "%g", f.rttMs);
            std::snprintf(trips, sizeof trips, "%llu", static_cast<unsigned long long>(f.roundTrips));
            std::snprintf(tripsPer, sizeof tripsPer, "%.3f", Ratio(double(f.roundTrips), f.items));
        }
        std::printf("%-9s %6s %-10s %6d %8d %8.2f %8.2f %8.0f %9llu %9.1f %8s %9s %8llu %8.1f", f.location.c_str(), rtt,
                    f.phase.c_str(), f.n, f.items, f.time.wall, f.time.cpu, Ratio(f.items, f.time.wall),
                    static_cast<unsigned long long>(f.statements), Ratio(double(f.statements), f.items), trips, tripsPer,
                    static_cast<unsigned long long>(f.rowsWritten), f.peakKb / 1024.0);
        // Runs without a floor print dashes so the columns stay aligned.
        if (f.hasFloor)
            std::printf(" | %8.2f %8.2f %6.2f %6.2f %5s\n", f.floor.time.wall, f.floor.time.cpu,
                        Ratio(f.time.wall, f.floor.time.wall), Ratio(f.time.cpu, f.floor.time.cpu),
                        f.sameState ? "yes" : "NO");
        else
            std::printf(" | %8s %8s %6s %6s %5s\n", "-", "-", "-", "-", "-");
    }
    std::printf("(invoices: those the phase handled; for the reprocessing, the copies listed and ticked. rtt: the round"
                " trip of the delay proxy the run went through (-: straight, no proxy). trips: round trips, the turns"
                " in which the program sent after it had received, counted by the proxy. rows: rows its"
                " inserts, updates and deletes changed (counted by the floor). floor: the phase's statements replayed"
                " through the Firebird layer alone (not through the proxy). ratio: phase / floor, wall and CPU time."
                " same: the replay left its copy in the state the phase left its own.)\n");
    // The window figures exist only when a window run was made.
    if (r.window) {
        const WindowFigures& w = *r.window;
        std::printf("\nwindow run, N = %d (%d invoices, best of %d rounds): without a window %.2f s (cpu %.2f),"
                    " in the billing window %.2f s (cpu %.2f): %.3f x\n",
                    w.n, w.items, w.rounds, w.windowless.wall, w.windowless.cpu, w.window.wall, w.window.cpu,
                    Ratio(w.window.wall, w.windowless.wall));
        std::printf("preview of the save, same run: computed alone %.2f s (cpu %.2f), opened in its window from"
                    " \"Prévia\" %.2f s (cpu %.2f)\n",
                    w.previewWindowless.wall, w.previewWindowless.cpu, w.previewWindow.wall, w.previewWindow.cpu);
    }
}

bool PrintTargets(const Results& r) {
    bool all = true;
    std::printf("\ntargets:\n");
    for (const char* phase : {"load", "save"})
        if (const PhaseFigures* f = Find(r, "embedded", phase, RatioSize); f && f->hasFloor) {
            const double ratio = Ratio(f->time.wall, f->floor.time.wall);
            const bool met = ratio <= RatioTarget;
            all = all && met;
            std::printf("  %-9s ratio to the floor at N = %d, embedded: %.2f (cpu %.2f), at most %.1f: %s\n", phase,
                        RatioSize, ratio, Ratio(f->time.cpu, f->floor.time.cpu), RatioTarget, Verdict(met));
        }
    for (const char* location : {"embedded", "server"})
        for (const char* phase : {"load", "save", "reprocess"}) {
            const PhaseFigures* a = Find(r, location, phase, GrowthFrom);
            const PhaseFigures* b = Find(r, location, phase, GrowthTo);
            if (!a || !b) continue;
            // For example, 4 s at 10000 and 20 s at 50000 give 5.00, at most 5.5: met.
            const double growth = Ratio(b->time.wall, a->time.wall);
            const bool met = growth <= GrowthTarget;
            all = all && met;
            std::printf("  %-9s time(%d) / time(%d), %s: %.2f (cpu %.2f), at most %.1f: %s\n", phase, GrowthTo,
                        GrowthFrom, location, growth, Ratio(b->time.cpu, a->time.cpu), GrowthTarget, Verdict(met));
        }
    // Each preview at N = 10000 is paired with the save of the same location, N and round trip.
    for (const auto& p : r.phases)
        if (p.phase == "preview" && p.n == RatioSize)
            if (const PhaseFigures* s = Find(r, p.location, "save", p.n, p.rttMs)) {
                const double ratio = Ratio(p.time.wall, s->time.wall);
                const bool met = ratio <= PreviewTarget;
                all = all && met;
                std::printf("  preview   time / save time at N = %d, %s%s: %.2f (cpu %.2f), at most %.2f: %s\n", p.n,
                            p.location.c_str(), p.rttMs >= 0 ? (", rtt " + std::to_string(int(p.rttMs)) + " ms").c_str() : "",
                            ratio, Ratio(p.time.cpu, s->time.cpu), PreviewTarget, Verdict(met));
            }
    // Only proxy runs at N = 1000 and 10000 are judged. Reprocessing is held to 3 trips per ticked
    // copy, the others to 0.2 per invoice: 150 trips for 1000 invoices gives 0.150, met.
    for (const auto& f : r.phases)
        if (f.rttMs >= 0 && (f.n == 1000 || f.n == 10000)) {
            const bool copias = f.phase == "reprocess";
            const double per = Ratio(double(f.roundTrips), f.items);
            const double target = copias ? TripsPerCopyTarget : TripsPerInvoiceTarget;
            const bool met = per <= target;
            all = all && met;
            std::printf("  %-9s round trips per %s at N = %d, rtt %g ms: %.3f, at most %.1f: %s\n", f.phase.c_str(),
                        copias ? "ticked copy" : "invoice", f.n, f.rttMs, per, target, Verdict(met));
        }
    // The load+save check is made only when the matching save run also exists.
    if (const PhaseFigures* f = Find(r, "server", "load", DistantSize, DistantRttMs)) {
        const bool met = f->time.wall <= DistantLoadTarget;
        all = all && met;
        std::printf("  load      time at N = %d, rtt %g ms: %.2f s, at most %g s: %s\n", DistantSize, DistantRttMs,
                    f->time.wall, DistantLoadTarget, Verdict(met));
        if (const PhaseFigures* s = Find(r, "server", "save", DistantSize, DistantRttMs)) {
            const double both = f->time.wall + s->time.wall;
            const bool metBoth = both <= DistantLoadSaveTarget;
            all = all && metBoth;
            std::printf("  load+save time at N = %d, rtt %g ms: %.2f s, at most %g s: %s\n", DistantSize, DistantRttMs,
                        both, DistantLoadSaveTarget, Verdict(metBoth));
        }
    }
    for (const auto& f : r.phases)
        if (f.n == MemorySize && f.rttMs < 0) {
            const bool met = f.peakKb / 1024.0 < MemoryTargetMb;
            all = all && met;
            std::printf("  %-9s peak memory at N = %d, %s: %.0f MB, under %.0f MB: %s\n", f.phase.c_str(), MemorySize,
                        f.location.c_str(), f.peakKb / 1024.0, MemoryTargetMb, Verdict(met));
        }
    if (r.window) {
        const double ratio = Ratio(r.window->window.wall, r.window->windowless.wall);
        const bool met = ratio <= WindowTarget;
        all = all && met;
        std::printf("  window run at N = %d: %.3f x the load without a window, at most %.2f: %s\n", r.window->n, ratio,
                    WindowTarget, Verdict(met));
        // The preview opened in its window is compared with the embedded save at the window run's
        // N.
        if (const PhaseFigures* save = Find(r, "embedded", "save", r.window->n)) {
            const double previa = Ratio(r.window->previewWindow.wall, save->time.wall);
            const bool metPrevia = previa <= PreviewTarget;
            all = all && metPrevia;
            std::printf("  preview   opened in its window / save time at N = %d, embedded: %.2f, at most %.2f: %s\n",
                        r.window->n, previa, PreviewTarget, Verdict(metPrevia));
        }
    }
    // A floor whose replay left another state fails the whole report, whatever the times.
    for (const auto& f : r.phases)
        if (f.hasFloor && !f.sameState) {
            all = false;
            std::printf("  %s at N = %d, %s: the replay did not reproduce the phase's writes\n", f.phase.c_str(), f.n,
                        f.location.c_str());
        }
    return all;
}

} // namespace bench
