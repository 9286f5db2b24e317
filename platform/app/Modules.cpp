/*
 * Loads a module from the folder that holds this very library, which the dynamic loader names when
 * asked about ModuleFolder's address.
 */
#include "platform/app/Modules.h"

#include <QFileInfo>
#include <QLibrary>
#include <dlfcn.h>

namespace {

// The folder of this library: the build's lib/ folder, or the installed one.
QString ModuleFolder() {
    Dl_info info{};
    // When the loader cannot tell, File is loaded by bare name through the system's usual search.
    if (!dladdr(reinterpret_cast<const void*>(&ModuleFolder), &info) || !info.dli_fname)
        return QString();
    return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absolutePath();
}

} // namespace

void* LoadModuleEntry(const QString& File, const char* Entry, QString* Error) {
    const QString folder = ModuleFolder();
    QLibrary library(folder.isEmpty() ? File : folder + u'/' + File);
    // PreventUnloadHint keeps the module mapped after the QLibrary goes out of scope, so the
    // returned pointer stays usable.
    library.setLoadHints(QLibrary::PreventUnloadHint);
    if (!library.load()) {
        if (Error) *Error = library.errorString();
        return nullptr;
    }
    void* entry = reinterpret_cast<void*>(library.resolve(Entry));
    if (!entry && Error)
        *Error = QStringLiteral("%1 is not one of this program's modules.").arg(library.fileName());
    return entry;
}
