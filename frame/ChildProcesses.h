// The outside programs the frame started and has not yet collected. A finished program stays
// a zombie until its parent waits for it; the frame never waits (the user keeps working), so it
// collects the finished ones on its clock's tick and at each new start.
#pragma once

namespace frame {

// Keeps a started program's process id until it is collected.
void RememberChild(int pid);
// Collects every remembered program that has finished, without blocking; returns how many.
// Only the remembered process ids are waited for, so a status another part of the program waits
// for is never taken from it.
int ReapFinishedChildren();
// Remembered programs not yet collected.
int UncollectedChildCount();

}  // namespace frame
