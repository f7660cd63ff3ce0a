#pragma once

#include "measure.h"

#include <string>
#include <vector>

// One benchmark of a Google Benchmark JSON report: the real time of each
// repetition, in milliseconds.
struct BenchFigure
{
    std::string name; // the run name, without the repetition suffix
    std::string file; // the report's file name, up to its first dot
    Spread ms;
    // Benchmarks that time each operation themselves report the median and
    // the largest of them as counters (median_us, max_us): kept when there.
    Spread medianMs;
    Spread maxMs;
};

// Reads the reports written with --benchmark_format=json (or
// --benchmark_out). Throws std::runtime_error for a file that cannot be read.
std::vector<BenchFigure> readBenchmarks(const std::vector<std::string> &files);

// The version of the Qt libraries loaded.
std::string qtVersion();
