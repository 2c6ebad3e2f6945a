#include "shell/ui/frame_services_impl.h"

#include "core/ui/frame_services.h"
#include "shell/ui/shell_state.h"
#include "shell/ui/status_bar.h"

namespace {

class ShellFrameServices final : public FrameServices {
  public:
    void setActiveModelessDialog(HWND window) override { shell.activeModelessDialog = window; }

    void useAccelerators(AcceleratorKind kind) override {
        const ShellAccelerators& tables = shell.accelerators;
        switch (kind) {
        case AcceleratorKind::edit:
            shell.currentAccelerators = tables.edit;
            break;
        case AcceleratorKind::list:
            shell.currentAccelerators = tables.list;
            break;
        case AcceleratorKind::frame:
            shell.currentAccelerators = tables.frame;
            break;
        }
    }

    void showStatusText(int stringId) override {
        if (shell.statusBar)
            setStatusTextId(stringId);
    }
};

} // namespace

void installFrameServices() {
    static ShellFrameServices services;
    setFrameServices(&services);
}
