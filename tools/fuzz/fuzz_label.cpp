// libFuzzer target: reading row labels back, and relabelling them. A label
// that reads must read to the same numbers after a relabel in either language.
#include "config_store.h"

#include <cstdint>
#include <cstdio>

using namespace kestavo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString label = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const auto ref = read_row_label(label);
    const LabelPrefixes zh{QStringLiteral("preset"), QStringLiteral("CV")};
    const LabelPrefixes en{QStringLiteral("Preset"), QStringLiteral("CV")};
    const auto as_zh = relabel(label, zh);
    if (ref) {
        if (!as_zh)
            __builtin_trap();
        const auto again = read_row_label(*as_zh);
        if (!again || again->preset != ref->preset || again->cv != ref->cv)
            __builtin_trap();
        const auto as_en = relabel(*as_zh, en);
        const auto third = as_en ? read_row_label(*as_en) : std::nullopt;
        if (!third || third->preset != ref->preset || third->cv != ref->cv)
            __builtin_trap();
        // a label made from the numbers reads back to them
        if (ref->cv >= INT32_MIN && ref->cv <= INT32_MAX) {
            const auto made = read_row_label(make_row_label(en, ref->preset, int(ref->cv)));
            if (!made || made->preset != ref->preset || made->cv != ref->cv)
                __builtin_trap();
        }
    }
    // updating through any label never fails loudly
    ConfigStore store;
    store.parse_data(QStringLiteral("P1=1,1,0,1,1,0,1,1,0,1,1,0,1,1,0,1,1,0,1,1,0,1,1,0,1"), en);
    (void)store.update_config_data(label, 1 + int(size % 3), 5);
    return 0;
}
