/*
 * Drives the dialog that adds a favorite entry or edits one. The constructor builds the fields, a
 * folder tree with its own root, and four buttons. CopyFolders mirrors the owner's folders into
 * that tree, and SetSelectNode preselects a folder; when editing, it also loads the entry into
 * FNode and the fields. On confirm, the address goes to a TFeedCheckThread whose queued Checked
 * result decides feed or page and hands on to FinishEdit or FinishAdd; these write the store,
 * patch the owner's tree and close the dialog. While m_check is set the inputs stay disabled, and
 * reject and the destructor cancel a running check.
 */
#include "form_add.h"

#include "check_stock_code.h"
#include "favorites_search.h"
#include "favorites_store.h"
#include "feed_check.h"
#include "feed_store.h"
#include "frame_favorites.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

namespace
{

// Recursively copies only folder nodes; a node with any other picture is skipped together with its
// subtree. Each copy keeps the folder's id so dialog nodes can later be matched to the owner's by
// id, and is expanded after its own children are added.
void CopyFolderNodes(QTreeWidgetItem *from, QTreeWidgetItem *to)
{
    for (int i = 0; i < from->childCount(); ++i) {
        QTreeWidgetItem *child = from->child(i);
        if (TFrameFavorites::Picture(child) != kPictureFolder)
            continue;
        QTreeWidgetItem *copy =
            TFrameFavorites::AddNode(to, child->text(0), kPictureFolder, TFrameFavorites::NodeId(child));
        CopyFolderNodes(child, copy);
        copy->setExpanded(true);
    }
}

// Walks the ancestors of node, not node itself, so the blog root itself answers false; a null node
// also answers false.
bool UnderBlogRoot(const QTreeWidgetItem *node, const QTreeWidgetItem *blogRoot)
{
    for (const QTreeWidgetItem *p = node ? node->parent() : nullptr; p; p = p->parent()) {
        if (p == blogRoot)
            return true;
    }
    return false;
}

} // namespace

// The two save buttons are the only way to get Feed or Page; the cancel button, Esc or the close
// box all end in Cancel.
UncheckedChoice AskSaveUnchecked(QWidget *parent, bool offerPage)
{
    QMessageBox box(QMessageBox::Question, QStringLiteral("提示"),
                    QStringLiteral("无法访问该地址，未能检查它是否为RSS订阅。仍作为RSS订阅保存吗?"),
                    QMessageBox::NoButton, parent);
    QPushButton *feed = box.addButton(QStringLiteral("作为订阅保存"), QMessageBox::AcceptRole);
    // page stays null unless offerPage, which the comparison below relies on.
    QPushButton *page =
        offerPage ? box.addButton(QStringLiteral("作为网页保存"), QMessageBox::AcceptRole) : nullptr;
    box.addButton(QStringLiteral("取消"), QMessageBox::RejectRole);
    // Enter saves it as a feed.
    box.setDefaultButton(feed);
    box.exec();
    if (box.clickedButton() == feed)
        return UncheckedChoice::Feed;
    if (page && box.clickedButton() == page)
        return UncheckedChoice::Page;
    return UncheckedChoice::Cancel;
}

TFormAdd::TFormAdd(TFrameFavorites *owner) : QDialog(owner), m_owner(owner)
{
    setWindowTitle(QStringLiteral("收藏夹"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    sEdit1 = new QLineEdit(this);
    sEdit2 = new QLineEdit(this);
    sTreeView1 = new QTreeWidget(this);
    sTreeView1->setHeaderHidden(true);
    sTreeView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    sTreeView1->setMinimumHeight(200);
    sButton1 = new QPushButton(QStringLiteral("确定"), this);
    sButton2 = new QPushButton(QStringLiteral("取消"), this);
    sButton3 = new QPushButton(QStringLiteral("新文件夹"), this);
    sButton4 = new QPushButton(QStringLiteral("重命名"), this);
    sLabelState = new QLabel(this);
    sButton1->setDefault(true);

    auto *fields = new QGridLayout;
    fields->addWidget(new QLabel(QStringLiteral("标  题："), this), 0, 0);
    fields->addWidget(sEdit1, 0, 1);
    fields->addWidget(new QLabel(QStringLiteral("地  址："), this), 1, 0);
    fields->addWidget(sEdit2, 1, 1);
    fields->addWidget(new QLabel(QStringLiteral("创建到"), this), 2, 0, Qt::AlignTop);
    fields->addWidget(sTreeView1, 2, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(sButton3);
    buttons->addWidget(sButton4);
    buttons->addStretch(1);
    buttons->addWidget(sButton1);
    buttons->addWidget(sButton2);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addWidget(sLabelState);
    layout->addLayout(buttons);
    // The dialog's size follows the layout's size hint, so the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    sEdit1->setMinimumWidth(320);

    // The dialog's root is never an allowed target in sButton1Click; when its id reads 0,
    // sButton3Click puts new folders under the owner's BlogRoot.
    m_root = TFrameFavorites::AddRoot(sTreeView1, QStringLiteral("博客频道"), kPictureIeRoot);
    m_root->setExpanded(true);

    connect(sButton1, &QPushButton::clicked, this, &TFormAdd::sButton1Click);
    connect(sButton2, &QPushButton::clicked, this, &TFormAdd::reject);
    connect(sButton3, &QPushButton::clicked, this, &TFormAdd::sButton3Click);
    connect(sButton4, &QPushButton::clicked, this, &TFormAdd::sButton4Click);
}

TFormAdd::~TFormAdd()
{
    // m_check is a QPointer, so a thread already destroyed leaves it null and nothing is called.
    if (m_check)
        m_check->Cancel();
}

void TFormAdd::CopyFolders(QTreeWidgetItem *blogRoot)
{
    if (blogRoot)
        CopyFolderNodes(blogRoot, m_root);
}

void TFormAdd::SetSelectNode(QTreeWidgetItem *node, bool edit)
{
    // Starts from the root selected and no entry under edit, so every early return leaves a plain
    // add state.
    sTreeView1->setCurrentItem(m_root);
    FNode = nullptr;
    // Nodes outside the owner's blog root, and that root itself, are not preselected.
    if (!node || !UnderBlogRoot(node, m_owner->BlogRoot()))
        return;
    const int picture = TFrameFavorites::Picture(node);
    const QTreeWidgetItem *folder = nullptr;
    // A folder preselects itself and an entry preselects its parent; any other picture returns
    // with the root selected.
    if (picture == kPictureFolder)
        folder = node;
    else if (picture == kPictureFeed || picture == kPicturePage)
        folder = node->parent();
    else
        return;
    // An entry whose parent is not a folder (for example the blog root) leaves the root selected.
    if (folder && TFrameFavorites::Picture(folder) == kPictureFolder) {
        const int id = TFrameFavorites::NodeId(folder);
        // The dialog holds copies of the owner's folders, so the match is by id; the root is
        // skipped so it is never picked this way.
        for (QTreeWidgetItemIterator it(sTreeView1); *it; ++it) {
            if (*it != m_root && TFrameFavorites::NodeId(*it) == id) {
                sTreeView1->setCurrentItem(*it);
                break;
            }
        }
    }
    // Only entries are loaded for editing; a folder with edit set is merely preselected. A set
    // FNode makes sButton1Click edit instead of add.
    if (edit && picture != kPictureFolder) {
        FNode = node;
        sEdit1->setText(node->text(0));
        sEdit2->setText(FeedAddress(TFrameFavorites::NodeId(node)));
    }
}

QTreeWidgetItem *TFormAdd::SelectedFolder() const
{
    QTreeWidgetItem *selected = sTreeView1->currentItem();
    // Never null: with nothing current the root stands in, and sButton1Click then refuses it.
    return selected ? selected : m_root;
}

void TFormAdd::sButton1Click()
{
    // A running check already owns this click; the button is disabled too.
    if (Checking())
        return;
    const QString title = sEdit1->text().trimmed();
    const QString address = sEdit2->text().trimmed();
    if (title.isEmpty() || address.isEmpty()) {
        ShowHint(this, QStringLiteral("标题或地址不能为空!"));
        return;
    }
    QTreeWidgetItem *folder = SelectedFolder();
    // Both the dialog's root and any node with id 0 are refused as targets.
    if (folder == m_root || TFrameFavorites::NodeId(folder) == 0) {
        ShowHint(this, QStringLiteral("请选择子目录,不能存放在根目录!"));
        return;
    }
    const int folderId = TFrameFavorites::NodeId(folder);
    // Telling a feed from a page takes a fetch, for a new entry and for an edited one alike: off
    // this thread, the dialog stays live.
    SetChecking(true);
    // m_check only watches the thread; it turns null by itself if the thread object is destroyed.
    auto *check = new TFeedCheckThread(address);
    m_check = check;
    // Queued, with this as context: the handler runs on the dialog's thread, and not at all once
    // the dialog is gone. title, address and folderId are captured as they were at the click.
    connect(
        check, &TFeedCheckThread::Checked, this,
        [this, title, address, folderId](int result) {
            if (!m_check)
                return; // given up
            // Cleared and re-enabled before any question box, so a Cancel there leaves the dialog
            // ready for another try.
            m_check = nullptr;
            SetChecking(false);
            bool isFeed = FeedCheck(result) == FeedCheck::Feed;
            if (FeedCheck(result) == FeedCheck::Unchecked) {
                // Saving it as a page would never fetch it again: the user decides. A page being
                // edited may also stay a page.
                const bool editingPage = FNode && TFrameFavorites::Picture(FNode) == kPicturePage;
                const UncheckedChoice choice = AskSaveUnchecked(this, editingPage);
                if (choice == UncheckedChoice::Cancel)
                    return;
                isFeed = choice == UncheckedChoice::Feed;
            }
            // FNode, set by SetSelectNode with edit, decides between updating and inserting.
            if (FNode)
                FinishEdit(isFeed, title, address, folderId);
            else
                FinishAdd(isFeed, title, address, folderId);
        },
        Qt::QueuedConnection);
    check->StartMarked();
}

void TFormAdd::FinishEdit(bool isFeed, const QString &title, const QString &address, int folderId)
{
    const int id = TFrameFavorites::NodeId(FNode);
    const int picture = isFeed ? kPictureFeed : kPicturePage;
    // Read before SetPicture below changes the picture: only a node that was not already a feed
    // starts fetching.
    const bool becameFeed = isFeed && TFrameFavorites::Picture(FNode) != kPictureFeed;
    // If the stored update fails, the tree is left as it was, but the dialog still closes.
    if (!UpdateTypeEntry(id, title, address, folderId, isFeed ? kTypeFeed : kTypePage)) {
        accept();
        return;
    }
    FNode->setText(0, title);
    if (TFrameFavorites::Picture(FNode) != picture) {
        TFrameFavorites::SetPicture(FNode, picture);
        // A page has no items; they stay stored and come back if it is a feed again.
        if (!isFeed)
            qDeleteAll(FNode->takeChildren());
    }
    // Moves the node only when the folder changed and the owner has a node with that id; otherwise
    // it stays where it is.
    if (TFrameFavorites::NodeId(FNode->parent()) != folderId) {
        if (QTreeWidgetItem *target = m_owner->GetNodeById(folderId)) {
            QTreeWidgetItem *parent = FNode->parent();
            parent->removeChild(FNode);
            target->addChild(FNode);
        }
    }
    // FNode lives in the owner's tree, so the owner's view selects it, not the dialog's.
    FNode->treeWidget()->setCurrentItem(FNode);
    if (becameFeed)
        m_owner->StartFeed(address, title, id);
    accept();
}

void TFormAdd::FinishAdd(bool isFeed, const QString &title, const QString &address, int folderId)
{
    // Id 0 means nothing was inserted: no node, no fetch, but the dialog still closes.
    const int id = InsertTypeEntry(title, address, folderId, isFeed ? kTypeFeed : kTypePage);
    if (id != 0) {
        // With no owner node for folderId, nothing is shown in the tree, yet a feed is still
        // started.
        if (QTreeWidgetItem *folder = m_owner->GetNodeById(folderId)) {
            QTreeWidgetItem *node =
                TFrameFavorites::AddNode(folder, title, isFeed ? kPictureFeed : kPicturePage, id);
            folder->setExpanded(true);
            node->treeWidget()->setCurrentItem(node);
        }
        if (isFeed)
            m_owner->StartFeed(address, title, id);
    }
    accept();
}

void TFormAdd::SetChecking(bool checking)
{
    sLabelState->setText(checking ? QStringLiteral("正在检查地址...") : QString());
    // sButton2 (取消) stays enabled so that the check can be given up.
    for (QWidget *w : {static_cast<QWidget *>(sEdit1), static_cast<QWidget *>(sEdit2),
                       static_cast<QWidget *>(sTreeView1), static_cast<QWidget *>(sButton1),
                       static_cast<QWidget *>(sButton3), static_cast<QWidget *>(sButton4)})
        w->setEnabled(!checking);
}

void TFormAdd::reject()
{
    // Cancels and forgets the thread, so the handler in sButton1Click sees m_check null and drops
    // a result that is still queued.
    if (m_check) {
        m_check->Cancel();
        m_check = nullptr;
        SetChecking(false);
    }
    QDialog::reject();
}

void TFormAdd::sButton3Click()
{
    QTreeWidgetItem *selected = SelectedFolder();
    // Dialog nodes carry the owner's ids, so this id names the same folder in both trees.
    const int parentId = TFrameFavorites::NodeId(selected);
    const QString name = QStringLiteral("新文件夹");
    const int id = InsertTypeFolder(name, parentId);
    if (id == 0)
        return;
    // Parent id 0 means the owner's blog root; the owner's copy is made only when that parent node
    // is found.
    QTreeWidgetItem *mainParent = parentId ? m_owner->GetNodeById(parentId) : m_owner->BlogRoot();
    if (mainParent)
        TFrameFavorites::AddNode(mainParent, name, kPictureFolder, id);
    // Both trees get a node with the same id. Renaming edits only the dialog's node and then
    // passes the new text to the owner by that id.
    QTreeWidgetItem *node = TFrameFavorites::AddNode(selected, name, kPictureFolder, id);
    selected->setExpanded(true);
    RenameInPlace(sTreeView1, node, [this](QTreeWidgetItem *n) {
        m_owner->UpdateNode(TFrameFavorites::NodeId(n), n->text(0));
    });
}

void TFormAdd::sButton4Click()
{
    QTreeWidgetItem *selected = sTreeView1->currentItem();
    // The root and nodes with id 0 cannot be renamed.
    if (!selected || TFrameFavorites::NodeId(selected) == 0)
        return;
    RenameInPlace(sTreeView1, selected, [this](QTreeWidgetItem *n) {
        m_owner->UpdateNode(TFrameFavorites::NodeId(n), n->text(0));
    });
}
