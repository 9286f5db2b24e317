/*
 * Registers the shell resources once; later calls find the static already initialised.
 */
#include "shell/startup/ShellResources.h"

#include <QtGlobal>

void InitShellResources() {
    static const bool done = [] {
        Q_INIT_RESOURCE(shell);
        return true;
    }();
    (void)done;
}
