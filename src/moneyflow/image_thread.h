#pragma once

#include "thread_base.h"

#include <QByteArray>

#include <functional>

// Downloads one snapshot picture (FText = its address) and hands the bytes, when there are any,
// to onBytes on the user-interface thread, without waiting. Deletes itself when done.
class TImageThread : public TThreadBase2
{
    Q_OBJECT
public:
    using BytesSink = std::function<void(const QByteArray &)>;
    TImageThread(const QString &address, BytesSink onBytes);

protected:
    void Execute() override;

private:
    BytesSink m_onBytes;
};

// The own service's snapshot picture of a type for a code; the code goes in percent-encoded
// (it is typed by the user and passed unchecked).
QString SnapshotAddress(const QString &code, int type);
