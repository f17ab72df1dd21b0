// The plug-in's per-instance record as the fake browser holds it, on the instance's pdata.
#pragma once

#include "plugin/embed_instance.h"
#include "tests/fixtures/fake_browser.h"

namespace plugin_test {

inline const EmbedInstance& RecordOf(const fake_browser::PluginInstance& instance) {
    return *static_cast<const EmbedInstance*>(instance.pdata());
}

}  // namespace plugin_test
