#include "settings/associations.h"
#include "settings/settingslines.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <fstream>
#include <memory>
#include <string>

namespace {

constexpr int Associations = 100000;
constexpr int TableLines = 3 + 4 * Associations + 1;

// The extension of record i: three letters or digits, so keys repeat as they
// do in a table that has been added to for years.
std::string extensionOf(int i)
{
    static const char symbols[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    return {symbols[i % 26], symbols[(i / 26) % 36], symbols[(i / (26 * 36)) % 36]};
}

std::string upper(std::string text)
{
    for (char &c : text) {
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
    }
    return text;
}

std::string programOf(int i)
{
    return "/usr/bin/program" + std::to_string(i);
}

// A settings file with the head lines, 100,000 registrations and the marker.
std::string largeSettingsText()
{
    std::string text = "nomal\r\n177\r\n322\r\n";
    for (int i = 0; i < Associations; ++i) {
        const std::string ext = extensionOf(i);
        const std::string program = programOf(i);
        text += upper(ext) + "\r\n" + program + "\r\n" + ext + "\r\n" + program + "\r\n";
    }
    text += "DATA END\r\n";
    return text;
}

// The file, written once into a temporary folder for the whole run.
const std::string &largeSettingsFile()
{
    static const auto dir = std::make_unique<QTemporaryDir>();
    static const std::string path = [] {
        const std::string path = dir->filePath(QStringLiteral("pelmoru.dat")).toStdString();
        const std::string text = largeSettingsText();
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
    if (!FindProgram(lines, "#!~").empty())
        state.SkipWithError("the missing extension was found");
}
BENCHMARK(BM_FindProgramMiss)->Unit(benchmark::kMillisecond);

void BM_FindProgramHit(benchmark::State &state)
{
    const SettingsLines &lines = largeTable();
    // The last key recorded for an extension wins, so a hit scans the whole
    // table just as a miss does.
    const std::string ext = extensionOf(Associations - 1);
    for (auto _ : state)
        benchmark::DoNotOptimize(FindProgram(lines, ext));
    if (FindProgram(lines, ext) != programOf(Associations - 1))
        state.SkipWithError("the newest record was not found");
}
BENCHMARK(BM_FindProgramHit)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
