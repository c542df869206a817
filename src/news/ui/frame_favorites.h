#pragma once

#include "records.h"

#include <QFrame>

#include <functional>
#include <memory>

class QAction;
class QLineEdit;
class QMenu;
class QStackedWidget;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

// The "博客" tab: the user's folders, feeds and pages (博客频道) with the newest items of each feed,
// and the favourites folder (IE收藏夹), in one tree; a search box that filters both by caption or
// pinyin initials into a second tree. A node's kind is its picture (FavoritesPicture).
class TFrameFavorites : public QFrame
{
    Q_OBJECT
public:
    explicit TFrameFavorites(QWidget *parent = nullptr);
    ~TFrameFavorites() override;

    // Builds the user's tree from the store, then the favourites tree, and receives feed items.
    void Init();

    // The first node in tree order that stands for the [Type] row; none for links, roots and IE folders.
    QTreeWidgetItem *GetNodeById(int id) const;
    // Stores the name and gives the row's node the new caption.
    void UpdateNode(int id, const QString &name);
    // Deletes the row with everything under it and their stored items.
    void DeleteRow(int id);
    // Opens the add/edit dialog ("收藏夹") modally; node preselects the folder, edit edits it.
    void ShowAddDialog(QTreeWidgetItem *node, bool edit);

    // Node helpers: picture, [Type] ID (0 when none), link address, whether it carries data.
    static int Picture(const QTreeWidgetItem *node);
    static int NodeId(const QTreeWidgetItem *node);
    static QString NodeAddress(const QTreeWidgetItem *node);
    static bool HasData(const QTreeWidgetItem *node);
    // A node with the caption and picture; data is an ID (feeds, pages, folders) or an address (links).
    static QTreeWidgetItem *AddNode(QTreeWidgetItem *parent, const QString &caption, int picture,
                                    const QVariant &data = QVariant());
    // Gives a node another picture, and so another kind (a feed that became a page).
    static void SetPicture(QTreeWidgetItem *node, int picture);
    // A root node of a tree, without data.
    static QTreeWidgetItem *AddRoot(QTreeWidget *tree, const QString &caption, int picture);
    QTreeWidgetItem *BlogRoot() const;

    // A press on a node with a button other than the right one: toggles it and opens its address.
    void NodePressed(QTreeWidgetItem *node);
    // Enables "修 改" and "删 除" for the selected node (the context menu's opening rule).
    void UpdateMenu();
    // The search box's change and Esc.
    void Search(const QString &boxText);
    void ClearSearch();
    bool SearchShown() const;

    // Fetches a feed now (the feed cycle would only in 20 minutes). Tests may replace how.
    using FeedStarter = std::function<void(std::unique_ptr<TRssItem>)>;
    void SetFeedStarter(FeedStarter starter) { m_feedStarter = std::move(starter); }
    void StartFeed(const QString &url, const QString &name, int id);

    QLineEdit *sEdit1;       // search box
    QToolButton *sBitBtn1;   // 最新
    QToolButton *sBitBtn2;   // 添加
    QTreeWidget *sTreeView1; // the tree
    QTreeWidget *sTreeView2; // search results
    QMenu *PopupMenu1;
    QAction *N1; // 添 加
    QAction *N2; // 修 改
    QAction *N3; // 删 除

protected:
    bool event(QEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    void BuildUserTree();
    void BuildFavoritesTree();
    void EditClick();
    void DeleteClick();

    QStackedWidget *m_stack;
    FeedStarter m_feedStarter;
};

extern TFrameFavorites *FrameFavorites;

// Lets the user edit the node's caption in place; the tree is editable only meanwhile. ended runs
// once when the edit ends, whether the text changed or not.
void RenameInPlace(QTreeWidget *tree, QTreeWidgetItem *node, std::function<void(QTreeWidgetItem *)> ended);

// Registers the panel for the "博客" left tab. Call once at start-up, before the main window is built.
void RegisterFavoritesPanel();
