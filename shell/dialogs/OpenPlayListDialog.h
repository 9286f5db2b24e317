#pragma once
// The open dialog of File > Open: the file dialog for play lists with, below it, the choice
// where the play list opens: in the active list or in a new play-list window. Every showing
// starts with "Active Window".

#include <QFileDialog>

class QButtonGroup;
class QGroupBox;
class QRadioButton;

class TOpenPlayListDialog : public QFileDialog {
    Q_OBJECT
public:
    explicit TOpenPlayListDialog(QWidget* Parent = nullptr);

    // Runs the dialog; True when the user chose a file.
    bool Execute();
    // The file chosen when the dialog closed; empty when it was cancelled.
    QString FileName() const { return FFileName; }
    // "New Window" was chosen when the dialog closed.
    bool OpenInNewWindow = false;

    // The group "&Open In..." and its two choices.
    QGroupBox* OpenIn = nullptr;
    QRadioButton* ActiveWindow = nullptr;
    QRadioButton* NewWindow = nullptr;

protected:
    void showEvent(QShowEvent* Event) override;
    void done(int Result) override;

private:
    void DoShow();
    void DoClose(int Result);

    QString FFileName;
};
