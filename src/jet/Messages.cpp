#include "jet/Messages.h"

namespace jet {

namespace {

struct Text {
    int number;
    const char16_t* description;  // "%s" stands for the subject
};

Text textOf(EngineError error) {
    switch (error) {
    case EngineError::FileNotFound: return {3024, u"ファイル '%s' が見つかりません。"};
    case EngineError::InvalidPath:
        return {3044,
                u"'%s' は有効なパスではありません。パス名が正しいかどうか、およびファイルが置かれているサーバーに"
                u"接続されているかどうかを確認してください。"};
    case EngineError::NoAccess: return {3051, u"ファイル '%s' は既に使用されているか、または使用する権限がありません。"};
    case EngineError::NotADatabase: return {3343, u"データベース形式 '%s' を認識できません。"};
    case EngineError::BadPassword: return {3031, u"パスワードが不正です。"};
    case EngineError::ItemNotFound: return {3265, u"項目がこのコレクションにありません。"};
    case EngineError::InputTableNotFound:
        return {3078, u"入力テーブルまたはクエリ '%s' が見つかりません。名前が正しいかどうかを確認してください。"};
    case EngineError::InvalidOperation: return {3219, u"無効な操作です。"};
    case EngineError::NoCurrentRecord: return {3021, u"現在のレコードがありません。"};
    case EngineError::ObjectClosed: return {3420, u"オブジェクトが無効か、設定されていません。"};
    case EngineError::ValueTooLarge:
        return {3035, u"フィールドの値が大きすぎます。256 MB を超える値は読み込みません。"};
    // The user is told what a file that cannot be read tells; the code lets
    // a caller start a new reader for what it reads next.
    case EngineError::ReaderLost: return {3043, u"データベース形式 '%s' を認識できません。"};
    case EngineError::PropertyNotFound: return {3270, u"プロパティが見つかりません。"};
    }
    return {3000, u"予約されたエラーです。"};
}

}  // namespace

EngineFailure engineFailure(EngineError error, std::u16string_view subject) {
    const Text text = textOf(error);
    EngineFailure failure;
    failure.description = text.description;
    if (auto at = failure.description.find(u"%s"); at != std::u16string::npos)
        failure.description.replace(at, 2, subject);
    failure.scode = engineCode(error);
    return failure;
}

std::int32_t engineCode(EngineError error) {
    return platform::hr(0x800A0000u | static_cast<std::uint32_t>(textOf(error).number));
}

}  // namespace jet
