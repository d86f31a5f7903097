/*
 * Turns a failure code into a message and, when raised, into one of three exception types. The
 * raising function builds the message first and then picks the type from the same code, so text
 * and type have to be kept in step when a code is added.
 */
#include "db/ConversionError.h"

#include <cstdio>

#include "platform/text/CodePage.h"
#include "platform/errors/Exception.h"
#include "platform/automation/HResult.h"
#include "platform/automation/SysMessage.h"

namespace db {

using platform::T;

// The two kind names appear only in the type mismatch and overflow messages; for other codes they
// are ignored.
std::string conversionErrorMessage(platform::HRESULT code, std::string_view source, std::string_view target) {
    std::string message;
    switch (code) {
        case platform::DISP_E_TYPEMISMATCH:
            message.append(source);
            message += T("型から ");
            message.append(target);
            message += T(" 型へのバリアント型変換はできません");
            return message;
        case platform::DISP_E_OVERFLOW:
            message.append(source);
            message += T(" 型から ");
            message.append(target);
            message += T(" 型へのバリアント型変換でのオーバーフローエラー");
            return message;
        case platform::E_NOTIMPL: return T("サポートされていない操作です");
        case platform::E_UNEXPECTED: return T("致命的なバリアントエラー");
        case platform::DISP_E_BADVARTYPE: return T("バリアントタイプが不正です");
        case platform::DISP_E_EXCEPTION: return T("バリアントに対する演算が正しくありません");
        case platform::DISP_E_BADINDEX: return T("バリアント配列の範囲を超えています");
        case platform::DISP_E_ARRAYISLOCKED: return T("バリアント配列がロックされています");
        case platform::E_OUTOFMEMORY: return T("メモリが足りません");
        case platform::E_INVALIDARG: return T("不正な引数が渡されました");
        default: break;
    }
    char hex[16];
    // The cast gives %X the unsigned value it expects, and the precision pads to eight digits:
    // 0x80004005 becomes "$80004005" and 5 becomes "$00000005". With the "$" and the final NUL
    // that is 10 of the 16 bytes.
    std::snprintf(hex, sizeof hex, "$%.8X", static_cast<unsigned>(code));
    message = T("無効なバリアント操作 (");
    message += hex;
    message += ")\r\n";
    message += platform::trimSystemText(platform::systemMessage(code));
    return message;
}

// Every path ends in a throw, as [[noreturn]] requires; callers such as engineInteger have no
// return after the call and depend on it.
void raiseConversionError(platform::HRESULT code, std::string_view source, std::string_view target) {
    std::string message = conversionErrorMessage(code, source, target);
    if (code == platform::DISP_E_TYPEMISMATCH) throw platform::EVariantTypeCastError(std::move(message));
    if (code == platform::DISP_E_OVERFLOW) throw platform::EVariantOverflowError(std::move(message));
    throw platform::EVariantError(std::move(message));
}

}  // namespace db
