#include "platform/automation/SysMessage.h"

#include <clocale>
#include <cstring>

#include "platform/text/CodePage.h"
#include "platform/automation/HResult.h"

namespace platform {

namespace {

struct Entry {
    HRESULT code;
    const char* japanese;
    const char* english;
};

constexpr Entry kMessages[] = {
    {E_NOTIMPL, "実装されていません", "Not implemented"},
    {E_NOINTERFACE, "インターフェイスがサポートされていません", "No such interface supported"},
    {E_POINTER, "無効なポインターです", "Invalid pointer"},
    {E_FAIL, "エラーを特定できません", "Unspecified error"},
    {E_UNEXPECTED, "致命的なエラーです", "Catastrophic failure"},
    {E_ACCESSDENIED, "アクセスが拒否されました。", "Access is denied."},
    {E_OUTOFMEMORY, "この操作を完了するのに十分な記憶域がありません。",
     "Not enough memory resources are available to complete this operation."},
    {E_INVALIDARG, "パラメーターが間違っています。", "The parameter is incorrect."},
    {DISP_E_UNKNOWNINTERFACE, "インターフェイスが不明です。", "Unknown interface."},
    {DISP_E_MEMBERNOTFOUND, "メンバーが見つかりません。", "Member not found."},
    {DISP_E_PARAMNOTFOUND, "パラメーターが見つかりません。", "Parameter not found."},
    {DISP_E_TYPEMISMATCH, "型が一致しません。", "Type mismatch."},
    {DISP_E_UNKNOWNNAME, "名前が不明です。", "Unknown name."},
    {DISP_E_BADVARTYPE, "変数の型が正しくありません。", "Bad variable type."},
    {DISP_E_EXCEPTION, "例外が発生しました。", "Exception occurred."},
    {DISP_E_OVERFLOW, "範囲外です。", "Out of present range."},
    {DISP_E_BADINDEX, "インデックスが無効です。", "Invalid index."},
    {DISP_E_ARRAYISLOCKED, "メモリがロックされています。", "Memory is locked."},
    {DISP_E_BADPARAMCOUNT, "パラメーターの数が無効です。", "Invalid number of parameters."},
    {CO_E_NOTINITIALIZED, "CoInitialize は呼び出されていません。", "CoInitialize has not been called."},
    {CO_E_CLASSSTRING, "無効なクラス文字列です", "Invalid class string"},
    {REGDB_E_CLASSNOTREG, "クラスが登録されていません", "Class not registered"},
    {HRESULT_FILE_NOT_FOUND, "指定されたファイルが見つかりません。", "The system cannot find the file specified."},
    {CO_E_SERVER_EXEC_FAILURE, "サーバーの実行に失敗しました", "Server execution failed"},
};

bool japaneseMessages() {
    const char* messages = std::setlocale(LC_MESSAGES, nullptr);
    return messages != nullptr && std::strncmp(messages, "ja", 2) == 0;
}

}  // namespace

std::string systemMessage(HRESULT code) {
    for (const Entry& e : kMessages) {
        if (e.code == code) return utf8ToAnsi(japaneseMessages() ? e.japanese : e.english) + "\r\n";
    }
    return std::string();
}

std::string trimSystemText(std::string text) {
    while (!text.empty()) {
        unsigned char last = static_cast<unsigned char>(text.back());
        if (last > 32 && last != '.') break;
        text.pop_back();
    }
    return text;
}

}  // namespace platform
