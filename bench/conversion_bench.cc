// SPDX-FileCopyrightText: 2026 The refloom authors
// SPDX-License-Identifier: MIT
// Microbenchmarks of the conversion: key suffixes on large key lists, and the
// whole in-memory conversion of a generated export.
//
//   refloom_bench [--export=FILE] [Google Benchmark flags]
//
// Without --export (or REFLOOM_BENCH_EXPORT in the environment) a 2,000-record
// export is generated with bench/gen-export into a temporary file.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "bibtex/key_suffixes.h"
#include "convert/conversion.h"
#include "convert/name_case.h"
#include "isi/input_stream.h"
#include "sys/output_sink.h"

#ifndef REFLOOM_BENCH_SOURCE_DIR
#define REFLOOM_BENCH_SOURCE_DIR "."
#endif

namespace {

// Drops what it is given but counts it, so nothing can be optimised away.
class CountingSink final : public refloom::OutputSink {
 public:
  void write(std::string_view bytes) override { bytes_ += bytes.size(); }
  std::size_t bytes() const { return bytes_; }

 private:
  std::size_t bytes_ = 0;
};

std::string exportPath;  // set by main
std::string exportText;  // loaded on first use

const std::string& exportBytes() {
  if (exportText.empty() && !exportPath.empty()) {
    std::ifstream in(exportPath, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    exportText = all.str();
  }
  return exportText;
}

// Keys as the converter builds them: a surname and a year.
std::string surnameKey(std::size_t i) {
  static constexpr std::string_view kStems[] = {"wang",    "smith",  "garcia-Lopez", "kim",
                                                "mueller", "nguyen", "rossi",        "tanaka"};
  std::string key{kStems[i % 8]};
  key.append(std::to_string(i / 8));
  key.append(std::to_string(1990 + i % 36));
  return key;
}

// One million keys of which 10,000 are equal, spread evenly through the list;
// the others are all different.
std::vector<std::string> millionKeysTenThousandEqual() {
  constexpr std::size_t kKeys = 1'000'000;
  constexpr std::size_t kEqualEvery = kKeys / 10'000;
  std::vector<std::string> keys;
  keys.reserve(kKeys);
  for (std::size_t i = 0; i < kKeys; ++i) {
    keys.push_back(i % kEqualEvery == 0 ? std::string("smith2005") : surnameKey(i));
  }
  return keys;
}

void BM_FixKeys_1M_10kEqual(benchmark::State& state) {
  const std::vector<std::string> original = millionKeysTenThousandEqual();
  for (auto _ : state) {
    state.PauseTiming();
    std::vector<std::string> keys = original;
    state.ResumeTiming();
    refloom::fixKeys(keys);
    benchmark::DoNotOptimize(keys.data());
    state.PauseTiming();
    if (keys[0] != "smith2005a" || keys[100] != "smith2005b") {
      state.SkipWithError("unexpected suffixes");
    }
    keys = {};  // freeing a million strings is not part of the work measured
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(original.size()));
}
BENCHMARK(BM_FixKeys_1M_10kEqual)->Unit(benchmark::kMillisecond)->UseRealTime();

// A group of equal keys whose suffixed forms already exist further down the
// list, so renamed keys join other groups: `groups` groups of 26 equal keys,
// each followed by its own 'b'..'z' spellings.
void BM_FixKeys_SuffixCollisions(benchmark::State& state) {
  const auto groups = static_cast<std::size_t>(state.range(0));
  std::vector<std::string> original;
  for (std::size_t g = 0; g < groups; ++g) {
    const std::string base = surnameKey(g);
    for (int i = 0; i < 26; ++i) original.push_back(base);
    for (char c = 'b'; c <= 'z'; ++c) original.push_back(base + c);
  }
  for (auto _ : state) {
    state.PauseTiming();
    std::vector<std::string> keys = original;
    state.ResumeTiming();
    refloom::fixKeys(keys);
    benchmark::DoNotOptimize(keys.data());
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(original.size()));
}
BENCHMARK(BM_FixKeys_SuffixCollisions)->Arg(1'000)->Arg(10'000)->Unit(benchmark::kMillisecond);

// The whole conversion from bytes in memory, output counted and dropped.
void BM_ConvertExport_NullSinks(benchmark::State& state) {
  const std::string& bytes = exportBytes();
  if (bytes.empty()) {
    state.SkipWithError("no export to convert");
    return;
  }
  std::size_t produced = 0;
  for (auto _ : state) {
    refloom::InputStream in{std::string_view{bytes}};
    CountingSink console;
    CountingSink entries;
    const int status = refloom::convertExport(in, console, entries);
    if (status != 0 || entries.bytes() == 0) state.SkipWithError("conversion failed");
    produced = entries.bytes();
    benchmark::DoNotOptimize(produced);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes.size()));
  state.counters["entry_bytes"] = static_cast<double>(produced);
}
BENCHMARK(BM_ConvertExport_NullSinks)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same, with the output collected in memory as the tests do.
void BM_ConvertExport_StringSinks(benchmark::State& state) {
  const std::string& bytes = exportBytes();
  if (bytes.empty()) {
    state.SkipWithError("no export to convert");
    return;
  }
  for (auto _ : state) {
    refloom::InputStream in{std::string_view{bytes}};
    refloom::StringSink console;
    refloom::StringSink entries;
    const int status = refloom::convertExport(in, console, entries);
    if (status != 0 || entries.text().empty()) state.SkipWithError("conversion failed");
    benchmark::DoNotOptimize(entries.text().data());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes.size()));
}
BENCHMARK(BM_ConvertExport_StringSinks)->Unit(benchmark::kMillisecond)->UseRealTime();

// The floor in the same process: a memchr line count over the same bytes.
// The journal, series, publisher and city values of the export with each
// record's journal abbreviation, in record order, as complete entries case
// them.
struct NameToCase {
  std::string value;
  std::string abbreviation;
};
const std::vector<NameToCase>& namesOfExport() {
  static const std::vector<NameToCase> names = [] {
    std::vector<NameToCase> found;
    std::vector<std::string> record;
    std::string abbreviation;
    std::istringstream lines(exportBytes());
    for (std::string line; std::getline(lines, line);) {
      const std::string_view tag = std::string_view(line).substr(0, 3);
      if (tag == "SO " || tag == "SE " || tag == "PU " || tag == "PI ")
        record.push_back(line.substr(3));
      if (tag == "JI ") abbreviation = line.substr(3);
      if (tag == "ER" || line.starts_with("ER ")) {
        for (std::string& value : record) found.push_back({std::move(value), abbreviation});
        record.clear();
        abbreviation.clear();
      }
    }
    return found;
  }();
  return names;
}

// The memory of names against working each one out: the names repeat from
// record to record.
void BM_NameCase_Memo(benchmark::State& state) {
  const std::vector<NameToCase>& names = namesOfExport();
  std::string value;
  for (auto _ : state) {
    refloom::NameCaseMemo memo;
    for (const NameToCase& name : names) {
      value = name.value;
      memo.apply(value, name.abbreviation);
      benchmark::DoNotOptimize(value.data());
    }
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * names.size()));
}
BENCHMARK(BM_NameCase_Memo)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_NameCase_Direct(benchmark::State& state) {
  const std::vector<NameToCase>& names = namesOfExport();
  std::string value;
  for (auto _ : state) {
    for (const NameToCase& name : names) {
      value = refloom::nameCase(name.value, name.abbreviation);
      benchmark::DoNotOptimize(value.data());
    }
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * names.size()));
}
BENCHMARK(BM_NameCase_Direct)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LineScanFloor(benchmark::State& state) {
  const std::string& bytes = exportBytes();
  if (bytes.empty()) {
    state.SkipWithError("no export to scan");
    return;
  }
  for (auto _ : state) {
    std::size_t lines = 0;
    const char* at = bytes.data();
    const char* const end = at + bytes.size();
    while (const void* hit = std::memchr(at, '\n', static_cast<std::size_t>(end - at))) {
      ++lines;
      at = static_cast<const char*>(hit) + 1;
    }
    benchmark::DoNotOptimize(lines);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes.size()));
}
BENCHMARK(BM_LineScanFloor)->Unit(benchmark::kMillisecond)->UseRealTime();

// Generates a small export into a temporary file; returns its path or "".
std::string generateExport() {
  char dir[] = "/tmp/refloom-bench-XXXXXX";
  if (::mkdtemp(dir) == nullptr) return {};
  const std::string path = std::string(dir) + "/export.txt";
  const std::string command =
      "python3 '" REFLOOM_BENCH_SOURCE_DIR "/gen-export' 2000 11 '" + path + "'";
  if (std::system(command.c_str()) != 0) return {};
  return path;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<char*> rest;
  bool generated = false;
  for (int i = 0; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg.substr(0, 9) == "--export=") {
      exportPath = std::string(arg.substr(9));
    } else {
      rest.push_back(argv[i]);
    }
  }
  if (exportPath.empty()) {
    if (const char* env = std::getenv("REFLOOM_BENCH_EXPORT"); env != nullptr && *env != '\0') {
      exportPath = env;
    } else {
      exportPath = generateExport();
      generated = !exportPath.empty();
    }
  }
  int restCount = static_cast<int>(rest.size());
  benchmark::Initialize(&restCount, rest.data());
  if (benchmark::ReportUnrecognizedArguments(restCount, rest.data())) return 1;
  benchmark::AddCustomContext("export", exportPath.empty() ? "(none)" : exportPath);
  benchmark::AddCustomContext("export_bytes", std::to_string(exportBytes().size()));
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (generated) {
    std::remove(exportPath.c_str());
    const std::size_t slash = exportPath.rfind('/');
    ::rmdir(exportPath.substr(0, slash).c_str());
  }
  return 0;
}
