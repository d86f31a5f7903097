#pragma once
// The application object: its title, the top-level error display, the
// guard around every command, and the start-up and shut-down sequence.

#include <exception>
#include <functional>
#include <memory>
#include <string>

class QWidget;

namespace platform {

class Exception;

// The application title ("Tabulon"): the caption of the error display's box.
const std::string& applicationTitle();
void setApplicationTitle(const std::string& title);


// The top-level error display, owned by the active window.
void showException(const std::exception& error);

// Runs a command; an error that escapes it goes to the error display and
// nothing is thrown any further.
void guard(const std::function<void()>& command) noexcept;

// The start-up error box's text for an error that escaped while the main
// window was being created.
std::string startupErrorText(const std::exception& error, const std::string& moduleName, const void* address);

// Start-up and shut-down of the program. createMainWindow makes and returns
// the main window (owned by the caller's unique_ptr); the window is shown and
// the event loop runs until it closes. Returns the exit code: 0, or 1 after
// the start-up error box when creating the main window failed.
int runApplication(const std::function<std::unique_ptr<QWidget>()>& createMainWindow);

}  // namespace platform
