#pragma once

#include <QIcon>
#include <QList>

// The shared image list that tabs, menus, lists and trees take their pictures from, by index.
class ImageList
{
public:
    static ImageList &shared();
    void setIcons(const QList<QIcon> &icons) { m_icons = icons; }
    // The picture at index, or an empty icon when there is none.
    QIcon icon(int index) const { return index >= 0 && index < m_icons.size() ? m_icons.at(index) : QIcon(); }
    int count() const { return int(m_icons.size()); }

private:
    QList<QIcon> m_icons;
};
