#include "base/EditImgC.h"

#include "platform/app/Application.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStyle>

namespace {

// Where the editor stands: right of a 16-pixel image, inside the border.
constexpr int kEditorLeft = 25;
constexpr int kEditorTop = 4;
constexpr int kEditorMinHeight = 14;

// A menu opened over the editor (its own context menu) or another program taking the keyboard
// only borrows the focus: the edit goes on when it comes back.
bool LeavesForGood(QEvent* event) {
    const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
    return reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason;
}

} // namespace

TEditImgComboBox::TEditImgComboBox(QWidget* Parent) : TCustomImgComboBox(Parent) {
    FEditor = new QLineEdit(this);
    FEditor->hide();
    FEditor->setFrame(false);
    FEditor->installEventFilter(this);
    // A new selection, by program or by the user, ends an edit unconfirmed.
    connect(this, &QComboBox::currentIndexChanged, this, [this] { HideEditor(); });
    connect(this, &QComboBox::activated, this, [this] { HideEditor(); });
}

TEditImgComboBox::~TEditImgComboBox() = default;

bool TEditImgComboBox::CanEditItem() {
    return false;
}

void TEditImgComboBox::ItemEdited(const QString&) {
    HideEditor();
}

bool TEditImgComboBox::InEditArea(const QPoint& Point) const {
    const int scrollBar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    return Point.x() > kEditorLeft && Point.x() < width() - scrollBar - 2 && Point.y() > 2 &&
           Point.y() < height() - 2;
}

void TEditImgComboBox::ShowEditor() {
    const int scrollBar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    FEditor->setFont(font());
    FEditor->setText(currentText());
    // As high as the box allows, so that the text of a larger font is not cut.
    FEditor->setGeometry(kEditorLeft, kEditorTop, width() - scrollBar - 27,
                         std::max(kEditorMinHeight, height() - 2 * kEditorTop));
    FEditor->selectAll();
    FEditing = true;
    FEditor->show();
    FEditor->setFocus(Qt::OtherFocusReason);
    update();
}

void TEditImgComboBox::HideEditor() {
    if (FEditor->isVisible()) {
        // The keyboard goes back to the box, not to whichever control follows it; taking the
        // focus may close the editor through its own focus loss first.
        if (FEditor->hasFocus()) setFocus(Qt::OtherFocusReason);
        FEditor->hide();
        update();
    }
    FEditing = false;
}

void TEditImgComboBox::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        if (CanEditItem() && InEditArea(event->position().toPoint())) {
            ShowEditor();
            event->accept();
            return;
        }
        HideEditor();
    }
    TCustomImgComboBox::mousePressEvent(event);
}

void TEditImgComboBox::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        if (CanEditItem() && InEditArea(event->position().toPoint())) {
            event->accept();
            return;
        }
        HideEditor();
    }
    TCustomImgComboBox::mouseDoubleClickEvent(event);
}

void TEditImgComboBox::focusOutEvent(QFocusEvent* event) {
    // The editor taking the focus does not leave the box.
    if (QApplication::focusWidget() != FEditor && LeavesForGood(event)) HideEditor();
    TCustomImgComboBox::focusOutEvent(event);
}

bool TEditImgComboBox::eventFilter(QObject* watched, QEvent* event) {
    if (watched == FEditor) {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                const QString text = FEditor->text();
                GuardHandler([&] { ItemEdited(text); });
                return true;
            }
            if (key == Qt::Key_Escape) {
                HideEditor();
                return true;
            }
        } else if (event->type() == QEvent::FocusOut && LeavesForGood(event)) {
            HideEditor();
        }
        return false;
    }
    return TCustomImgComboBox::eventFilter(watched, event);
}

QString GetSelectedItemText(const QComboBox* ComboBox) {
    if (!ComboBox || ComboBox->currentIndex() < 0) return QString();
    return ComboBox->itemText(ComboBox->currentIndex());
}

void CommitItemEdit(QComboBox* ComboBox, const QString& Text) {
    auto* box = qobject_cast<TEditImgComboBox*>(ComboBox);
    if (box && box->CanEditItem()) box->ItemEdited(Text);
}
