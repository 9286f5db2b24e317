#pragma once
// The main window's CD work: the CD database text and its file, the CD-database client, the
// lists' questions about the disc in the drive, new discs and edited disc or track names,
// View > Compact Disc, the Internet CDDB commands, and volumes arriving and leaving.
//
// The class needs no main window: which lists are open and which one shows the CD it asks of a
// MainCDHost (the main window's roles part, MainListRoles); the player, the window that dialogs
// open over and the start messages it is given. Everything runs on the GUI
// thread; exceptions raised by a handler reach the caller (the list's event, the action), and the
// Qt entry points (the menu, the volume watch) end them in GuardHandler.

#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class CommandControl;
class QMenu;
class QToolBar;
class QToolButton;
class QWidget;
class TAction;
class TCDDB2;
class TCompoundPL;
class TPlayList;
class TPlayer;
class VolumeMonitor;
struct TPreferences;
struct VolumeChange;

// What the CD work asks about the lists.
class MainCDHost {
public:
    virtual ~MainCDHost() = default;

    // The list that View > Compact Disc and the look-ups act on; null when there is none.
    virtual TPlayList* GetDefaultCDBrowser() = 0;
    // Every pane's list, the main window's and the play-list windows'.
    virtual std::vector<TPlayList*> OpenLists() = 0;
    // Both panes of the main window exist (they are made after the actions).
    virtual bool PanesMade() = 0;
};

class MainCDWork : public QObject {
    Q_OBJECT
public:
    // The pop-up menu is made as a child of ControlParent (the main window), which dialogs and
    // the help browser open over. Player is null before the player is made and once it has gone;
    // a failure at the start is added to StartMessages, shown once the window has mapped.
    MainCDWork(MainCDHost& Lists, const std::unique_ptr<TPlayer>& Player,
               QStringList& StartMessages, TPreferences& Prefs, CommandControl& Commands,
               QWidget* ControlParent);
    ~MainCDWork() override;
    MainCDWork(const MainCDWork&) = delete;
    MainCDWork& operator=(const MainCDWork&) = delete;

    // Loads the CD database text from CDDB.INI, made empty (with its folders) when missing.
    void LoadCDDatabase();
    // Makes the CD-database client for the player's drive; a failure is shown and the program
    // runs without one.
    void CreateCDDB(const QString& AppName, const QString& AppVer);
    // The lists' events about the CD database text and the disc in the drive.
    void GetCDDBData(QObject* Sender, QStringList*& SL);
    // Writes the text to CDDB.INI through a temporary file, while the file exists and was read.
    void SaveCDDBData(QObject* Sender);
    // The disc in the drive; -1 for both without one.
    void GetCDInfo(QObject* Sender, int& CDID, int& Tracks);
    // A list listed a disc the text does not know: asks once whether look-ups go on line, then
    // looks it up on line or reloads it from the client's cache.
    void NewCD(QObject* Sender);
    // A CD listing was built or a name in it changed: the client takes the names.
    void CDChange(QObject* Sender);
    // Looks the disc the CD list shows up and writes the result into the list and the text.
    void GetCDInfoFromCDDB(bool Online);
    void SaveCDInfo(TPlayList* List, const QString& DiscTitle);
    // The client's disc information was edited in its own dialog.
    void CDDBAutoLookup(QObject* Sender);
    // The actions' handlers; the menus call these.
    void ViewCDExecute();
    void ViewCDUpdate();
    void ViewCDDBItemsUpdate(TAction* Sender);
    void ViewCDDBViewCDInfoUpdate();
    void ViewCDDBViewCDInfoExecute();
    void ViewCDDBSubmitCDInfoToCDDBExecute();
    void HelpCDDBExecute();
    void UpdateCDActions();
    // A volume arrived or left: every pane's combo box is rebuilt; an arrival reloads the disc
    // in the drive from the client's cache.
    void WMDeviceChange(const ::VolumeChange& Change);

    // Gives the CD commands their work and update rules, and makes the CDDB pop-up menu; the
    // actions must exist in the command table.
    void CreateCDActions();
    // View > Compact Disc and the CDDB drop-down on the standard tool bar.
    void CreateCDBarButtons(QToolBar* Bar);
    // Binds the pane's CD events to this object.
    void BindPaneCD(TCompoundPL* Pane);
    // Starts watching volumes; a system without a watch leaves a start message.
    void StartDeviceMonitor();

    // The CD database text and its file.
    QStringList CDDatabase;
    QString CDDBFileName;
    std::unique_ptr<TCDDB2> CDDB;
    // Watches volumes arriving and leaving; null when the system offers no watch.
    std::unique_ptr<VolumeMonitor> DeviceMonitor;
    // CDDB.INI exists but could not be read: it is never written over.
    bool CDDBFileUnreadable = false;

    TAction* ViewCD = nullptr;
    TAction* ViewCDDBGetCDInfoFromCDDB = nullptr;
    TAction* ViewCDDBSubmitCDInfoToCDDB = nullptr;
    TAction* ViewCDDBViewCDInfo = nullptr;
    TAction* HelpCDDB = nullptr;
    // The three CDDB commands: View > Internet CDDB and the tool bar's drop-down.
    QMenu* pmCDDB = nullptr;
    QToolButton* tbCDDB = nullptr;

signals:
    // The client was asked to load the disc in the drive from its cache.
    void CDDBReloaded();

private:
    bool CDListShowsCD();

    MainCDHost& FHost;
    const std::unique_ptr<TPlayer>& FPlayer;
    QStringList& FStartMessages;
    TPreferences& FPrefs;
    CommandControl& FCommands;
    QWidget* FControlParent;
};
