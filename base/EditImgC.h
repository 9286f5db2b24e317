#pragma once
// The image combo box with an in-place editor over its edit area, so that the selected item's
// text can be changed where it stands. Derived boxes say which items may be edited
// (CanEditItem) and what a confirmed edit does (ItemEdited); this class edits nothing.
//
// A click into the edit area (right of the item's image, left of the drop button) opens the
// editor on an item that may be edited; anywhere else the list opens as usual. In the editor,
// Enter confirms and Escape cancels. The editor also closes when it loses the focus, when the
// box is left and whenever the selection changes, by program or by the user; only Enter calls
// ItemEdited.

#include "base/EnhCBox.h"

class QLineEdit;

class TEditImgComboBox : public TCustomImgComboBox {
    Q_OBJECT
public:
    explicit TEditImgComboBox(QWidget* Parent = nullptr);
    ~TEditImgComboBox() override;

    // True while the editor is shown. Other windows read it so that their keyboard shortcuts
    // leave a running edit alone.
    bool Editing() const { return FEditing; }
    QLineEdit* Editor() const { return FEditor; }

    void ShowEditor();
    void HideEditor();
    // Whether Point (in the control) lies in the area a click opens the editor from.
    bool InEditArea(const QPoint& Point) const;

    // Whether the selected item may be edited in place; no item may here.
    virtual bool CanEditItem();
    // The user confirmed Text with Enter. Here the editor only closes; a derived box stores the
    // text and calls this (or closes the editor itself).
    virtual void ItemEdited(const QString& Text);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* FEditor;
    bool FEditing = false;
};

// The text of ComboBox's selected item; empty when nothing is selected.
QString GetSelectedItemText(const QComboBox* ComboBox);
// Hands Text to ComboBox's edit handling when it is a box whose selected item may be edited.
void CommitItemEdit(QComboBox* ComboBox, const QString& Text);
