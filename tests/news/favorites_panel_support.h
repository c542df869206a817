#pragma once

// Shared pieces of the 博客 tab tests: the panel over a small stored tree and favourites folder,
// presses, posted feed items, and answers to the add dialog and its message boxes.

#include "../quotes/modal_catcher.h"
#include "../quotes/quotes_test_support.h"
#include "config.h"
#include "favorites_search.h"
#include "favorites_store.h"
#include "favorites_test_support.h"
#include "form_add.h"
#include "frame_favorites.h"
#include "messages.h"
#include "records.h"
#include "rss_threads.h"
#include "shell.h"

#include <QAbstractButton>
#include <QAction>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QtTest>

namespace favorites_test
{

// "caption:picture" of the node and its children, "(…)" around children.
inline QString describe(const QTreeWidgetItem *node)
{
    QString s = QStringLiteral("%1:%2").arg(node->text(0)).arg(TFrameFavorites::Picture(node));
    if (node->childCount() > 0) {
        QStringList children;
        for (int i = 0; i < node->childCount(); ++i)
            children << describe(node->child(i));
        s += QLatin1Char('(') + children.join(QLatin1Char(',')) + QLatin1Char(')');
    }
    return s;
}

inline QTreeWidgetItem *findCaption(QTreeWidget *tree, const QString &caption)
{
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        if ((*it)->text(0) == caption)
            return *it;
    }
    return nullptr;
}

inline void press(QTreeWidget *tree, QTreeWidgetItem *node, Qt::MouseButton button = Qt::LeftButton)
{
    tree->scrollToItem(node);
    QTest::mousePress(tree->viewport(), button, {}, tree->visualItemRect(node).center());
}

inline void postItem(QObject *panel, int typeId, const QString &title, const QString &url)
{
    auto item = std::make_unique<TNewsItem>();
    item->TypeID = typeId;
    item->Title = title;
    item->Url = url;
    PostMessage(panel, WM_FAVORITES_UPDATE, 0, std::move(item));
}

// Runs f on the dialog once ShowAddDialog has opened it.
inline void whenDialogOpens(std::function<void(TFormAdd *)> f)
{
    auto *timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, f] {
        if (auto *dialog = qobject_cast<TFormAdd *>(QApplication::activeModalWidget())) {
            timer->stop();
            timer->deleteLater();
            f(dialog);
        }
    });
    timer->start();
}

// Answers each message box that opens with the button captioned as the next answer; records texts.
class BoxAnswers
{
public:
    explicit BoxAnswers(const QStringList &answers) : m_answers(answers)
    {
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box || m_answers.isEmpty())
                return;
            texts << box->text();
            const QString answer = m_answers.takeFirst();
            for (QAbstractButton *button : box->buttons()) {
                if (button->text() == answer) {
                    button->click();
                    return;
                }
            }
            box->reject();
        });
        m_timer.start();
    }
    QStringList texts;

private:
    QStringList m_answers;
    QTimer m_timer;
};

inline QTreeWidgetItem *dialogFolder(TFormAdd *dialog, const QString &caption)
{
    return findCaption(dialog->sTreeView1, caption);
}

// The tree of the tests: folders A (feed 安邦财经, page Financial Times) and B (feed 新浪股票),
// and a favourites folder with 新浪财经.
struct Fixture {
    TreeStore store;
    QTemporaryDir favourites;
    int a = 0, b = 0, feed = 0, page = 0, sina = 0;
    std::unique_ptr<TFrameFavorites> panel;
    QList<TRssItem> started;
    QStringList opened;

    explicit Fixture(const QString &ownBase = QStringLiteral("http://127.0.0.1:9/1/"))
    {
        a = store.add(QStringLiteral("安邦"), 0, 0);
        b = store.add(QStringLiteral("B组"), 0, 0);
        feed = store.add(QStringLiteral("安邦财经"), a, 1, QStringLiteral("http://feed.test/ab.xml"));
        page = store.add(QStringLiteral("Financial Times"), a, 2, QStringLiteral("http://ft.test/"));
        sina = store.add(QStringLiteral("新浪股票"), b, 1, QStringLiteral("http://sina.test/s.xml"));
        QFile f(favourites.filePath(QStringLiteral("新浪财经.url")));
        if (f.open(QIODevice::WriteOnly))
            f.write("[InternetShortcut]\r\nURL=http://finance.sina.test/\r\n");
        f.close();
        TarselConfig c;
        c.ownServiceBase = ownBase;
        c.favouritesFolder = favourites.path();
        TarselConfig::install(c);
        Shell().navigateHome = [this](const QString &address) { opened << address; };
        panel = std::make_unique<TFrameFavorites>();
        panel->SetFeedStarter([this](std::unique_ptr<TRssItem> item) { started << *item; });
        panel->Init();
        panel->resize(300, 600);
        panel->show();
    }
    ~Fixture() { Shell().navigateHome = nullptr; }
    QTreeWidgetItem *node(const QString &caption) const { return findCaption(panel->sTreeView1, caption); }
};

} // namespace favorites_test
