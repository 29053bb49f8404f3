/*
 * Implements PlaySoundA on top of a player module loaded at run time. A call goes to the recorder
 * if one is set; otherwise the file and the audio output are checked, and the sound is played or
 * the bell rung instead. g_outcome tracks what became of the latest request, and the player's
 * callback settles it after loading.
 */
#include "platform/sound/Sound.h"

#include <QCoreApplication>

#include "platform/sound/SoundPlayerModule.h"
#include "platform/sys/File.h"
#include "platform/sys/Modules.h"
#include "platform/win/WinUser.h"

namespace sound {
namespace {

std::function<void(const std::string&, DWORD)>& Recorder() {
  static std::function<void(const std::string&, DWORD)> recorder;
  return recorder;
}

Outcome g_outcome = Outcome::Idle;

struct Player {
  HvSoundHasOutputFn hasOutput = nullptr;
  HvSoundPlayFn play = nullptr;
  HvSoundStopFn stop = nullptr;
};

// The player module, loaded once from the install folder at the first sound; null when it is
// missing there (no sound then plays, and the bell stands in).
const Player* LoadedPlayer(bool load) {
  static bool tried = false;
  static Player player;
  if (!tried && load) {
    // Set before the attempt, so a failed load is not tried again.
    tried = true;
    if (HMODULE module = LoadLibraryA(kSoundPlayerModule)) {
      // The first argument is there only for its type, which the cast takes over.
      const auto find = [module]<typename Function>(Function, const char* name) {
        return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module, name)));
      };
      player.hasOutput = find(HvSoundHasOutputFn{}, "HvSoundHasOutput");
      player.play = find(HvSoundPlayFn{}, "HvSoundPlay");
      player.stop = find(HvSoundStopFn{}, "HvSoundStop");
      // All or nothing, so a non-null play vouches for the other two entries.
      if (!player.hasOutput || !player.play || !player.stop) player = Player{};
    }
  }
  return player.play ? &player : nullptr;
}

void RingBell() {
  g_outcome = Outcome::Bell;
  MessageBeep(MB_ICONEXCLAMATION);
}

void Reported(int playing) {
  if (playing) g_outcome = Outcome::Playing;
  else RingBell();
}

}  // namespace

void SetSoundRecorder(std::function<void(const std::string& path, DWORD flags)> recorder) {
  Recorder() = std::move(recorder);
}

bool HasAudioOutput() {
  if (!QCoreApplication::instance()) return false;
  const Player* player = LoadedPlayer(true);
  return player && player->hasOutput() != 0;
}

Outcome LastOutcome() { return g_outcome; }

}  // namespace sound

BOOL PlaySoundA(LPCSTR sound, HMODULE, DWORD flags) {
  using namespace sound;
  if (!sound) {
    // Stopping must not load the module: if it was never loaded, nothing is playing.
    if (const Player* player = LoadedPlayer(false)) player->stop();
    g_outcome = Outcome::Idle;
    return TRUE;
  }
  const std::string path = sound;
  // Comes before the file check, so recorded paths need not exist.
  if (Recorder()) {
    g_outcome = Outcome::Recorded;
    Recorder()(path, flags);
    return TRUE;
  }
  if (path.empty() || !sys::FileExists(path)) {
    if (flags & SND_NODEFAULT) return FALSE;
    RingBell();
    return TRUE;
  }
  if (!HasAudioOutput()) {
    RingBell();
    return TRUE;
  }
  // Set before play, because a report arriving during that call would otherwise be overwritten.
  g_outcome = Outcome::Loading;
  LoadedPlayer(true)->play(path.c_str(), Reported);
  return TRUE;
}
