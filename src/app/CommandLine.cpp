#include "app/CommandLine.h"

#include <QPointer>
#include <QTimer>
#include <cstdio>
#include <filesystem>

#include "app/Unit1.h"
#include "platform/text/CodePage.h"
#include "platform/text/MessageFormat.h"
#include "platform/ui/Application.h"

namespace app {

StartRequest parseCommandLine(const std::vector<std::string>& args) {
    StartRequest request;
    bool optionsEnded = false;
    for (const std::string& arg : args) {
        if (!optionsEnded && arg == "--") {
            optionsEnded = true;
        } else if (!optionsEnded && (arg == "--help" || arg == "-h")) {
            request.kind = StartRequest::Help;
        } else if (!optionsEnded && arg == "--version") {
            if (request.kind != StartRequest::Help) request.kind = StartRequest::Version;
        } else if (!optionsEnded && arg.size() > 1 && arg[0] == '-') {
            return {StartRequest::Usage, std::nullopt, "不明なオプション '%s'", arg};
        } else if (request.database) {
            return {StartRequest::Usage, std::nullopt, "引数が多すぎます: '%s'", arg};
        } else if (arg.empty()) {
            return {StartRequest::Usage, std::nullopt, "DATABASE が空です", {}};
        } else {
            // The open dialog gives a full path; so does the command line.
            std::error_code error;
            std::filesystem::path full = std::filesystem::absolute(arg, error);
            request.database = error ? arg : full.lexically_normal().string();
        }
    }
    if (request.kind != StartRequest::Run) request.database.reset();
    return request;
}

const char* usageText() {
    return "使用法: tabulon [DATABASE]\n"
           "       tabulon --help | --version\n"
           "  DATABASE     起動時に開く Access 2000 のデータベース ファイル (.mdb)\n"
           "  --help, -h   この説明を表示します\n"
           "  --version    プログラムの名前とバージョンを表示します\n"
           "  --           オプションの終わり ('-' で始まる DATABASE のために)\n"
           "詳しくは tabulon(1) を参照してください。\n";
}

int answerWithoutWindow(const StartRequest& request) {
    using platform::T;
    switch (request.kind) {
        case StartRequest::Help: std::fputs(T(usageText()).c_str(), stdout); return 0;
        case StartRequest::Version: std::fputs("tabulon " TABULON_VERSION "\n", stdout); return 0;
        case StartRequest::Usage: {
            const std::string line = "tabulon: " + platform::formatMessage(T(request.reason), {request.argument}) +
                                     "\n" + T("使用法は tabulon --help で表示します") + "\n";
            std::fputs(line.c_str(), stderr);
            return 2;
        }
        case StartRequest::Run: break;
    }
    return 0;
}

void openWhenShown(TForm1& form, const std::string& database) {
    QPointer<TForm1> window(&form);
    QTimer::singleShot(0, &form, [window, database] {
        if (window) platform::guard([&] { window->openDatabase(database); });
    });
}

}  // namespace app
