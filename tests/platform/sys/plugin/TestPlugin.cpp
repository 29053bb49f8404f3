// A tiny optional module for the module-loading tests.
extern "C" __attribute__((visibility("default"))) long PluginAnswer() { return 42; }
