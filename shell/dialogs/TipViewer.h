#pragma once
// The tip viewer: one tip of a list at a time in a scrolling mark-up label, with the tip's
// author, a counter ("3 of 24") and four buttons that page to the first, previous, next and last
// tip along the black strip at the bottom. Previous and next repeat while they are held.
//
// Changes made between BeginUpdate and EndUpdate show nothing until EndUpdate, which shows the
// current tip.

#include "base/LnkLabel.h"
#include "platform/app/Classes.h"

#include <QWidget>

class QLabel;
class QScrollArea;
class SpeedButton;
class TTipList;

class TTipControl : public QWidget {
    Q_OBJECT
public:
    explicit TTipControl(QWidget* Parent = nullptr);
    ~TTipControl() override;

    // The tips, owned; every change shows the current tip again.
    TTipList* Tips() const { return FTips; }
    // The tip shown, from 0.
    int TipIndex() const { return FTipIndex; }
    bool Updating() const { return FUpdating; }

    void BeginUpdate();
    void EndUpdate();
    // Shows tip Index when it exists and is not shown already.
    void SetTipIndex(int Index);
    // Shows the current tip (unless updating) and brings the buttons and counter up to date.
    void ShowTip();
    void UpdateButtons();

    // Link clicks in the tip text, with the tip control as sender.
    TLinkEvent OnLinkClick;
    // Fired whenever a tip is shown.
    TNotifyEvent OnTipChanged;

    TLinkLabel* TipText() const { return FTipText; }
    TLinkLabel* AuthorLine() const { return FAuthorLine; }
    QLabel* Counter() const { return FCounter; }
    QScrollArea* ScrollBox() const { return FScrollBox; }
    SpeedButton* FirstButton() const { return FFirst; }
    SpeedButton* PreviousButton() const { return FPrevious; }
    SpeedButton* NextButton() const { return FNext; }
    SpeedButton* LastButton() const { return FLast; }

    QSize sizeHint() const override { return QSize(200, 100); }

protected:
    virtual void DoTipChanged();

    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    SpeedButton* MakeButton(const QString& Glyph, const QString& Hint, bool Repeat);
    void Layout();
    void FitTipText();
    void FirstClick();
    void PreviousClick();
    void NextClick();
    void LastClick();

    TTipList* FTips = nullptr;
    int FTipIndex = 0;
    bool FUpdating = false;
    QScrollArea* FScrollBox = nullptr;
    TLinkLabel* FTipText = nullptr;
    TLinkLabel* FAuthorLine = nullptr;
    QLabel* FCounter = nullptr;
    SpeedButton* FFirst = nullptr;
    SpeedButton* FPrevious = nullptr;
    SpeedButton* FNext = nullptr;
    SpeedButton* FLast = nullptr;
};
