/*
 * Times loading, searching and listing a generated settings table of 100000 registrations. The
 * file is written once and parsed once for the searches, both on first use through function-local
 * statics and before a timed loop starts. Each benchmark checks its result after the loop, outside
 * the measured time, and reports an error if the work measured was not the work intended.
 */
#include "bench/associationtable.h"
#include "settings/associationlist.h"
#include "settings/associations.h"
#include "settings/settingslines.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <fstream>
#include <memory>
#include <string>

namespace {

constexpr int Associations = 100000;
// Three head lines, four lines for each record and the end marker: 3 + 400000 + 1 = 400004.
constexpr int TableLines = 3 + 4 * Associations + 1;

// The file, written once into a temporary folder for the whole run.
const std::string &largeSettingsFile()
{
    // Declared before path and kept for the whole process; QTemporaryDir removes the folder when
    // it is destroyed at exit.
    static const auto dir = std::make_unique<QTemporaryDir>();
    static const std::string path = [] {
        const std::string path = dir->filePath(QStringLiteral("pelmoru.dat")).toStdString();
        const std::string text = AssociationTableText(Associations);
        // The temporary stream is closed at the end of this statement, so the file is complete
        // before its path is returned. Binary mode leaves the CR LF pairs as generated.
        std::ofstream(path, std::ios::binary).write(text.data(), std::streamsize(text.size()));
        return path;
    }();
    return path;
}

const SettingsLines &largeTable()
{
    static const SettingsLines lines = [] {
        SettingsLines lines;
        lines.LoadFromFile(largeSettingsFile());
        return lines;
    }();
    return lines;
}

void BM_LoadFromFile(benchmark::State &state)
{
    const std::string &path = largeSettingsFile();
    for (auto _ : state) {
        // A new object in each iteration, so its construction and destruction are part of the
        // measured time.
        SettingsLines lines;
        lines.LoadFromFile(path);
        benchmark::DoNotOptimize(lines.Count());
    }
    SettingsLines check;
    check.LoadFromFile(path);
    if (check.Count() != TableLines)
        state.SkipWithError("the table does not have the expected number of lines");
    state.counters["lines"] = TableLines;
}
BENCHMARK(BM_LoadFromFile)->Unit(benchmark::kMillisecond);

void BM_FindProgramMiss(benchmark::State &state)
{
    const SettingsLines &lines = largeTable();
    for (auto _ : state)
        benchmark::DoNotOptimize(FindProgram(lines, "#!~"));
    // The generated keys consist of letters and digits, so this one cannot be among them.
    if (!FindProgram(lines, "#!~").empty())
        state.SkipWithError("the missing extension was found");
}
BENCHMARK(BM_FindProgramMiss)->Unit(benchmark::kMillisecond);

void BM_FindProgramHit(benchmark::State &state)
{
    const SettingsLines &lines = largeTable();
    // The last key recorded for an extension wins, so a hit scans the whole
    // table just as a miss does.
    const std::string ext = AssociationKey(Associations - 1);
    for (auto _ : state)
        benchmark::DoNotOptimize(FindProgram(lines, ext));
    // Record 99999 has the key "d48". Keys repeat after 26 * 36 * 36 = 33696 records, so 32607 and
    // 66303 share it, and the check fails if one of their programs is returned.
    if (FindProgram(lines, ext) != AssociationProgram(Associations - 1))
        state.SkipWithError("the newest record was not found");
}
BENCHMARK(BM_FindProgramHit)->Unit(benchmark::kMillisecond);

// What a name whose last three characters find nothing pays on top: the
// walk again, for its own extension.
void BM_FindRecordedProgramMiss(benchmark::State &state)
{
    const SettingsLines &lines = largeTable();
    for (auto _ : state)
        benchmark::DoNotOptimize(FindRecordedProgram(lines, "markdown"));
    // The generated keys have three characters, so an eight-letter extension matches none.
    if (!FindRecordedProgram(lines, "markdown").empty())
        state.SkipWithError("the missing extension was found");
}
BENCHMARK(BM_FindRecordedProgramMiss)->Unit(benchmark::kMillisecond);

// What the association list pays to open on a large table.
void BM_ListAssociations(benchmark::State &state)
{
    const SettingsLines &lines = largeTable();
    std::size_t rows = 0;
    for (auto _ : state) {
        const std::vector<AssociationEntry> entries = ListAssociations(lines);
        rows = entries.size();
        benchmark::DoNotOptimize(rows);
    }
    // Only an empty list counts as an error. The 100000 records hold just 33696 different keys,
    // and the counter below shows how many rows came out.
    if (rows == 0)
        state.SkipWithError("no association was listed");
    state.counters["rows"] = double(rows);
}
BENCHMARK(BM_ListAssociations)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
