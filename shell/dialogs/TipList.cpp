/*
 * Keeps tips in the order added, each owned through a unique pointer, and calls OnChange after
 * each addition and after every Clear.
 */
#include "shell/dialogs/TipList.h"

TTipList::TTipList(QObject* Parent) : QObject(Parent) {}

TTipList::~TTipList() = default;

void TTipList::AddTip(const QString& Text, const QString& Author) {
    FItems.push_back(std::make_unique<TTipObject>(TTipObject{Text, Author}));
    Changed();
}

void TTipList::Clear() {
    FItems.clear();
    Changed();
}

void TTipList::Changed() {
    if (OnChange) OnChange(this);
}
