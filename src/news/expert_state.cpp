/*
 * Keeps each expert's pop-up tick in ReportTitle rows of Class -1 through the shared data module;
 * both functions give false when that module does not exist yet.
 */
#include "expert_state.h"

#include "store.h"

namespace
{
constexpr int kExpertClass = -1;
}

bool SaveExpertState(const QString &name, int state)
{
    TMyDm *dm = MyDm;
    if (!dm)
        return false;
    // Update first and insert only when no row changed, inside one transaction, so an expert gets
    // a row only when it has none.
    return dm->Transaction([&] {
        int updated = 0;
        if (!dm->ExecuteSql(QStringLiteral("UPDATE ReportTitle SET Width=? WHERE [Name]=? AND [Class]=?"),
                            {state, name, kExpertClass}, &updated))
            return false;
        if (updated > 0)
            return true;
        return dm->ExecuteSql(QStringLiteral("INSERT INTO ReportTitle ([Name], [Class], Width) VALUES (?,?,?)"),
                              {name, kExpertClass, state});
    });
}

bool ExpertTicked(const QString &name)
{
    if (!MyDm)
        return false;
    const auto ds = MyDm->GetQuery(
        QStringLiteral("SELECT Width FROM ReportTitle WHERE [Name]=? AND [Class]=? ORDER BY rowid LIMIT 1"),
        {name, kExpertClass});
    return !ds->Eof() && ds->Field(0).toString() == QLatin1String("1");
}
