// Sound playback of wave files over Qt Multimedia. Sounds always play asynchronously (a sound
// that held the message loop stalled the calendar); with no audio output, or when the file does
// not load, the bell rings instead, so an alarm is never silent.
#pragma once

#include <functional>
#include <string>

#include "platform/sys/WinTypes.h"

#define SND_SYNC 0x0000
#define SND_ASYNC 0x0001
#define SND_NODEFAULT 0x0002
#define SND_FILENAME 0x00020000

// Plays the wave file `sound` (a path; null stops the sound playing). FALSE when there is no such
// file and SND_NODEFAULT is given; otherwise the bell stands in for a sound that cannot play.
BOOL PlaySoundA(LPCSTR sound, HMODULE module, DWORD flags);

namespace sound {

enum class Outcome { Idle, Loading, Playing, Bell, Recorded };

// Tests: while a recorder is set, PlaySoundA hands it each request and plays nothing.
void SetSoundRecorder(std::function<void(const std::string& path, DWORD flags)> recorder);
// True when the desktop offers an audio output.
bool HasAudioOutput();
// What became of the last request (Loading until the file has loaded or failed).
Outcome LastOutcome();

}  // namespace sound
