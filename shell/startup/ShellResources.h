#pragma once
// The pictures of the windows and dialogs are compiled into the shell library; a static build
// keeps them only when something asks for them, so every window that uses one calls this first.
void InitShellResources();
