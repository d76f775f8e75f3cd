// JavaScript string literals built from outside text: evaluated by a JavaScript engine, the
// literal is a string equal to its input and runs nothing else.
#include "engine/CCJSString.h"
#include "engine/CCText.h"

#include <QCoreApplication>
#include <QJSEngine>
#include <QJSValue>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace
{
QJSEngine &engine()
{
    static int argc = 1;
    static char name[] = "fuzz_js_string";
    static char *argv[] = {name, nullptr};
    static QCoreApplication application(argc, argv);
    static QJSEngine instance;
    return instance;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > 4096)
    {
        return 0;
    }
    // The builder takes zero-terminated text.
    const std::string input(reinterpret_cast<const char *>(data), size);
    const std::string value = input.substr(0, input.find('\0'));
    CCText script("var ran = 0; (");
    CCJSString::appendLiteral(script, value.c_str());
    script.append(")");
    const QJSValue result = engine().evaluate(QString::fromUtf8(script.buffer, script.length));
    if (result.isError() || !result.isString())
    {
        __builtin_trap();
    }
    // Both sides decode the bytes the same way, so invalid UTF-8 compares as well.
    if (result.toString() != QString::fromUtf8(value.data(), static_cast<int>(value.size())))
    {
        __builtin_trap();
    }
    return 0;
}
