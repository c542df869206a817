#include "config.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

class TestConfig : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void missingFileMeansDefaults();
    void valuesAreRead();
    void badAddressKeepsDefault();
    void siteUrl();
};

void TestConfig::missingFileMeansDefaults()
{
    const TarselConfig c = TarselConfig::load("/nonexistent/tarsel.ini");
    QVERIFY(c.ownServiceBase.endsWith("/1/"));
    QCOMPARE(c.databasePassword.size(), 3);
    for (int i = 0; i < int(Service::Count); ++i) {
        const QString base = c.serviceBase(Service(i));
        QVERIFY2(base.startsWith("http://") && !base.endsWith('/'), qPrintable(base));
    }
}

void TestConfig::valuesAreRead()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("tarsel.ini");
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("[Web]\nOwnService=http://127.0.0.1:8080/1\nPublicSite=http://127.0.0.1:8080/site\n"
            "[Services]\nSinaQuotes=http://127.0.0.1:9000/\n"
            "[Database]\nPassword=secret\n[Paths]\nFavorites=~/Fav\n");
    f.close();
    const TarselConfig c = TarselConfig::load(path);
    QCOMPARE(c.ownServiceBase, QString("http://127.0.0.1:8080/1/"));
    QCOMPARE(c.publicSiteRoot, QString("http://127.0.0.1:8080/site/"));
    QCOMPARE(c.serviceBase(Service::SinaQuotes), QString("http://127.0.0.1:9000"));
    QCOMPARE(c.serviceBase(Service::SinaPages), TarselConfig::defaultServiceBase(Service::SinaPages));
    QCOMPARE(c.databasePassword, QByteArray("secret"));
    QVERIFY(c.favouritesFolder.endsWith("/Fav") && !c.favouritesFolder.startsWith('~'));
}

void TestConfig::badAddressKeepsDefault()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("tarsel.ini");
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("[Services]\nNeteaseMoneyFeed=not an address\nHexun=file:///etc\n");
    f.close();
    const TarselConfig c = TarselConfig::load(path);
    QCOMPARE(c.serviceBase(Service::NeteaseMoneyFeed),
             TarselConfig::defaultServiceBase(Service::NeteaseMoneyFeed));
    QCOMPARE(c.serviceBase(Service::Hexun), TarselConfig::defaultServiceBase(Service::Hexun));
}

void TestConfig::siteUrl()
{
    TarselConfig c;
    c.ownServiceBase = "http://127.0.0.1:1/1/";
    TarselConfig::install(c);
    QCOMPARE(SiteUrl("Search.aspx?Code=600000"), QString("http://127.0.0.1:1/1/Search.aspx?Code=600000"));
    QCOMPARE(SiteUrl(), QString("http://127.0.0.1:1/1/"));
    QCOMPARE(ServiceUrl(Service::SinaQuotes, "/rn=1"),
             TarselConfig::defaultServiceBase(Service::SinaQuotes) + "/rn=1");
}

QTEST_GUILESS_MAIN(TestConfig)
#include "test_config.moc"
