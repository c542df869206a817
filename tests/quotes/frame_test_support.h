#pragma once

#include "store.h"

#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace quotes_test
{

// A fresh store in a temporary folder, installed as MyDm for the life of the object.
class TempStore
{
public:
    TempStore()
    {
        QString error;
        if (!m_dm.Open(m_dir.filePath(QStringLiteral("User.db")), "tsl", &error))
            qFatal("cannot open the test store: %s", qPrintable(error));
        m_previous = MyDm;
        MyDm = &m_dm;
    }
    ~TempStore() { MyDm = m_previous; }
    TMyDm &dm() { return m_dm; }

    QStringList column(const QString &sql, const QVariantList &params = {})
    {
        QStringList values;
        std::unique_ptr<TDataSet> ds = m_dm.GetQuery(sql, params);
        for (ds->First(); !ds->Eof(); ds->Next())
            values << ds->Field(0).toString();
        return values;
    }

private:
    QTemporaryDir m_dir;
    TMyDm m_dm;
    TMyDm *m_previous = nullptr;
};

} // namespace quotes_test
