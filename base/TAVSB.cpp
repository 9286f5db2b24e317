#include "base/TAVSB.h"

#include "base/ZRTools.h"
#include "platform/app/Application.h"

#include <QAction>
#include <QMenu>
#include <QMouseEvent>
#include <utility>

namespace {

struct StateTexts {
    const char16_t* Caption1;
    const char16_t* Caption2;
    const char16_t* Hint1;
    const char16_t* Hint2;
};

// Indexed by TItemState.
constexpr StateTexts kStateTexts[] = {
    {u"Show Length of &Item", u"Show Length of &Play List",
     u"Show the length of the currently playing item", u"Show the length of the entire Play List"},
    {u"Show Position in &Item", u"Show Position in &Play List",
     u"Show the position in the currently playing item",
     u"Show the position in the entire Play List"},
    {u"Show Remaining Time in &Item", u"Show Remaining Time in &Play List",
     u"Show the remaining time in the currently playing item",
     u"Show the remaining time in the entire Play List"},
};

const QString kArrowDown = QStringLiteral("ARROWDOWN");
const QString kArrowRight = QStringLiteral("ARROWRIGHT");

} // namespace

TTAVSpeedButton::TTAVSpeedButton(QWidget* Parent) : SpeedButton(Parent) {
    FMenu = new QMenu(this);
    connect(FMenu, &QMenu::aboutToShow, this, [this] {
        try {
            BuildMenu();
        } catch (...) {
            // Raised again from the press once the menu, emptied here, has closed.
            FPopupFailure = std::current_exception();
            ClearMenu();
            QMetaObject::invokeMethod(FMenu, &QMenu::close, Qt::QueuedConnection);
        }
    });
    setFixedSize(15, 12);
    // Every mouse button drops the menu down; none may open a context menu of the parent.
    setContextMenuPolicy(Qt::PreventContextMenu);
    SetState(ssLength);
    // What a new button shows until the play-list scope is first found.
    LoadGlyph(kArrowDown);
}

TTAVSpeedButton::~TTAVSpeedButton() = default;

void TTAVSpeedButton::SetState(TItemState Value) {
    FState = Value;
    const auto index = static_cast<std::size_t>(Value);
    if (index >= std::size(kStateTexts)) return;
    const StateTexts& texts = kStateTexts[index];
    FCaption1 = QString::fromUtf16(texts.Caption1);
    FCaption2 = QString::fromUtf16(texts.Caption2);
    FHint1 = QString::fromUtf16(texts.Hint1);
    FHint2 = QString::fromUtf16(texts.Hint2);
}

QObject* TTAVSpeedButton::GetSender() {
    QObject* sender = this;
    if (OnSenderEvent) OnSenderEvent(sender);
    return sender;
}

bool TTAVSpeedButton::GetPLChecked() {
    bool checked = false;
    if (OnGetPLChecked) OnGetPLChecked(GetSender(), checked);
    return checked;
}

void TTAVSpeedButton::SetPLChecked(bool Value) {
    if (OnSetPLChecked) OnSetPLChecked(GetSender(), Value);
    UpdateGlyph();
}

void TTAVSpeedButton::ToggleChecked() {
    if (!OnGetPLChecked || !OnSetPLChecked) return;
    SetPLChecked(!GetPLChecked());
    UpdateGlyph();
}

void TTAVSpeedButton::UpdateGlyph() {
    const bool checked = GetPLChecked();
    if (checked != FLastPLChecked) LoadGlyph(checked ? kArrowRight : kArrowDown);
    FLastPLChecked = checked;
}

void TTAVSpeedButton::BuildMenu() {
    ClearMenu();
    if (OnPopup) OnPopup(this);
    const bool checked = GetPLChecked();
    const std::pair<const QString*, const QString*> choices[] = {{&FCaption1, &FHint1},
                                                                 {&FCaption2, &FHint2}};
    for (int tag = 1; tag <= 2; ++tag) {
        // A child of the button: the hint of a highlighted item goes to the action's parent,
        // and from the button it travels up to the window, which shows it.
        auto* item = new QAction(*choices[tag - 1].first, this);
        FItems.append(item);
        item->setStatusTip(*choices[tag - 1].second);
        SetActionTag(item, tag);
        item->setCheckable(true);
        item->setChecked((tag == 2) == checked);
        connect(item, &QAction::triggered, this,
                [this, item] { GuardHandler([&] { ItemClick(item); }); });
        FMenu->addAction(item);
    }
    if (FNewItemAction) {
        FMenu->addSeparator();
        FMenu->addAction(FNewItemAction);
    }
}

void TTAVSpeedButton::ClearMenu() {
    // The extra entry is not ours: it leaves the menu and lives on.
    FMenu->clear();
    qDeleteAll(std::exchange(FItems, {}));
}

void TTAVSpeedButton::ItemClick(QObject* Sender) {
    SetPLChecked(ActionTag(qobject_cast<QAction*>(Sender)) == 2);
    UpdateGlyph();
}

void TTAVSpeedButton::mousePressEvent(QMouseEvent* Event) {
    if (!PressWithMenu(Event, FMenu)) return;
    if (FPopupFailure)
        GuardHandler([this] { std::rethrow_exception(std::exchange(FPopupFailure, nullptr)); });
}

void TTAVSpeedButton::LoadGlyph(const QString& Name) {
    setIcon(::LoadGlyph(Name));
    FGlyphName = Name;
}
