#pragma once

#include <QCoreApplication>

#include <benchmark/benchmark.h>

// main() of a benchmark that needs a Qt application object (event dispatch, processes, sockets).
#define TARSEL_QT_BENCHMARK_MAIN()                                                                          \
    int main(int argc, char **argv)                                                                         \
    {                                                                                                       \
        QCoreApplication app(argc, argv);                                                                   \
        benchmark::Initialize(&argc, argv);                                                                 \
        benchmark::RunSpecifiedBenchmarks();                                                                \
        benchmark::Shutdown();                                                                              \
        return 0;                                                                                           \
    }
