#pragma once

#include "thread_base.h"

#include <QByteArray>

#include <functional>

// Downloads one snapshot picture (FText = its address) and hands the bytes to onBytes on the
// user-interface thread, without waiting; a failed fetch (no reply, an error status, an empty
// body) hands onFailure the reason instead. Deletes itself when done.
class TImageThread : public TThreadBase2
{
    Q_OBJECT
public:
    using BytesSink = std::function<void(const QByteArray &)>;
    using FailureSink = std::function<void(const QString &reason)>;
    TImageThread(const QString &address, BytesSink onBytes, FailureSink onFailure = {});

protected:
    void Execute() override;

private:
    BytesSink m_onBytes;
    FailureSink m_onFailure;
};

// The own service's snapshot picture of a type for a code; the code goes in percent-encoded
// (it is typed by the user and passed unchecked).
QString SnapshotAddress(const QString &code, int type);
