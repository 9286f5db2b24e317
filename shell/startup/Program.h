#pragma once
// Starts the program: the application object, the main window and the event loop.
int RunTavelin(int argc, char** argv);
