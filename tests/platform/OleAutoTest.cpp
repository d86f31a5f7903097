/*
 * Drives the late-bound call helpers against ScriptedDispatch, an object in the same process whose
 * members are lambdas or values set by name. Results come back as Variants; a Fault thrown by a
 * member comes back as an Exception, whose message the tests compare through messageOf. The
 * fixture keeps COM initialized around each test, which creating objects by class name depends on.
 */
#include <gtest/gtest.h>

#include "platform/text/CodePage.h"
#include "platform/errors/Exception.h"
#include "platform/automation/OleAuto.h"
#include "support/ScriptedDispatch.h"

namespace {

using namespace platform;
using testsupport::Fault;
using testsupport::ScriptedDispatch;

class OleAutoTest : public ::testing::Test {
protected:
    void SetUp() override { coInitialize(); }
    void TearDown() override {
        // Runs after every test, including those that registered nothing, so unregisterClass has
        // to accept a name it does not know.
        unregisterClass("Tabulon.Test");
        coUninitialize();
    }
};

// Only platform exceptions are turned into text; another type passes through and fails the test. A
// call that succeeds gives "(no error)", which then shows up as a mismatch.
std::string messageOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const Exception& e) {
        return e.message();
    }
    return "(no error)";
}

TEST_F(OleAutoTest, CallsMembersByNameWithTheirArguments) {
    auto object = std::make_shared<ScriptedDispatch>();
    std::vector<std::uint16_t> flagsSeen;
    object->on("Item", [&](const std::vector<Variant>& args, std::uint16_t flags) {
        flagsSeen.push_back(flags);
        if (args.empty()) return Variant::fromI4(-1);
        // The string arrives by reference, as VT_BYREF | VT_BSTR, so it has to be followed to its
        // value before bstr is read.
        const Variant& name = derefArg(args[0]);
        return Variant::fromString(name.bstr + u"!");
    });
    Variant v = Variant::fromDispatch(object);
    // The member was set as "Item": names match regardless of case.
    EXPECT_EQ(oleGet(v, "item").i4, -1);
    OleArgs args;
    args.str("表");
    EXPECT_EQ(oleGet(v, "Item", args).bstr, u"表!");
    EXPECT_EQ(args.list()[0].vt, VT_BYREF | VT_BSTR);
    // A get without arguments is sent as a method call or property get, one with arguments as a
    // property get alone. oleProc below sends a method call alone.
    EXPECT_EQ(flagsSeen, (std::vector<std::uint16_t>{DISPATCH_METHOD | DISPATCH_PROPERTYGET, DISPATCH_PROPERTYGET}));
    oleProc(v, "Item");
    EXPECT_EQ(flagsSeen.back(), DISPATCH_METHOD);
}

TEST_F(OleAutoTest, AKeptResultTakesEachValueWhole) {
    auto object = std::make_shared<ScriptedDispatch>();
    object->value("Long", Variant::fromString(u"a longer text than the next one"));
    object->value("Short", Variant::fromString(u"short"));
    object->value("Number", Variant::fromI4(7));
    object->on("Nothing", [](auto&, auto) { return Variant(); });
    const Variant v = Variant::fromDispatch(object);
    // One Variant takes all the results in turn. A shorter text must leave no tail of the longer
    // one, and a number must replace the type as well as the value.
    Variant kept;
    oleGetInto(v, "Long", {}, kept);
    EXPECT_EQ(kept.bstr, u"a longer text than the next one");
    oleGetInto(v, "short", {}, kept);
    EXPECT_EQ(kept.vt, VT_BSTR);
    EXPECT_EQ(kept.bstr, u"short");
    oleGetInto(v, "Number", {}, kept);
    EXPECT_EQ(kept.vt, VT_I4);
    EXPECT_EQ(kept.i4, 7);
    // An empty result has to overwrite too, or the 7 from the call before would remain.
    oleGetInto(v, "Nothing", {}, kept);
    EXPECT_EQ(kept.vt, VT_EMPTY);
    EXPECT_EQ(messageOf([&] { oleGetInto(v, "Missing", {}, kept); }),
              T("メソッド 'Missing' はオートメーション オブジェクトでサポートしていません"));
}

TEST_F(OleAutoTest, FailuresBecomeTheMessagesTheUserSees) {
    auto object = std::make_shared<ScriptedDispatch>();
    // A description takes precedence over any code. Its trailing space, line break and ASCII full
    // stop are cut off, but the Japanese full stop before them stays.
    object->on("Described", [](auto&, auto) -> Variant {
        throw Fault{DISP_E_EXCEPTION, u"ファイル 'x.mdb' が見つかりません。 \r\n.", 0};
    });
    // Without a description the fault's inner code supplies the text. If that code has no known
    // text either, as in the next member, it is printed as eight hexadecimal digits.
    object->on("Undescribed", [](auto&, auto) -> Variant { throw Fault{DISP_E_EXCEPTION, u"", E_INVALIDARG}; });
    object->on("Silent", [](auto&, auto) -> Variant { throw Fault{DISP_E_EXCEPTION, u"", 0x12345678}; });
    // For results other than DISP_E_EXCEPTION the result code itself is looked up, and printed in
    // hexadecimal when it has no text.
    object->on("Known", [](auto&, auto) -> Variant { throw Fault{DISP_E_TYPEMISMATCH, u""}; });
    object->on("Unknown", [](auto&, auto) -> Variant { throw Fault{hr(0x8badf00d), u""}; });
    Variant v = Variant::fromDispatch(object);

    EXPECT_EQ(messageOf([&] { oleGet(v, "Described"); }), "ファイル 'x.mdb' が見つかりません。");
    EXPECT_EQ(messageOf([&] { oleGet(v, "Undescribed"); }), "パラメーターが間違っています。");
    EXPECT_EQ(messageOf([&] { oleGet(v, "Silent"); }), "OLE エラー 12345678");
    EXPECT_EQ(messageOf([&] { oleGet(v, "Known"); }), "型が一致しません。");
    EXPECT_EQ(messageOf([&] { oleGet(v, "Unknown"); }), "OLE エラー 8BADF00D");
    EXPECT_EQ(messageOf([&] { oleGet(v, "Missing"); }),
              "メソッド 'Missing' はオートメーション オブジェクトでサポートしていません");
    // A number and a null hold no object to call, so the variant itself is reported and the
    // member's name does not appear.
    EXPECT_EQ(messageOf([&] { oleGet(Variant::fromI4(3), "Name"); }), "バリアントに対する演算が正しくありません");
    EXPECT_EQ(messageOf([&] { oleGet(Variant::null(), "Name"); }), "バリアントに対する演算が正しくありません");
}

TEST_F(OleAutoTest, CreatesRegisteredObjectsInsideTheApartmentOnly) {
    registerClass("Tabulon.Test", [] { return std::make_shared<ScriptedDispatch>(); });
    EXPECT_EQ(createOleObject("Tabulon.Test").vt, VT_DISPATCH);
    EXPECT_EQ(messageOf([] { createOleObject("Tabulon.Nothing"); }),
              "クラスが登録されていません, ProgID: \"Tabulon.Nothing\"");
    // Registering the same name again replaces the first factory. This one yields no object, which
    // must become an error and not an empty result.
    registerClass("Tabulon.Test", [] { return std::shared_ptr<IDispatch>(); });
    EXPECT_EQ(messageOf([] { createOleObject("Tabulon.Test"); }),
              "エラーを特定できません, ProgID: \"Tabulon.Test\"");
    // Undoes the call made in SetUp. The class is still registered, so the message shows that the
    // apartment is checked before the factory is used.
    coUninitialize();
    EXPECT_EQ(messageOf([] { createOleObject("Tabulon.Test"); }),
              "CoInitialize は呼び出されていません。, ProgID: \"Tabulon.Test\"");
    // Restores the balance for the coUninitialize in TearDown.
    coInitialize();
}

}  // namespace
