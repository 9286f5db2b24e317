#pragma once
// The welcome screen and About box: one borderless window with a thin border, dragged by its
// logo band. A column of categories on the left selects a page of mark-up text on the right,
// whose links jump to other pages, open the maker's addresses or open help topics.
//
// Display mode 0 is the welcome screen shown at start-up; its check box turns the setting
// ShowWelcomeScreen off when the window closes. Display mode 1 is the About box: the version,
// the playback interface in use, the maker's addresses and the acknowledgments; it never touches
// the setting.

#include <QDialog>
#include <QPointer>
#include <QString>
#include <cstdint>

class QCheckBox;
class QLabel;
class QWidget;
class TCategoryChooser;
class TLinkLabel;

class TfrmWelcome : public QDialog {
    Q_OBJECT
public:
    // ShowWelcomeScreen: the setting that the welcome screen's check box turns off when it
    // closes; it must outlive the window. InterfaceName: the playback interface the About page
    // names (TPlayer::GetInterfaceName).
    TfrmWelcome(bool& ShowWelcomeScreen, QString InterfaceName, QWidget* Parent = nullptr);
    ~TfrmWelcome() override;

    // 0 the welcome screen, 1 the About box; set before the window shows.
    std::uint8_t DisplayMode = 0;

    // Whether Index is a page of the display mode (0 <= Index < 6 for the welcome screen,
    // < 5 for the About box). Raises ETAVError for any other display mode.
    bool WithinBounds(int Index) const;
    // The page text of Index in the display mode; empty when there is no such page. Raises
    // ETAVError for any other display mode.
    QString GetInfoText(int Index) const;

    TCategoryChooser* CategoryChooser = nullptr;
    QLabel* lblHeading = nullptr;
    TLinkLabel* LinkLabel = nullptr;
    QLabel* WelcomeLogo = nullptr;
    QLabel* AboutLogo = nullptr;
    QWidget* Panel1 = nullptr;
    QLabel* lblContinue = nullptr;
    QCheckBox* CheckBox = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Every way of closing the dialog ends here.
    void done(int result) override;

private:
    void FormShow();
    void FormKeyPress(QKeyEvent* Event);
    void FormClose();
    void CategoryChooserCatChange(QObject* Sender);
    void lblContinueClick();
    void LinkLabelLinkClick(QObject* Sender, const QString& LinkText, int LinkNumber);
    // Whether a point of the window (in the window's coordinates) lies on the logo band.
    bool OnLogoBand(const QPoint& Pos) const;

    bool& FShowWelcomeScreen;
    QString FInterfaceName;
    QWidget* FClient = nullptr;
    // Dragging by hand, where the desktop cannot move the window itself.
    bool FDragging = false;
    QPoint FDragStart;
    QPoint FWindowStart;
};

// The window while it exists; the main window creates it on demand.
extern QPointer<TfrmWelcome> frmWelcome;

// Creates the window without an owner in DisplayMode, keeps it in frmWelcome while it is shown
// modally and frees it afterwards, also when showing it raises. The start-up road shows the
// welcome screen this way, Help > About the About box.
void ExecuteWelcome(std::uint8_t DisplayMode, bool& ShowWelcomeScreen,
                    const QString& InterfaceName);
