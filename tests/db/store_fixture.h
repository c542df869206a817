#pragma once

#include "store.h"

#include <QFile>
#include <QString>

// Helpers shared by the store tests.
namespace store_fixture
{

inline const QByteArray kPassword = QByteArrayLiteral("correct horse");

inline int count(TMyDm &dm, const QString &sql, const QVariantList &params = {})
{
    return dm.GetFieldValue(sql, params).toInt();
}

inline QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Points MyDm at a module for the length of a scope.
class UseAsMyDm
{
public:
    explicit UseAsMyDm(TMyDm *dm) : m_previous(MyDm) { MyDm = dm; }
    ~UseAsMyDm() { MyDm = m_previous; }
    UseAsMyDm(const UseAsMyDm &) = delete;
    UseAsMyDm &operator=(const UseAsMyDm &) = delete;

private:
    TMyDm *m_previous;
};

} // namespace store_fixture
