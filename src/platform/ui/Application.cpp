#include "platform/ui/Application.h"

#include <dlfcn.h>

#include <QApplication>
#include <QFileInfo>
#include <QWidget>
#include <cstdio>
#include <new>

#include "platform/text/CodePage.h"
#include "platform/locale/QtText.h"
#include "platform/ui/Dialogs.h"
#include "platform/automation/Dispatch.h"
#include "platform/errors/Exception.h"
#include "platform/text/MessageFormat.h"

namespace platform {

namespace {

std::string& title() {
    static std::string t;
    return t;
}

std::string messageOf(const std::exception& error) {
    if (auto* e = dynamic_cast<const Exception*>(&error)) return e->message();
    if (dynamic_cast<const std::bad_alloc*>(&error) != nullptr) return T("メモリが足りません");
    return error.what();
}

const char* kindOf(const std::exception& error) {
    if (auto* e = dynamic_cast<const Exception*>(&error)) return e->kind();
    if (dynamic_cast<const std::bad_alloc*>(&error) != nullptr) return "EOutOfMemory";
    return "Exception";
}

QWidget* activeWindow() {
    if (QWidget* modal = QApplication::activeModalWidget()) return modal;
    return QApplication::activeWindow();
}

}  // namespace

const std::string& applicationTitle() { return title(); }

void setApplicationTitle(const std::string& t) { title() = t; }

void showException(const std::exception& error) {
    if (dynamic_cast<const EAbort*>(&error) != nullptr) return;
    errorBox(applicationTitle(), errorDisplayText(messageOf(error)), activeWindow());
}

void guard(const std::function<void()>& command) noexcept {
    try {
        try {
            command();
        } catch (const std::exception& e) {
            showException(e);
        } catch (...) {
            showException(std::runtime_error("?"));
        }
    } catch (...) {
        // The error display itself failed (out of memory): nothing more to do.
    }
}

std::string startupErrorText(const std::exception& error, const std::string& moduleName, const void* address) {
    const std::string message = messageOf(error);
    const std::string& format = T("%s がモジュール %s の %p で発生しました。\r\n%s%s\r\n");
    // %p: the address as eight upper-case hexadecimal digits.
    char addressText[32];
    std::snprintf(addressText, sizeof addressText, "%08lX", static_cast<unsigned long>(reinterpret_cast<std::uintptr_t>(address)));
    const std::string period = (!message.empty() && message.back() == '.') ? "" : ".";
    return formatMessage(format, {kindOf(error), moduleName, addressText, message, period});
}

int runApplication(const std::function<std::unique_ptr<QWidget>()>& createMainWindow) {
    // 1. The apartment of the user-interface thread.
    const bool apartment = succeeded(coInitialize());
    // 2. The application title.
    setApplicationTitle(T("Tabulon"));
    QCoreApplication::setApplicationName(QStringLiteral("Tabulon"));
    // 3. The main window.
    std::unique_ptr<QWidget> mainWindow;
    try {
        mainWindow = createMainWindow();
    } catch (const std::exception& e) {
        Dl_info info{};
        const void* here = reinterpret_cast<const void*>(&runApplication);
        std::uintptr_t offset = reinterpret_cast<std::uintptr_t>(here);
        if (dladdr(here, &info) != 0 && info.dli_fbase != nullptr) offset -= reinterpret_cast<std::uintptr_t>(info.dli_fbase);
        const std::string module = fromQString(QFileInfo(QCoreApplication::applicationFilePath()).fileName());
        errorBox(T("アプリケーション エラー"), startupErrorText(e, module, reinterpret_cast<const void*>(offset)),
                 nullptr);
        if (apartment) coUninitialize();
        return 1;
    }
    // 4. Shown in its normal state: launchers here pass no show command.
    mainWindow->show();
    // 5. The event loop, until the main window closes.
    QApplication::exec();
    // 6. and 7.
    mainWindow.reset();
    if (apartment) coUninitialize();
    return 0;
}

}  // namespace platform
