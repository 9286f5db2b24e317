#include "platform/app/Application.h"

#include "platform/app/Dialogs.h"
#include "platform/app/SysUtils.h"
#include "platform/desktop/FallbackIcons.h"
#include "platform/desktop/IconIndexes.h"
#include "platform/files/FileOpProgressWindow.h"

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {
    // A widget that needs a native window of its own (the video window's) must not turn its
    // siblings into native windows too: a dock frame that is native while docked leaves a
    // stale window behind in its main window each time it floats.
    setAttribute(Qt::AA_DontCreateNativeWidgetSiblings);
    UseStandardIconThemeWhereNoneIsSet();
    // While the application object lives, the layers without windows show their boxes and their
    // handlers' exceptions through it.
    SetRealMessageBox(&ShowRealMessageBox);
    SetRealFileOpProgress(&MakeFileOpProgressWindow);
    IconIndexes::SetThemeLookup([](const QString& name) { return QIcon::hasThemeIcon(name); });
    SetCurrentExceptionHandler([] {
        if (TApplication* app = Application()) app->HandleException();
    });
}

TApplication::~TApplication() {
    SetCurrentExceptionHandler(nullptr);
    SetRealMessageBox(nullptr);
    SetRealFileOpProgress(nullptr);
    IconIndexes::SetThemeLookup(nullptr);
}

bool TApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        HandleException();
        return false;
    }
}

void TApplication::HandleException() {
    try {
        throw;
    } catch (const EAbort&) {
        // Silent by design.
    } catch (const Exception& e) {
        ShowExceptionBox(e.Message());
    } catch (const std::exception& e) {
        ShowExceptionBox(QString::fromLocal8Bit(e.what()));
    } catch (...) {
        ShowExceptionBox(QApplication::translate("Application", "Unknown exception"));
    }
}

void TApplication::Terminate() {
    FTerminated = true;
    // Not quit(): that first closes every window, and a window's close may ask questions, save
    // or refuse. Ending the run at once leaves all of that out.
    exit(0);
}

TApplication* Application() {
    return qobject_cast<TApplication*>(QCoreApplication::instance());
}

void ShowExceptionBox(const QString& message) {
    MessageBoxRequest request;
    request.Text = message;
    request.Type = mtError;
    request.Buttons = mbOK;
    ShowMessageBox(request);
}
