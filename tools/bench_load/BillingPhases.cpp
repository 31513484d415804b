/*
 * Runs the requested billing phases on two copies of the same generated database and collects one
 * figure set per phase. Load, preview and save share one data module, so preview and save work on
 * the rows the load fetched. Reprocessing first unbalances both copies the same way, then opens a
 * fresh module. While it runs, message boxes are counted instead of shown; the previous presenter
 * comes back when the function leaves, also on an exception.
 */
#include "BillingPhases.h"

#include "BenchDataModule.h"

#include "generation/PreviaGravacao.h"
#include "platform/core/UserMessages.h"

#include <cstdio>

namespace bench {

std::vector<PhaseFigures> RunBillingPhases(Location location, int n, const std::set<std::string>& phases,
                                           const ProxyProcess* proxy, double rttMs) {
    const std::string generated = GeneratedDatabase(n);
    // The phase runs on one copy, its floor on the other; each step leaves both in the same state.
    WorkCopy phaseCopy(generated, location, "phase");
    // Both copies come from the same generated file, so the floor's replay starts from the state
    // the phase started from.
    WorkCopy floorCopy(generated, location, "floor");
    if (proxy) {
        phaseCopy.routeThrough(proxy->port());
        floorCopy.routeThrough(proxy->port());
    }
    // Null without a proxy, which MeasurePhase takes as a straight run that also measures a floor.
    const fat::tools::ProxyCounters* counters = proxy ? &proxy->counters() : nullptr;
    std::vector<PhaseFigures> figures;
    // Stamps every figure set with the location, n and the round trip. The round trip is -1
    // without a proxy, the value Report's lookups use for straight runs.
    const auto keep = [&](PhaseFigures f) {
        f.location = LocationName(location);
        f.n = n;
        f.rttMs = proxy ? rttMs : -1;
        figures.push_back(f);
    };

    // The save refuses some invoices with a message box: counted, not shown.
    int refused = 0;
    // Every refused invoice's message box raises `refused` instead of waiting for a user. The
    // Restore guard below puts the old presenter back.
    const fat::MessagePresenter previous =
        fat::SetMessagePresenter([&refused](const fat::MessageBoxRequest&) { ++refused; });
    struct Restore {
        fat::MessagePresenter previous;
        ~Restore() { fat::SetMessagePresenter(previous); }
    } restore{previous};

    // Any of these three phases opens the module, and the load is always measured first because
    // the preview and the save read what it fetched into cdsGera.
    if (phases.count("load") || phases.count("preview") || phases.count("save")) {
        BenchDataModule module(phaseCopy.location());
        fat::TDM& dm = module.dm();
        keep(MeasurePhase("load", dm, phaseCopy, floorCopy, [&dm] {
            dm.AbrirNotasPendentes("", 0, 0);
            return dm.cdsGera.recordCount();
        }, counters));
        // The preview runs the save and rolls it back: the save after it finds the same work.
        if (phases.count("preview")) {
            keep(MeasurePhase("preview", dm, phaseCopy, floorCopy, [&dm] {
                return static_cast<int>(dm.PreverGravacao().Notas.size());
            }, counters));
        }
        if (phases.count("save")) {
            keep(MeasurePhase("save", dm, phaseCopy, floorCopy, [&dm] {
                dm.GravarNotasPendentes();
                return dm.cdsGera.recordCount();
            }, counters));
            std::fprintf(stderr, "  save: %d invoices refused by its validation\n", refused);
        }
    }
    if (phases.count("reprocess")) {
        // Both copies get the same change, so the floor replays the reprocessing from the same
        // state. Only the phase copy's count is printed.
        const int changed = UnbalanceCopies(phaseCopy.location());
        UnbalanceCopies(floorCopy.location());
        std::fprintf(stderr, "  reprocessing input: %d copies unbalanced\n", changed);
        // A new module opened after the change reads the unbalanced copies rather than state from
        // the earlier phases.
        BenchDataModule module(phaseCopy.location());
        fat::TDM& dm = module.dm();
        keep(MeasurePhase("reprocess", dm, phaseCopy, floorCopy, [&dm] { return Reprocess(dm); }, counters));
    }
    return figures;
}

} // namespace bench
