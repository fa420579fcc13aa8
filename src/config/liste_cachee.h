// A list that the main window keeps hidden and uses as storage (the report folders
// with their titles, the path substitutions), with the list-box vocabulary the rest
// of the program uses: 0-based entries, each with a selected flag.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class ListeCachee {
public:
    void Clear()
    {
        items_.clear();
        selected_.clear();
    }
    void AddItem(const QString& item, bool selected = false)
    {
        items_ << item;
        selected_ << selected;
    }
    void RemoveItem(qsizetype index)
    {
        if (index >= 0 && index < items_.size()) {
            items_.removeAt(index);
            selected_.removeAt(index);
        }
    }
    qsizetype ListCount() const { return items_.size(); }
    // Entry i; empty out of range.
    QString List(qsizetype i) const { return i >= 0 && i < items_.size() ? items_[i] : QString(); }
    void setList(qsizetype i, const QString& item)
    {
        if (i >= 0 && i < items_.size())
            items_[i] = item;
    }
    bool Selected(qsizetype i) const { return i >= 0 && i < selected_.size() && selected_[i]; }
    void setSelected(qsizetype i, bool selected)
    {
        if (i >= 0 && i < selected_.size())
            selected_[i] = selected;
    }
    const QStringList& items() const { return items_; }

private:
    QStringList items_;
    QList<bool> selected_;
};
