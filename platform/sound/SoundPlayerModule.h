// The module that plays sounds over Qt Multimedia: a shared object beside the program, loaded at
// the first sound that needs it, so that a start pays nothing for Qt Multimedia and the audio
// libraries below it. Its exports are plain C functions of these names and types.
#pragma once

inline constexpr const char* kSoundPlayerModule = "libhv_sound_player.so";

extern "C" {
// What became of a sound the module was given: 1 it plays, 0 it cannot (the caller rings the bell).
using HvSoundReport = void (*)(int playing);
using HvSoundHasOutputFn = int (*)();                                // "HvSoundHasOutput"
using HvSoundPlayFn = void (*)(const char* path, HvSoundReport report);  // "HvSoundPlay"
using HvSoundStopFn = void (*)();                                    // "HvSoundStop"
}
