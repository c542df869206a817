#pragma once

// Shared by the fuzz targets: input as text, input cut into several arguments, and a check that
// stops the run with a message when a property does not hold.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#define FUZZ_CHECK(cond)                                                                                     \
    do {                                                                                                     \
        if (!(cond)) {                                                                                       \
            std::fprintf(stderr, "%s:%d: property does not hold: %s\n", __FILE__, __LINE__, #cond);          \
            std::abort();                                                                                    \
        }                                                                                                    \
    } while (0)

// Qt's warnings about malformed input would drown the fuzzer's own output.
inline const bool kFuzzQuietQt = [] {
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    return true;
}();

inline QByteArray FuzzBytes(const uint8_t *data, size_t size)
{
    return QByteArray(reinterpret_cast<const char *>(data), qsizetype(size));
}

inline QString FuzzText(const uint8_t *data, size_t size)
{
    return QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
}

// The input cut at byte 0x01 into exactly count texts (missing ones empty, the rest in the last).
inline QStringList FuzzParts(const uint8_t *data, size_t size, int count)
{
    QStringList parts = FuzzText(data, size).split(QChar(1));
    while (parts.size() > count) {
        const QString last = parts.takeLast();
        parts.last() += QChar(1) + last;
    }
    while (parts.size() < count)
        parts.append(QString());
    return parts;
}
