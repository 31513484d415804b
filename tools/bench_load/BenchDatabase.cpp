/*
 * Builds and caches the benchmark's ERP databases, and makes the copies each run works on.
 * GeneratedDatabase names each cached file by the invoice count and a fingerprint of the
 * generator. The fingerprint comes from generating a 48-invoice database, digesting it and hashing
 * the text. It is worked out once per process and exported through FAT_BENCH_GENERATOR. A new
 * database is written to a ".part" file, started once through BenchDataModule, and only then
 * renamed. WorkCopy copies a cached file for one run, deletes it when destroyed, and builds the
 * connection string in location(), through the proxy port once routeThrough has set one.
 */
#include "BenchDatabase.h"

#include "BenchDataModule.h"
#include "DatabaseDigest.h"

#include "db/DemoData.h"
#include "db/ErpSchema.h"
#include "platform/core/Errors.h"
#include "platform/sql/Connection.h"
#include "platform/sql/Query.h"

#include <pwd.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace bench {

const char* LocationName(Location location) { return location == Location::Embedded ? "embedded" : "server"; }

std::string CacheDir() {
    const char* dir = std::getenv("FAT_BENCH_DIR");
    // An unset variable and an empty one both fall back to the default folder.
    return dir && *dir ? dir : "/tmp/fat-bench";
}

namespace {

// Deletes whatever is at `file` first, so the database holds only this call's schema and demo
// data: n pending invoices spread over 30 days.
void Generate(const std::string& file, int n) {
    std::filesystem::remove(file);
    fat::sql::Connection::createDatabase(file, "SYSDBA", "fennelrot");
    fat::sql::Connection c;
    c.params() = {"Database=" + file, "User_Name=SYSDBA", "Password=fennelrot"};
    c.open();
    fat::db::CreateErpSchema(c);
    fat::db::DemoDataOptions options;
    options.pendingInvoices = n;
    options.spanDays = 30; // a month of invoices
    fat::db::GenerateDemoData(c, options);
}

// What the generator makes of a small database, as a short text: its output changes with its
// code, and a database made by another version of it must not be taken from the cache.
std::string GeneratorFingerprint() {
    // The process id keeps parallel benchmark processes from sharing a probe file. The Remove
    // guard deletes it when the function leaves, also when Generate or the query throws, and its
    // error_code keeps the destructor from throwing.
    const std::string file = CacheDir() + "/fingerprint-" + std::to_string(getpid()) + ".fdb";
    struct Remove {
        std::string file;
        ~Remove() {
            std::error_code ignored;
            std::filesystem::remove(file, ignored);
        }
    } remove{file};
    // A small database keeps the probe short while still running the whole generator.
    Generate(file, 48);
    std::string text = DatabaseDigest(file);
    {
        fat::sql::Connection c;
        c.params() = {"Database=" + file, "User_Name=SYSDBA", "Password=fennelrot"};
        c.open();
        fat::sql::Query q(c);
        // The query builds one text of counts and sums over orders, items (prices, billing dates
        // and their hours), grade quantities and instalments. Selecting from RDB$DATABASE yields
        // exactly one row. Each coalesce turns the null sum of an empty table into 0; otherwise
        // the whole concatenation would be null.
        q.setSql("select (select count(*) || '/' || coalesce(sum(COMISSREC_PV), 0) from PEDVENDA)"
                 " || ' ' || (select count(*) || '/' || coalesce(sum(PRECO_IT), 0) || '/' || count(DTFATUR_IT)"
                 "   || '/' || coalesce(sum(extract(hour from DTFATUR_IT)), 0) from ITENSPV)"
                 " || ' ' || (select count(*) || '/' || coalesce(sum(QTPED_IT), 0) from ITENSPVGRADE)"
                 " || ' ' || (select count(*) from PEDVENDA_PARCELAS) from RDB$DATABASE");
        q.open();
        text += " " + q.field(0).asString();
    }
    std::uint32_t h = 2166136261u; // FNV-1a
    for (unsigned char c : text) h = (h ^ c) * 16777619u;
    // Eight hex digits of the 32-bit hash plus the terminating zero.
    char hex[9];
    std::snprintf(hex, sizeof hex, "%08x", h);
    return hex;
}

// Worked out once and handed to the children through the environment.
const std::string& Fingerprint() {
    // The static is initialised once per process. A non-empty FAT_BENCH_GENERATOR is taken as it
    // stands. Otherwise the value is computed and exported with overwrite, so processes started
    // afterwards inherit it and skip the probe.
    static const std::string fingerprint = [] {
        if (const char* known = std::getenv("FAT_BENCH_GENERATOR"); known && *known) return std::string(known);
        std::string made = GeneratorFingerprint();
        setenv("FAT_BENCH_GENERATOR", made.c_str(), 1);
        return made;
    }();
    return fingerprint;
}

} // namespace

std::string GeneratedDatabase(int n) {
    std::filesystem::create_directories(CacheDir());
    // For example, n = 1000 with fingerprint 0a1b2c3d gives CacheDir()/erp-1000-0a1b2c3d.fdb.
    const std::string path = CacheDir() + "/erp-" + std::to_string(n) + "-" + Fingerprint() + ".fdb";
    // Existence alone counts as a cache hit. This holds because only a finished file is ever
    // renamed to this path.
    if (std::filesystem::exists(path)) return path;

    std::fprintf(stderr, "generating %d pending invoices into %s ...\n", n, path.c_str());
    const auto start = std::chrono::steady_clock::now();
    const std::string partial = path + ".part";
    // Generating under the ".part" name means a run that dies midway leaves nothing that the check
    // above would take for a finished database.
    Generate(partial, n);
    {
        // The program's start-up writes the parameters' defaults into PARAM; done here once, so
        // that every copy starts from the state a site has.
        BenchDataModule started(partial);
    }
    // Runs after the module's scope has closed, so the file is complete and no longer open when it
    // takes its final name.
    std::filesystem::rename(partial, path);
    std::fprintf(stderr, "  generated in %.0f s\n",
                 std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    return path;
}

namespace {

std::string ServerDir() {
    const char* dir = std::getenv("FAT_FB_SERVER_DIR");
    if (!dir || !*dir)
        throw fat::Error("the server location needs FAT_FB_SERVER_DIR, the folder of a running server's databases"
                         " (scripts/bench.sh starts one)");
    // Throws when the variable is unset or empty, before any copy is made.
    return dir;
}

} // namespace

WorkCopy::WorkCopy(const std::string& generated, Location location, const std::string& tag) : location_(location) {
    const std::string dir = location == Location::Server ? ServerDir() : CacheDir();
    // The process id and the tag keep the phase and floor copies of one process apart, and the
    // copies of parallel processes too.
    file_ = dir + "/run-" + std::to_string(getpid()) + "-" + tag + ".fdb";
    // A leftover file of the same name is replaced rather than failing the copy.
    std::filesystem::copy_file(generated, file_, std::filesystem::copy_options::overwrite_existing);
    if (location == Location::Server) {
        const passwd* fb = getpwnam("firebird");
        // If the user is missing or chown fails, the copy is removed here. The destructor does not
        // run for a constructor that throws.
        if (!fb || chown(file_.c_str(), fb->pw_uid, fb->pw_gid) != 0) {
            std::filesystem::remove(file_);
            throw fat::Error("cannot give " + file_ + " to the firebird user");
        }
    }
}

WorkCopy::~WorkCopy() {
    std::error_code ignored;
    std::filesystem::remove(file_, ignored);
}

std::string WorkCopy::location() const {
    if (location_ == Location::Embedded) return file_;
    return proxyPort_ ? "127.0.0.1/" + std::to_string(proxyPort_) + ":" + file_ : "127.0.0.1:" + file_;
}

} // namespace bench
