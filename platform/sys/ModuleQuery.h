// Questions about modules that load none: whether a name is built in.
#pragma once

namespace sys {

// Whether a module of that name is built in (registered), loaded or not.
bool IsBuiltinModule(const char* name);

}  // namespace sys
