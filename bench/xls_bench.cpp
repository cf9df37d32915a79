// Benchmarks of the spreadsheet files: filling the Paza/PSI template with
// 10,000 rows (open, fill, save) and writing a 10,000 x 20 worksheet with
// the BIFF2 writer (cells, then save).
//
// Each case reports "x_one_write": its mean time per iteration divided by
// the time of writing the same bytes to a file with one write(2) call,
// measured in the same run (best of five), so figures compare across
// machines.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "core/files.h"
#include "lists/template_export.h"
#include "support/store_fixture.h"
#include "xls/worksheet_writer.h"

namespace velmora {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Seconds to write BYTES to PATH with one write call (best of five).
double OneWriteSeconds(const fs::path& path, const std::string& bytes) {
    double best = 1e9;
    for (int i = 0; i < 5; ++i) {
        const auto start = Clock::now();
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd < 0 || ::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()))
            throw std::runtime_error("cannot write " + path.string());
        ::close(fd);
        best = std::min(best, SecondsSince(start));
    }
    return best;
}

constexpr int kFillRows = 10000;
constexpr int kSheetRows = 10000;
constexpr int kSheetColumns = 20;

store::ResultSet PazaRows() {
    store::ResultSet rs;
    rs.columns = {"SATUL", "ROL", "PSICURENT", "PSIREST", "PAZACURENT", "PAZAREST"};
    rs.rows.reserve(kFillRows);
    for (int i = 0; i < kFillRows; ++i)
        rs.rows.push_back({"Sat " + std::to_string(i % 12), std::to_string(i), std::int64_t{i % 97},
                           std::int64_t{i % 13}, std::int64_t{i % 41}, std::int64_t{i % 7}});
    return rs;
}

void FillPazaPsiTemplate(benchmark::State& state) {
    testing_support::ScratchDir dir;
    const fs::path model = dir.path() / "PazaPSI.xls";
    const fs::path out = dir.path() / "Rap0.xls";
    if (!WriteResourceToFile("PazaPSI", "XLS", model)) throw std::runtime_error("no template");
    const store::ResultSet rows = PazaRows();
    const std::vector<FieldKind> kinds = FieldKinds(rows);
    double total = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        TemplateExport exporter;
        exporter.LoadModel(model);
        exporter.FillRows({rows, kinds});
        exporter.SaveAs(out);
        const double seconds = SecondsSince(start);
        state.SetIterationTime(seconds);
        total += seconds;
    }
    const std::string bytes = testing_support::ReadFileBytes(out);
    const double mean = total / static_cast<double>(state.iterations());
    state.counters["rows"] = kFillRows;
    state.counters["bytes"] = static_cast<double>(bytes.size());
    state.counters["x_one_write"] = mean / OneWriteSeconds(dir.path() / "baseline", bytes);
}
BENCHMARK(FillPazaPsiTemplate)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

void WriteWorksheet(benchmark::State& state) {
    testing_support::ScratchDir dir;
    double total = 0;
    std::string bytes;
    for (auto _ : state) {
        const auto start = Clock::now();
        xls::WorksheetWriter w;
        w.BeginList(dir.path() / "Lista0.xls", {"Arial", 8}, {"Arial", 10, true},
                    {"Arial", 14, true});
        for (int c = 1; c <= kSheetColumns; ++c) w.SetColWidth(c, 12);
        for (int r = 1; r <= kSheetRows; ++r) {
            w.WriteText(r, 1, "Gospodaria " + std::to_string(r));
            for (int c = 2; c <= kSheetColumns; ++c) w.WriteNumber(r, c, r * c * 0.5);
        }
        w.Finish();
        w.Save();
        const double seconds = SecondsSince(start);
        state.SetIterationTime(seconds);
        total += seconds;
        bytes = w.Bytes();
    }
    const double mean = total / static_cast<double>(state.iterations());
    state.counters["cells"] = kSheetRows * kSheetColumns;
    state.counters["bytes"] = static_cast<double>(bytes.size());
    state.counters["x_one_write"] = mean / OneWriteSeconds(dir.path() / "baseline", bytes);
}
BENCHMARK(WriteWorksheet)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace velmora
