#pragma once
// The category chooser: a column of titled rows, one of them selected. The row under the pointer
// is drawn highlighted while the pointer moves over the rows; when the pointer leaves them the
// selected row is highlighted again. A click on a row selects it and reports the change.
//
// Row i covers the heights from i x CatHeight (plus one below the separator for i > 0) to
// (i + 1) x CatHeight, over the full width; a separator line in LineColor closes each row.

#include "platform/app/Classes.h"

#include <QColor>
#include <QStringList>
#include <QWidget>

class QPainter;

class TCategoryChooser : public QWidget {
    Q_OBJECT
public:
    explicit TCategoryChooser(QWidget* Parent = nullptr);

    const QStringList& CatList() const { return FCatList; }
    void SetCatList(const QStringList& Value);
    QColor BackgroundColor() const { return FBackgroundColor; }
    void SetBackgroundColor(const QColor& Value);
    QColor ActiveColor() const { return FActiveColor; }
    void SetActiveColor(const QColor& Value);
    QColor LineColor() const { return FLineColor; }
    void SetLineColor(const QColor& Value) { FLineColor = Value; }
    int CatHeight() const { return FCatHeight; }
    void SetCatHeight(int Value);
    int SelectedCat() const { return FSelectedCat; }
    // Selects row Value and reports it through CatChange, also when it was selected already, so
    // that a host can show a category's page by setting it.
    void SetSelectedCat(int Value);

    // The row drawn highlighted: the row under the pointer while it is over the rows, else the
    // selected row.
    int HotIndex() const { return FHotIndex; }
    // Whether the pointer was away from the rows at its last move over the control.
    bool WasOutside() const { return FWasOutside; }

    // The row at height Y; -1 above the first row and below the last.
    int CatAtY(int Y) const;
    // Whether the mouse pointer is over the rows now.
    bool IsMouseOverCats() const;
    // Highlights the selected row again.
    void RestoreSelection();

    TNotifyEvent CatChange;

protected:
    virtual void DoCatChange();
    // Draws row Index with its text on Colour and its separator; rows that do not exist are left.
    void DrawCategory(QPainter& Painter, int Index, const QColor& Colour);

    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    bool IsOverCats(const QPoint& Pos) const;
    void SetHotIndex(int Value);

    QStringList FCatList;
    QColor FBackgroundColor;
    QColor FActiveColor;
    QColor FLineColor;
    int FCatHeight = 24;
    int FSelectedCat = 0;
    int FHotIndex = 0;
    bool FWasOutside = false;
};
