// tarsel.ini as the configuration reader reads it.
#include "config.h"
#include "fuzz_support.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <fcntl.h>
#include <unistd.h>

namespace
{

bool isHttpAddress(const QString &s)
{
    // The scheme's case does not matter to an address.
    return s.startsWith(QLatin1String("http://"), Qt::CaseInsensitive) ||
           s.startsWith(QLatin1String("https://"), Qt::CaseInsensitive);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // A fresh name each time: QSettings caches a file it has read by its name.
    static const QString folder = QDir::tempPath() + QStringLiteral("/tarsel-fuzz-config-%1").arg(getpid());
    static int round = 0;
    QDir().mkpath(folder);
    const QString path = folder + QStringLiteral("/%1.ini").arg(++round);
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly))
            std::abort();
        f.write(reinterpret_cast<const char *>(data), qint64(size));
    }
    // The reader names every refused value on standard error; not wanted a million times.
    const int savedStderr = dup(2);
    const int devNull = open("/dev/null", O_WRONLY);
    dup2(devNull, 2);
    const TarselConfig c = TarselConfig::load(path);
    dup2(savedStderr, 2);
    close(savedStderr);
    close(devNull);
    QFile::remove(path);

    FUZZ_CHECK(c.ownServiceBase.isEmpty() ||
               (isHttpAddress(c.ownServiceBase) && c.ownServiceBase.endsWith(u'/')));
    FUZZ_CHECK(isHttpAddress(c.publicSiteRoot) && c.publicSiteRoot.endsWith(u'/'));
    static const QRegularExpression control(QStringLiteral("[\\x00-\\x1f\\x7f]"));
    for (int i = 0; i < int(Service::Count); ++i) {
        const Service s = Service(i);
        FUZZ_CHECK(isHttpAddress(c.serviceBase(s)) && !c.serviceBase(s).endsWith(u'/'));
        for (const QString &line : c.serviceHeaders(s))
            FUZZ_CHECK(line.indexOf(u':') > 0 && !line.contains(control));
    }
    FUZZ_CHECK(!c.quoteSources.isEmpty());
    for (const QuoteSource q : c.quoteSources)
        FUZZ_CHECK(c.quoteSources.count(q) == 1);
    return 0;
}
