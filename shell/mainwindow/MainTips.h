#pragma once
// The tips window as a part of the main window: it opens docked at the bottom of the window,
// moving on by one tip at its first opening of a run that is not the first, and closes when the
// settings say so (SettingsTipsHost). A tip's link to a page of the preferences goes out as
// PreferencesPageAsked.
#include "shell/mainwindow/MainSettings.h"

#include <QObject>

class MainDocking;
class QMainWindow;
struct TPreferences;

class MainTips : public QObject, public SettingsTipsHost {
    Q_OBJECT
public:
    // The tips dock into Window, through its dock areas Docking; everything outlives this object.
    MainTips(QMainWindow& Window, MainDocking& Docking, TPreferences& Prefs);

    void ShowTips() override;
    void HideTips() override;

signals:
    // A tip's link asks for the preferences dialog on the page named PageName.
    void PreferencesPageAsked(const QString& PageName);

private:
    QMainWindow& FWindow;
    MainDocking& FDocking;
    TPreferences& FPrefs;
    // False until the tips window has advanced once in this run.
    bool FAdvanced = false;
};
