// Where Win32_IRQResource's values come from: /proc/interrupts, refined by
// /sys/kernel/irq/<n> and, where readable, debugfs.
#include "cimv2/provenance/SourceTable.h"

namespace cimv2 {

const SourceTable& Win32_IRQResourceSources() {
    static const SourceTable table(
        "Win32_IRQResource",
        {
            ClassNameEntry(),
            ComputerClassEntry({"CSCreationClassName"}),
            ComputerNameEntry({"CSName"}),
            {File("/proc/interrupts, the line's number"), {"IRQNumber"}},
            {Rule("\"IRQ\" and the line's number"), {"Name", "Caption", "Description"}},
            {File("/sys/kernel/irq/{IRQNumber}/chip_name"), {"Hardware"}},
            {File("/sys/kernel/irq/{IRQNumber}/actions, the handlers"), {"Shareable", "Availability"}},
            {File("/sys/kernel/irq/{IRQNumber}/type"), {"TriggerType"}},
            {File("/sys/kernel/debug/irq/irqs/{IRQNumber} (debugfs, root only)"), {"TriggerLevel", "Vector"}},
        });
    return table;
}

}  // namespace cimv2
