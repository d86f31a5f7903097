#include "db/Failure.h"

#include "jet/Messages.h"
#include "platform/errors/Exception.h"

namespace db {

namespace {

using jet::EngineError;

Failure engineFailureOf(std::int32_t code) {
    struct Kind {
        EngineError error;
        Failure failure;
    };
    static constexpr Kind kinds[] = {
        {EngineError::ItemNotFound, Failure::NotFound},
        {EngineError::InputTableNotFound, Failure::NotFound},
        {EngineError::PropertyNotFound, Failure::NotFound},
        {EngineError::FileNotFound, Failure::FileUnreadable},
        {EngineError::InvalidPath, Failure::FileUnreadable},
        {EngineError::NoAccess, Failure::FileUnreadable},
        {EngineError::NotADatabase, Failure::Damaged},
        {EngineError::BadPassword, Failure::Password},
        {EngineError::ReaderLost, Failure::ReaderLost},
        {EngineError::ValueTooLarge, Failure::ValueTooLarge},
    };
    for (const Kind& kind : kinds)
        if (jet::engineCode(kind.error) == code) return kind.failure;
    return Failure::Other;
}

}  // namespace

Failure failureOf(const std::exception& error) {
    if (const auto* ole = dynamic_cast<const platform::EOleException*>(&error)) return engineFailureOf(ole->code());
    if (dynamic_cast<const platform::EVariantError*>(&error)) return Failure::Conversion;
    if (dynamic_cast<const platform::EFCreateError*>(&error) || dynamic_cast<const platform::EWriteError*>(&error))
        return Failure::Output;
    return Failure::Other;
}

Failure currentFailure() {
    try {
        throw;
    } catch (const std::exception& error) {
        return failureOf(error);
    } catch (...) {
        return Failure::Other;
    }
}

}  // namespace db
