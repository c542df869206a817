#pragma once

#include <QDialog>
#include <QPointer>

class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class TFeedCheckThread;
class TFrameFavorites;

// What to do with an address that could not be checked: save it as a feed anyway, keep an edited
// page a page (offered only then), or go back to the dialog.
enum class UncheckedChoice { Feed, Page, Cancel };
UncheckedChoice AskSaveUnchecked(QWidget *parent, bool offerPage);

// The add/edit dialog "收藏夹": title, address and the folder to create in. The address, new or
// edited, is fetched first to tell a feed from a plain page; the dialog keeps painting meanwhile
// and "取消" gives up the check. An address that cannot be reached is saved as a feed only when the
// user says so; otherwise the dialog stays open.
class TFormAdd : public QDialog
{
    Q_OBJECT
public:
    explicit TFormAdd(TFrameFavorites *owner);
    ~TFormAdd() override;

    // Copies every folder under the tree's 博客频道 root into the dialog's own root.
    void CopyFolders(QTreeWidgetItem *blogRoot);
    // Preselects the node's folder (the node itself for a folder); edit loads the node's fields.
    void SetSelectNode(QTreeWidgetItem *node, bool edit);

    void sButton1Click(); // 确定
    void sButton3Click(); // 新文件夹
    void sButton4Click(); // 重命名
    bool Checking() const { return !m_check.isNull(); }

    QLineEdit *sEdit1; // 标  题
    QLineEdit *sEdit2; // 地  址
    QTreeWidget *sTreeView1;
    QPushButton *sButton1; // 确定
    QPushButton *sButton2; // 取消
    QPushButton *sButton3; // 新文件夹
    QPushButton *sButton4; // 重命名
    QLabel *sLabelState;
    QTreeWidgetItem *FNode = nullptr;

    void reject() override;

private:
    QTreeWidgetItem *SelectedFolder() const;
    void FinishAdd(bool isFeed, const QString &title, const QString &address, int folderId);
    void FinishEdit(bool isFeed, const QString &title, const QString &address, int folderId);
    void SetChecking(bool checking);

    TFrameFavorites *const m_owner;
    QTreeWidgetItem *m_root;
    QPointer<TFeedCheckThread> m_check;
};
