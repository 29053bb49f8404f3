// Reading and writing a 1 MB RTF note.
#include "platform/rtf/RtfReader.h"
#include "platform/rtf/RtfWriter.h"

#include <QGuiApplication>
#include <QTextCursor>
#include <QTextDocument>

#include <benchmark/benchmark.h>

namespace {

void EnsureApplication() {
  static int argc = 1;
  static char name[] = "bench_rtf_codec";
  static char* argv[] = {name, nullptr};
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  static QGuiApplication app(argc, argv);
}

// About 1 MB of RTF. A "note" is written as people write notes: paragraphs of prose with a
// bold word, an accented word and a euro sign in each, a centred bold heading every twenty
// paragraphs and a red word every fifth one. A "dense" note changes format every few words
// (seven runs a paragraph), which is the most Qt's document has to take.
QByteArray MakeNote(bool dense) {
  EnsureApplication();
  QTextDocument doc;
  QTextCursor c(&doc);
  c.beginEditBlock();
  QTextCharFormat plain;
  plain.setFontFamilies({QStringLiteral("Arial")});
  plain.setFontPointSize(10);
  QTextCharFormat bold = plain;
  bold.setFontWeight(QFont::Bold);
  QTextCharFormat red = plain;
  red.setForeground(QColor(200, 0, 0));
  QTextCharFormat italic = plain;
  italic.setFontItalic(true);
  QTextBlockFormat centred;
  centred.setAlignment(Qt::AlignHCenter);
  QTextBlockFormat body;
  body.setLeftMargin(24);
  const QTextCharFormat& accent = dense ? red : plain;
  const QTextCharFormat& tail = dense ? italic : plain;
  for (int n = 0; doc.characterCount() < 900 * 1024; ++n) {
    if (n % 20 == 0) {
      c.insertBlock(centred, bold);
      c.insertText(QStringLiteral("Meeting notes, week %1").arg(n / 20), bold);
    }
    c.insertBlock(body, plain);
    c.insertText(QStringLiteral("Called the supplier about the order; they said the "), plain);
    c.insertText(QStringLiteral("delivery"), bold);
    c.insertText(QStringLiteral(" moves to Thursday. Café budget: 120 € \\ {approx}. "), plain);
    c.insertText(QStringLiteral("Remember"), n % 5 == 0 ? red : accent);
    c.insertText(QStringLiteral(" to confirm with the team before the review, "), plain);
    c.insertText(QStringLiteral("and file the signed copy.\tDone."), tail);
  }
  c.endEditBlock();
  return rtf::WriteRtf(doc);
}

const QByteArray& NoteRtf(bool dense) {
  static const QByteArray note = MakeNote(false);
  static const QByteArray denseNote = MakeNote(true);
  return dense ? denseNote : note;
}

void BM_ReadRtfNote(benchmark::State& state) {
  const QByteArray& rtf = NoteRtf(state.range(0) != 0);
  for (auto _ : state) {
    QTextDocument doc;
    rtf::ReadResult r = rtf::ReadRtf(doc, rtf);
    benchmark::DoNotOptimize(r);
  }
  state.SetBytesProcessed(state.iterations() * rtf.size());
  state.counters["rtf_bytes"] = static_cast<double>(rtf.size());
}
BENCHMARK(BM_ReadRtfNote)->ArgName("dense")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_WriteRtfNote(benchmark::State& state) {
  const QByteArray& rtf = NoteRtf(state.range(0) != 0);
  QTextDocument doc;
  rtf::ReadRtf(doc, rtf);
  qint64 bytes = 0;
  for (auto _ : state) {
    QByteArray out = rtf::WriteRtf(doc);
    bytes += out.size();
    benchmark::DoNotOptimize(out);
  }
  state.SetBytesProcessed(bytes);
}
BENCHMARK(BM_WriteRtfNote)->ArgName("dense")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
