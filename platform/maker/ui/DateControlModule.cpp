// The built-in modules "pickfloa" and "PICKDATE": loading either registers the field classes.
#include "platform/maker/ui/DateControls.h"
#include "platform/sys/Modules.h"

namespace {

class DateControlModule : public sys::ModuleImage {
 public:
  FARPROC FindExport(const char* name) override {
    if (IS_INTRESOURCE(name)) {
      switch (reinterpret_cast<ULONG_PTR>(name)) {
        case 206: return reinterpret_cast<FARPROC>(&DateControlsSettingsChanged);
        case 15: return reinterpret_cast<FARPROC>(&DateControlsTimeChanged);
        default: return nullptr;
      }
    }
    return nullptr;
  }
};

struct Registration {
  Registration() {
    for (const char* name : {"pickfloa", "PICKDATE"}) {
      sys::RegisterBuiltinModule(name, []() -> std::unique_ptr<sys::ModuleImage> {
        RegisterDateControlClasses();
        return std::make_unique<DateControlModule>();
      });
    }
  }
};
const Registration g_registration;

}  // namespace

// Linked into every program that links the library, so that the modules are always there.
extern "C" void halvern_date_controls_anchor() {}
