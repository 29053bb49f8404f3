// File > Save All: every open card file and the notes without asking, then the calendar file.
#pragma once

namespace frame {

// 1 when everything was saved; 0 when a save was refused (what was saved before stays saved).
int SaveAllFiles();

}  // namespace frame
