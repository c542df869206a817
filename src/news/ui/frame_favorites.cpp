/*
 * Builds and runs the blog-tab panel: a frame with a search box and two buttons above a stack of
 * two trees. The first tree holds the user's folders, feeds and pages loaded from the store, then
 * the favourites folder and browser bookmarks; the second holds search results. Each node added
 * through AddNode or AddRoot carries its kind as a picture number in a data role, plus at most one
 * of an ID or an address, and the static helpers read and write those roles. Presses reach
 * NodePressed through the event filter, which opens addresses and starts feed fetches, and fetched
 * items come back as WM_FAVORITES_UPDATE events handled in event(). Init must follow construction
 * to fill the tree and register as the feed-tree receiver; the destructor undoes both
 * registrations.
 */
#include "frame_favorites.h"

#include "config.h"
#include "favorites_browsers.h"
#include "favorites_ie.h"
#include "favorites_search.h"
#include "favorites_store.h"
#include "feed_check.h"
#include "feed_store.h"
#include "feed_tree_receiver.h"
#include "form_add.h"
#include "frame_news.h"
#include "image_list.h"
#include "messages.h"
#include "rss_threads.h"
#include "shell.h"

#include <QAbstractItemDelegate>
#include <QAction>
#include <QDir>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QStackedWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

#include <algorithm>

// The one panel, set by CreateFavorites and cleared by the destructor only while it still points
// at that panel.
TFrameFavorites *FrameFavorites = nullptr;

namespace
{

// Column-0 data roles: the [Type] ID, a link's address, and the picture number that also serves as
// the node's kind. AddNode stores data in only one of the first two.
constexpr int kIdRole = Qt::UserRole;
constexpr int kAddressRole = Qt::UserRole + 1;
constexpr int kPictureRole = Qt::UserRole + 2;
// Byte limit passed to CutToGbkBytes for a feed's name before its fetch starts.
constexpr int kFeedNameBytes = 20;

// Both trees share these settings. Editing stays off except during RenameInPlace. Double-click
// does not expand because a single press already toggles expansion in NodePressed.
QTreeWidget *NewTree(QWidget *parent)
{
    auto *tree = new QTreeWidget(parent);
    tree->setHeaderHidden(true);
    tree->setColumnCount(1);
    tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tree->setExpandsOnDoubleClick(false);
    tree->setSelectionMode(QAbstractItemView::SingleSelection);
    return tree;
}

// Recursive mirror of the entries: a folder entry becomes a folder node with its children beneath
// it, and any other entry becomes a link node with its URL in the address role.
void AddFavoriteEntries(QTreeWidgetItem *parent, const QList<FavoriteEntry> &entries)
{
    for (const FavoriteEntry &entry : entries) {
        if (entry.folder)
            AddFavoriteEntries(TFrameFavorites::AddNode(parent, entry.caption, kPictureFolder),
                               entry.children);
        else
            TFrameFavorites::AddNode(parent, entry.caption, kPictureLink, entry.url);
    }
}

// A feed whose latest fetch brought a page or nothing: red and slanted, the tooltip says which.
void MarkFeedNode(QTreeWidgetItem *node, std::optional<FeedCheck> check)
{
    // With no check result, or an empty note, the node goes back to the default brush and an
    // upright font. Only a non-empty note turns it red and italic and shows the note as its
    // tooltip.
    const QString note = check ? FeedCheckNote(*check) : QString();
    node->setToolTip(0, note);
    node->setForeground(0, note.isEmpty() ? QBrush() : QBrush(QColor(0xB0, 0x20, 0x20)));
    QFont font = node->font(0);
    font.setItalic(!note.isEmpty());
    node->setFont(0, font);
}

// Depth-first: each row's ID is passed as node data, and its children go under the new node.
void AddTypeNodes(QTreeWidgetItem *parent, const QList<TypeNode> &nodes)
{
    for (const TypeNode &node : nodes) {
        QTreeWidgetItem *item =
            TFrameFavorites::AddNode(parent, node.row.name, PictureOfType(node.row.isRss), node.row.id);
        // Only feed nodes get marked, from the last stored check, so failures from before this
        // tree existed show at once.
        if (PictureOfType(node.row.isRss) == kPictureFeed) // checked before the tree was built
            MarkFeedNode(item, LastFeedCheck(node.row.id));
        AddTypeNodes(item, node.children);
    }
}

// Factory handed to RegisterLeftPanel: sets the global pointer, then fills the panel with Init.
QWidget *CreateFavorites(QWidget *sheet)
{
    FrameFavorites = new TFrameFavorites(sheet);
    FrameFavorites->Init();
    return FrameFavorites;
}

} // namespace

void RenameInPlace(QTreeWidget *tree, QTreeWidgetItem *node, std::function<void(QTreeWidgetItem *)> ended)
{
    if (!tree || !node)
        return;
    // Editable only for this edit; the flag is taken off again when the editor closes.
    node->setFlags(node->flags() | Qt::ItemIsEditable);
    // The connection lives in a shared pointer captured by the lambda, so the lambda can
    // disconnect itself on the first closeEditor. Queued, so it runs after the delegate's own
    // handling of that signal.
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection = QObject::connect(
        tree->itemDelegate(), &QAbstractItemDelegate::closeEditor, tree,
        [tree, node, connection, ended = std::move(ended)] {
            QObject::disconnect(*connection);
            // The node may have gone while it was edited (deleted with its parent).
            QTreeWidgetItemIterator it(tree);
            // Only pointers are compared, so a deleted node is never dereferenced; if it is no
            // longer in the tree, ended does not run.
            for (; *it && *it != node; ++it) {
            }
            if (!*it)
                return;
            node->setFlags(node->flags() & ~Qt::ItemIsEditable);
            ended(node);
        },
        Qt::QueuedConnection);
    // Selects the node first, so the editor opens on the visible current row.
    tree->setCurrentItem(node);
    tree->editItem(node, 0);
}

// Lays out the search row above the stack, with the user tree at index 0 and the results tree at
// index 1; only the user tree gets the context menu.
TFrameFavorites::TFrameFavorites(QWidget *parent) : QFrame(parent)
{
    const ImageList &images = ImageList::shared();
    sEdit1 = new QLineEdit(this);
    sEdit1->addAction(images.icon(kPictureResults), QLineEdit::LeadingPosition);
    sEdit1->setClearButtonEnabled(false);
    sBitBtn1 = new QToolButton(this);
    sBitBtn1->setText(QStringLiteral("最新"));
    sBitBtn1->setIcon(images.icon(38));
    sBitBtn1->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    sBitBtn2 = new QToolButton(this);
    sBitBtn2->setText(QStringLiteral("添加"));
    sBitBtn2->setIcon(images.icon(1));
    sBitBtn2->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);

    sTreeView1 = NewTree(this);
    sTreeView2 = NewTree(this);
    m_stack = new QStackedWidget(this);
    m_stack->addWidget(sTreeView1);
    m_stack->addWidget(sTreeView2);

    auto *top = new QHBoxLayout;
    top->setContentsMargins(0, 0, 0, 0);
    top->setSpacing(2);
    top->addWidget(sEdit1, 1);
    top->addWidget(sBitBtn1);
    top->addWidget(sBitBtn2);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addLayout(top);
    layout->addWidget(m_stack, 1);

    PopupMenu1 = new QMenu(this);
    N1 = PopupMenu1->addAction(images.icon(1), QStringLiteral("添 加"));
    N2 = PopupMenu1->addAction(images.icon(21), QStringLiteral("修 改"));
    N3 = PopupMenu1->addAction(images.icon(20), QStringLiteral("删 除"));
    sTreeView1->setContextMenuPolicy(Qt::CustomContextMenu);
    // UpdateMenu runs before each popup, so the edit and delete entries match the current node.
    connect(sTreeView1, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        UpdateMenu();
        PopupMenu1->popup(sTreeView1->viewport()->mapToGlobal(pos));
    });
    // The menu's add entry and the add button both open the dialog with the current node
    // preselected.
    connect(N1, &QAction::triggered, this, [this] { ShowAddDialog(sTreeView1->currentItem(), false); });
    connect(N2, &QAction::triggered, this, &TFrameFavorites::EditClick);
    connect(N3, &QAction::triggered, this, &TFrameFavorites::DeleteClick);
    connect(sBitBtn1, &QToolButton::clicked, this, [] { ShowBlogList(); });
    connect(sBitBtn2, &QToolButton::clicked, this,
            [this] { ShowAddDialog(sTreeView1->currentItem(), false); });
    connect(sEdit1, &QLineEdit::textChanged, this, &TFrameFavorites::Search);
    // Esc in the search box and mouse presses on either tree's viewport are handled in
    // eventFilter.
    sEdit1->installEventFilter(this);
    sTreeView1->viewport()->installEventFilter(this);
    sTreeView2->viewport()->installEventFilter(this);

    // The default starter hands the item to a one-shot TRssThread that reports to FrameNews;
    // SetFeedStarter can replace it.
    m_feedStarter = [](std::unique_ptr<TRssItem> item) {
        StartOneShot<TRssThread>(std::move(item), FrameNews);
    };
}

TFrameFavorites::~TFrameFavorites()
{
    // Unregisters only when this panel is still the one registered, so another panel's
    // registration is left alone.
    if (FeedTreeReceiver() == this)
        SetFeedTreeReceiver(nullptr);
    if (FrameFavorites == this)
        FrameFavorites = nullptr;
}

void TFrameFavorites::Init()
{
    // Repaints are off while both roots fill. The user tree goes first so that its root is
    // top-level item 0, which BlogRoot and Search rely on.
    sTreeView1->setUpdatesEnabled(false);
    BuildUserTree();
    BuildFavoritesTree();
    sTreeView1->setUpdatesEnabled(true);
    // From now on feed workers hang their new items under their feeds here.
    SetFeedTreeReceiver(this);
}

void TFrameFavorites::BuildUserTree()
{
    QTreeWidgetItem *root = AddRoot(sTreeView1, QStringLiteral("博客频道"), kPictureBlogRoot);
    AddTypeNodes(root, LoadTypeTree());
    root->setExpanded(true);
    // Expands the root and its first child only.
    if (root->childCount() > 0)
        root->child(0)->setExpanded(true);
}

void TFrameFavorites::BuildFavoritesTree()
{
    // Second top-level root: favourites-folder entries first, then each browser's bookmarks
    // appended under the same root.
    QTreeWidgetItem *root = AddRoot(sTreeView1, QStringLiteral("IE收藏夹"), kPictureIeRoot);
    AddFavoriteEntries(root, ReadFavoritesFolder(TarselConfig::current().favouritesFolder));
    // The bookmarks of the browsers on this machine, one folder each.
    AddFavoriteEntries(root, ReadBrowserBookmarks(
                                 ConfiguredBrowserBookmarkPaths(TarselConfig::current(), QDir::homePath())));
}

QTreeWidgetItem *TFrameFavorites::BlogRoot() const
{
    // Correct only after BuildUserTree has added its root first.
    return sTreeView1->topLevelItem(0);
}

int TFrameFavorites::Picture(const QTreeWidgetItem *node)
{
    // -1 for null, which matches no picture.
    return node ? node->data(0, kPictureRole).toInt() : -1;
}

int TFrameFavorites::NodeId(const QTreeWidgetItem *node)
{
    return node ? node->data(0, kIdRole).toInt() : 0;
}

QString TFrameFavorites::NodeAddress(const QTreeWidgetItem *node)
{
    return node ? node->data(0, kAddressRole).toString() : QString();
}

bool TFrameFavorites::HasData(const QTreeWidgetItem *node)
{
    // True when either role is set, even for ID 0. Roots have neither role, so they cannot be
    // edited or deleted.
    return node && (node->data(0, kIdRole).isValid() || node->data(0, kAddressRole).isValid());
}

QTreeWidgetItem *TFrameFavorites::AddNode(QTreeWidgetItem *parent, const QString &caption, int picture,
                                          const QVariant &data)
{
    // A link picture puts the data in the address role and every other picture puts it in the ID
    // role. An invalid QVariant sets neither, so HasData is false.
    auto *node = new QTreeWidgetItem(parent, {caption});
    node->setIcon(0, ImageList::shared().icon(picture));
    node->setData(0, kPictureRole, picture);
    if (data.isValid())
        node->setData(0, picture == kPictureLink ? kAddressRole : kIdRole, data);
    return node;
}

void TFrameFavorites::SetPicture(QTreeWidgetItem *node, int picture)
{
    // Keeps the icon and the picture role in step; the ID role is left as it was.
    node->setIcon(0, ImageList::shared().icon(picture));
    node->setData(0, kPictureRole, picture);
}

QTreeWidgetItem *TFrameFavorites::AddRoot(QTreeWidget *tree, const QString &caption, int picture)
{
    auto *root = new QTreeWidgetItem(tree, {caption});
    root->setIcon(0, ImageList::shared().icon(picture));
    root->setData(0, kPictureRole, picture);
    return root;
}

QTreeWidgetItem *TFrameFavorites::GetNodeById(int id) const
{
    // Linear walk in tree order over the user tree only. Links, such as feed items added in
    // event(), and roots have no matching picture or no ID, so they are skipped.
    for (QTreeWidgetItemIterator it(sTreeView1); *it; ++it) {
        const int picture = Picture(*it);
        if ((picture == kPictureFolder || picture == kPictureFeed || picture == kPicturePage) &&
            (*it)->data(0, kIdRole).isValid() && NodeId(*it) == id)
            return *it;
    }
    return nullptr;
}

void TFrameFavorites::UpdateNode(int id, const QString &name)
{
    // The store is renamed even when no node has the ID.
    RenameTypeRow(id, name);
    if (QTreeWidgetItem *node = GetNodeById(id))
        node->setText(0, name);
}

void TFrameFavorites::DeleteRow(int id)
{
    // Touches only the store; DeleteClick removes the node itself.
    DeleteTypeRow(id);
}

void TFrameFavorites::StartFeed(const QString &url, const QString &name, int id)
{
    auto item = std::make_unique<TRssItem>();
    item->Url = url;
    // A name longer than the limit is cut before it goes to the worker.
    item->Name = CutToGbkBytes(name, kFeedNameBytes);
    item->Id = id;
    // With no starter set, the call does nothing.
    if (m_feedStarter)
        m_feedStarter(std::move(item));
}

void TFrameFavorites::NodePressed(QTreeWidgetItem *node)
{
    if (!node)
        return;
    // Every press toggles expansion, whatever the kind.
    node->setExpanded(!node->isExpanded());
    QString address;
    switch (Picture(node)) {
    case kPictureLink:
        address = NodeAddress(node);
        break;
    case kPictureFeed:
    case kPicturePage: {
        // Feeds and pages both look up their URL in the store by ID. Only feeds also start a
        // fetch, and both open FeedPageAddress of that URL. Folders and roots open nothing.
        const QString url = FeedAddress(NodeId(node));
        if (Picture(node) == kPictureFeed)
            StartFeed(url, node->text(0), NodeId(node));
        address = FeedPageAddress(url);
        break;
    }
    default:
        break;
    }
    if (!address.isEmpty())
        OpenInBrowser(address);
}

void TFrameFavorites::UpdateMenu()
{
    QTreeWidgetItem *node = sTreeView1->currentItem();
    // Links, including feed items and favourites entries, and roots get neither edit nor delete.
    const bool enabled = node && HasData(node) && Picture(node) != kPictureLink;
    N2->setEnabled(enabled);
    N3->setEnabled(enabled);
}

void TFrameFavorites::EditClick()
{
    QTreeWidgetItem *node = sTreeView1->currentItem();
    if (!node || !HasData(node))
        return;
    const int picture = Picture(node);
    // Folders are renamed in place and saved through UpdateNode, while feeds and pages use the
    // dialog in edit mode. Links pass HasData but match neither branch, so nothing happens.
    if (picture == kPictureFolder)
        RenameInPlace(sTreeView1, node, [this](QTreeWidgetItem *n) { UpdateNode(NodeId(n), n->text(0)); });
    else if (picture == kPictureFeed || picture == kPicturePage)
        ShowAddDialog(node, true);
}

void TFrameFavorites::DeleteClick()
{
    QTreeWidgetItem *node = sTreeView1->currentItem();
    if (!node || !HasData(node) || Picture(node) == kPictureLink)
        return;
    QMessageBox box(QMessageBox::Question, QStringLiteral("提示"), QStringLiteral("确认删除选择的项吗?"),
                    QMessageBox::Ok | QMessageBox::Cancel, this);
    // Anything but Ok leaves both the store and the tree untouched.
    if (box.exec() != QMessageBox::Ok)
        return;
    // The store goes first, then the node; deleting a node also deletes its children.
    DeleteRow(NodeId(node));
    delete node;
    // Results may hold copies of what is gone.
    if (SearchShown())
        Search(sEdit1->text());
}

void TFrameFavorites::ShowAddDialog(QTreeWidgetItem *node, bool edit)
{
    TFormAdd dialog(this);
    // The dialog is given the blog root to copy its folder choices from.
    dialog.CopyFolders(BlogRoot());
    dialog.SetSelectNode(node, edit);
    dialog.exec();
}

bool TFrameFavorites::SearchShown() const
{
    return m_stack->currentWidget() == sTreeView2;
}

void TFrameFavorites::Search(const QString &boxText)
{
    // Empty normalized text switches back to the tree. Any other text rebuilds the results from
    // scratch on every change.
    const QString text = FavoritesSearchText(boxText);
    if (text.isEmpty()) {
        m_stack->setCurrentWidget(sTreeView1);
        return;
    }
    m_stack->setCurrentWidget(sTreeView2);
    sTreeView2->setUpdatesEnabled(false);
    sTreeView2->clear();
    QTreeWidgetItem *root = AddRoot(sTreeView2, QStringLiteral("查询结果"), kPictureResults);
    QTreeWidgetItemIterator it(sTreeView1);
    // Iteration starts after top-level item 0; the favourites root and its entries are still
    // visited and filtered by picture.
    if (*it)
        ++it; // not the root 博客频道
    for (; *it; ++it) {
        const QTreeWidgetItem *node = *it;
        if (!IsSearchablePicture(Picture(node)) || !CaptionMatches(node->text(0), text))
            continue;
        // The clone keeps the data roles, so presses on results work through NodePressed. Its
        // children are dropped, which keeps the results flat.
        QTreeWidgetItem *copy = node->clone();
        qDeleteAll(copy->takeChildren());
        copy->setFlags(copy->flags() & ~Qt::ItemIsEditable);
        root->addChild(copy);
    }
    root->setExpanded(true);
    sTreeView2->setUpdatesEnabled(true);
}

void TFrameFavorites::ClearSearch()
{
    sTreeView2->clear();
    m_stack->setCurrentWidget(sTreeView1);
}

bool TFrameFavorites::event(QEvent *e)
{
    // Only the custom update event is handled here; it carries either a feed-check mark or a news
    // item.
    if (int(e->type()) != WM_FAVORITES_UPDATE)
        return QFrame::event(e);
    // The record goes with the event in every case.
    const auto *message = static_cast<TMessageEvent *>(e);
    if (const auto *mark = message->Record<TFeedCheckMark>()) {
        QTreeWidgetItem *feed = GetNodeById(mark->FeedId);
        // A node with this ID is re-marked only while it is still a feed, since SetPicture may
        // have made it a page.
        if (feed && Picture(feed) == kPictureFeed)
            MarkFeedNode(feed, mark->Result);
        return true;
    }
    const TNewsItem *item = message->Record<TNewsItem>();
    if (item) {
        // An item whose TypeID has no node is dropped.
        if (QTreeWidgetItem *feed = GetNodeById(item->TypeID)) {
            AddNode(feed, item->Title.text(), kPictureLink, item->Url.text());
            // No more than the store keeps of a feed: the earliest arrivals go first.
            while (feed->childCount() > std::max(FeedItemsKept(), 1))
                delete feed->takeChild(0);
        }
    }
    // The event counts as handled even when nothing matched.
    return true;
}

bool TFrameFavorites::eventFilter(QObject *watched, QEvent *e)
{
    if (watched == sEdit1 && e->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent *>(e)->key() == Qt::Key_Escape) {
        ClearSearch();
        return true;
    }
    if (e->type() == QEvent::MouseButtonPress &&
        (watched == sTreeView1->viewport() || watched == sTreeView2->viewport())) {
        auto *tree = watched == sTreeView1->viewport() ? sTreeView1 : sTreeView2;
        const auto *mouse = static_cast<QMouseEvent *>(e);
        const QPoint pos = mouse->position().toPoint();
        QTreeWidgetItem *node = tree->itemAt(pos);
        // Only a press on the node's picture or text counts, not on its branch mark.
        if (!node || !tree->visualItemRect(node).contains(pos))
            return false;
        tree->setCurrentItem(node);
        // A right press only selects; the menu comes from customContextMenuRequested.
        if (mouse->button() != Qt::RightButton)
            NodePressed(node);
        // Consumed, so the tree does no press handling of its own for a node.
        return true;
    }
    return QFrame::eventFilter(watched, e);
}

void RegisterFavoritesPanel()
{
    // Registers the factory only; the panel is built when the left tab is built.
    RegisterLeftPanel(LeftTab::Blog, CreateFavorites);
}
