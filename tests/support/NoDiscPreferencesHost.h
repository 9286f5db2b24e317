#pragma once
// What the preferences dialog asks of a host that has no CD drive, no CD database text and a
// password that reads back: the program's own play-list filter, no discs for the start-up
// locations. A test's host derives from it and answers the rest itself.

#include "shell/preferences/PreferencesDialog.h"

namespace tavtest {

class NoDiscPreferencesHost : public PreferencesHost {
public:
    QString OpenPlayListFilter() override { return kPlayListFileFilter; }
    bool PasswordUnreadable() override { return false; }
    void GetCDDBData(QStringList*& List) override { List = nullptr; }
    void GetCDInfo(int& CDID, int& Tracks) override {
        CDID = -1;
        Tracks = 0;
    }
};

} // namespace tavtest
