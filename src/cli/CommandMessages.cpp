#include "cli/CommandMessages.h"

#include <unistd.h>

#include "platform/text/CodePage.h"
#include "platform/text/MessageFormat.h"

namespace cli {

void writeAll(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n <= 0) return;
        done += static_cast<std::size_t>(n);
    }
}

std::string oneLine(const std::string& message) {
    std::string line;
    line.reserve(message.size());
    for (std::size_t i = 0; i < message.size(); ++i) {
        const char c = message[i];
        if (c == '\r' || c == '\n') {
            if (c == '\r' && i + 1 < message.size() && message[i + 1] == '\n') ++i;
            line += ' ';
        } else {
            line += c;
        }
    }
    while (!line.empty() && line.back() == ' ') line.pop_back();
    return line;
}

void reportError(const std::string& message) { writeAll(STDERR_FILENO, oneLine(message) + "\n"); }

std::string damageText(const std::string& table, const std::pair<long long, long long>& damage,
                       const std::vector<db::TableSink::LargeValue>& largeValues) {
    using platform::T;
    std::string text;
    for (const db::TableSink::LargeValue& value : largeValues)
        text += oneLine(platform::formatMessage(
                    T("テーブル '%s' のレコード %s は、フィールド '%s' の値が 256 MB を超えるため書き出しませんでした"),
                    {table, std::to_string(value.record), value.name})) +
                "\n";
    return text + oneLine(platform::formatMessage(T("テーブル '%s' は破損しています。%s 件中 %s 件のレコードを書き出しました"),
                                                  {table, std::to_string(damage.second), std::to_string(damage.first)}));
}

std::string designDamageText(const std::string& table, const std::string& damage) {
    return oneLine(platform::formatMessage(platform::T("テーブル '%s' の設計は破損しています。読めた部分だけを使います: %s"),
                                           {table, damage}));
}

std::string databaseDesignDamageText(const std::string& damage) {
    return oneLine(platform::formatMessage(
        platform::T("リレーションシップとクエリの一覧は破損しています。読めた部分だけを使います: %s"), {damage}));
}

std::string queryDamageText(const std::u16string& query, const std::string& damage) {
    return oneLine(platform::formatMessage(platform::T("クエリ '%s' は破損しています。読めた部分だけを使います: %s"),
                                           {platform::wideToAnsi(query), damage}));
}

}  // namespace cli
