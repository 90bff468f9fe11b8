// Any text through the one number reader and the user-size rule.
#include "logic/number_text.h"

#include <cmath>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const double value = readNumber(text);
    if (std::isnan(value))
        std::abort();
    if (readNumber(text) != value && !(value == 0 && readNumber(text) == 0))
        std::abort();   // the same text always reads the same
    const int32_t side = userImageSize(text);
    if (side < 100 || side > 9999)
        std::abort();
    if (std::isfinite(value) && std::fabs(value) < 1e6 && std::fabs(roundHalfEven(value) - value) > 0.5)
        std::abort();
    // Whatever follows a number does not change it.
    if (readNumber(text + QStringLiteral("e7x 5")) != value && !(value == 0))
        std::abort();
    return 0;
}
