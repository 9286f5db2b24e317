#pragma once
// The tips: each a short mark-up text and the name of whoever contributed it, kept in order by a
// list that owns them and reports every change.

#include "platform/app/Classes.h"

#include <QObject>
#include <QString>
#include <memory>
#include <vector>

struct TTipObject {
    QString Text;   // mark-up of the link label
    QString Author; // may be empty
};

class TTipList : public QObject {
public:
    explicit TTipList(QObject* Parent = nullptr);
    ~TTipList() override;

    // Adds a tip at the end and reports the change.
    void AddTip(const QString& Text, const QString& Author);
    // Frees every tip and reports the change.
    void Clear();
    int Count() const { return static_cast<int>(FItems.size()); }
    // The tip at Index, 0 <= Index < Count.
    const TTipObject& Items(int Index) const { return *FItems.at(static_cast<size_t>(Index)); }

    // Fired after every addition and after Clear.
    TNotifyEvent OnChange;

protected:
    virtual void Changed();

private:
    std::vector<std::unique_ptr<TTipObject>> FItems;
};
