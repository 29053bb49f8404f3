#include "platform/sound/Sound.h"

#include <QAudioDevice>
#include <QCoreApplication>
#include <QMediaDevices>
#include <QSoundEffect>
#include <QUrl>

#include <memory>

#include "platform/sys/File.h"
#include "platform/win/WinUser.h"

namespace sound {
namespace {

std::function<void(const std::string&, DWORD)>& Recorder() {
  static std::function<void(const std::string&, DWORD)> recorder;
  return recorder;
}

Outcome g_outcome = Outcome::Idle;

// The effect now playing; replaced by the next sound, kept alive until then.
std::unique_ptr<QSoundEffect>& Effect() {
  static std::unique_ptr<QSoundEffect> effect;
  return effect;
}

void RingBell() {
  g_outcome = Outcome::Bell;
  MessageBeep(MB_ICONEXCLAMATION);
}

}  // namespace

void SetSoundRecorder(std::function<void(const std::string& path, DWORD flags)> recorder) {
  Recorder() = std::move(recorder);
}

bool HasAudioOutput() { return QCoreApplication::instance() && !QMediaDevices::audioOutputs().isEmpty(); }

Outcome LastOutcome() { return g_outcome; }

}  // namespace sound

BOOL PlaySoundA(LPCSTR sound, HMODULE, DWORD flags) {
  using namespace sound;
  if (!sound) {
    if (Effect()) Effect()->stop();
    g_outcome = Outcome::Idle;
    return TRUE;
  }
  const std::string path = sound;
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
  auto effect = std::make_unique<QSoundEffect>();
  QSoundEffect* raw = effect.get();
  g_outcome = Outcome::Loading;
  QObject::connect(raw, &QSoundEffect::statusChanged, raw, [raw] {
    if (Effect().get() != raw) return;
    if (raw->status() == QSoundEffect::Ready) {
      raw->play();
      g_outcome = Outcome::Playing;
    } else if (raw->status() == QSoundEffect::Error) {
      RingBell();
    }
  });
  if (Effect()) Effect()->stop();
  Effect() = std::move(effect);
  raw->setSource(QUrl::fromLocalFile(QString::fromStdString(path)));
  // A source that loaded at once reports no change.
  if (raw->status() == QSoundEffect::Ready && g_outcome == Outcome::Loading) {
    raw->play();
    g_outcome = Outcome::Playing;
  }
  return TRUE;
}
