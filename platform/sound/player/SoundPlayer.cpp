// The sound player module (SoundPlayerModule.h): Qt Multimedia's sound effect, one at a time.
#include <QAudioDevice>
#include <QCoreApplication>
#include <QMediaDevices>
#include <QSoundEffect>
#include <QUrl>

#include <memory>

#include "platform/sound/SoundPlayerModule.h"

namespace {

// The effect now playing; replaced by the next sound, kept alive until then.
std::unique_ptr<QSoundEffect>& Effect() {
  static std::unique_ptr<QSoundEffect> effect;
  return effect;
}

}  // namespace

extern "C" {

__attribute__((visibility("default"))) int HvSoundHasOutput() {
  return QCoreApplication::instance() && !QMediaDevices::audioOutputs().isEmpty() ? 1 : 0;
}

__attribute__((visibility("default"))) void HvSoundStop() {
  if (Effect()) Effect()->stop();
}

__attribute__((visibility("default"))) void HvSoundPlay(const char* path, HvSoundReport report) {
  auto effect = std::make_unique<QSoundEffect>();
  QSoundEffect* raw = effect.get();
  auto reported = std::make_shared<bool>(false);
  auto settle = [raw, report, reported] {
    // Only the latest sound reports, and only once.
    if (Effect().get() != raw || *reported) return;
    if (raw->status() == QSoundEffect::Ready) {
      *reported = true;
      raw->play();
      report(1);
    } else if (raw->status() == QSoundEffect::Error) {
      *reported = true;
      report(0);
    }
  };
  QObject::connect(raw, &QSoundEffect::statusChanged, raw, settle);
  if (Effect()) Effect()->stop();
  Effect() = std::move(effect);
  raw->setSource(QUrl::fromLocalFile(QString::fromUtf8(path)));
  settle();  // a source that loaded at once reports no change
}

}  // extern "C"
