#pragma once
// The main window: owns everything that lives for the whole run.

#include <QMainWindow>

class TCompoundPL;

class TfrmMain : public QMainWindow {
    Q_OBJECT
public:
    explicit TfrmMain(QWidget* parent = nullptr);
    ~TfrmMain() override;

    TCompoundPL* CompoundBrowser() const { return FCompoundBrowser; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    TCompoundPL* FCompoundBrowser = nullptr;
    bool FShown = false;
};
