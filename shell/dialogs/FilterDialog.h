#pragma once
// The custom filter dialog: sets the file filter of one list (the wildcard patterns that decide
// which files its folder views show). The user picks one of the predefined filters or types
// patterns of his own, separated by ";". The predefined filters are the table of
// shell/dialogs/FilterPatterns.h, which the "Files of Type" actions share.

#include <QDialog>
#include <QPointer>
#include <QString>

class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class TLinkLabel;
class TPlayList;

class TfrmFilter : public QDialog {
    Q_OBJECT
public:
    explicit TfrmFilter(QWidget* Parent = nullptr);
    ~TfrmFilter() override;

    // The pattern of predefined filter Index; "" for an index outside 0..11.
    static QString GetFilterPattern(int Index);

    // The list whose filter the dialog edits, set by the caller before the dialog shows; OK
    // does nothing to a list that has gone meanwhile.
    QPointer<TPlayList> TargetList;

    QFrame* Bevel = nullptr;
    QLabel* Label = nullptr;
    QListWidget* ListBox = nullptr;
    QLineEdit* Edit = nullptr;
    TLinkLabel* LinkLabel1 = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;

protected:
    void showEvent(QShowEvent* Event) override;

private:
    void FormCreate();
    // Shows the target list's filter, and the predefined filter it is, if any.
    void FormShow();
    void ListBoxClick();
    void LinkLabel1LinkClick(QObject* Sender, const QString& LinkText, int LinkNumber);
    void btnOKClick();
};

// The dialog while it is shown.
extern QPointer<TfrmFilter> frmFilter;

// Edits the filter of List in a modal dialog without an owner, kept in frmFilter while it is
// shown and freed afterwards, also when showing it raises.
void ShowCustomFilter(TPlayList* List);
