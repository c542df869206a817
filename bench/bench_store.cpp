// Start-up cost of the store: open an existing file, derive the key, read the first row.
#include "store.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>

namespace
{

const QByteArray kPassword = QByteArrayLiteral("tsl");

void OpenToFirstRow(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("User.db"));
    {
        TMyDm dm;
        QString error;
        if (!dm.Open(path, kPassword, &error)) {
            state.SkipWithError(error.toUtf8().constData());
            return;
        }
    }
    for (auto _ : state) {
        TMyDm dm;
        if (!dm.Open(path, kPassword)) {
            state.SkipWithError("open failed");
            break;
        }
        benchmark::DoNotOptimize(
            dm.GetFieldValue(QStringLiteral("SELECT Width FROM ReportTitle ORDER BY rowid LIMIT 1")));
    }
}

// Each iteration is dominated by key derivation; a handful is enough for a stable figure.
BENCHMARK(OpenToFirstRow)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

void QueryOnOpenStore(benchmark::State &state)
{
    QTemporaryDir dir;
    TMyDm dm;
    if (!dm.Open(dir.filePath(QStringLiteral("User.db")), kPassword)) {
        state.SkipWithError("open failed");
        return;
    }
    for (auto _ : state) {
        const auto rows = dm.GetQuery(QStringLiteral("SELECT * FROM ReportTitle WHERE Class=?"), {44});
        benchmark::DoNotOptimize(rows->RecordCount());
    }
}
BENCHMARK(QueryOnOpenStore)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
