#pragma once
// The real progress window of a file operation: shown only when the operation takes more than
// half a second, over the active window, with a Cancel button. The application object installs
// it as the real one (SetRealFileOpProgress).

#include "platform/files/FileOperations.h"

#include <memory>

std::unique_ptr<FileOpProgress> MakeFileOpProgressWindow();
