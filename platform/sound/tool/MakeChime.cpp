// Writes the alarm chime: a short two-note bell (16-bit mono PCM, 22050 Hz) as a wave file.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

// Low byte first whatever the host's order, as RIFF wants: 0x1234 goes out as 34 12.
void Put16(std::vector<unsigned char>& out, unsigned v) {
  out.push_back(static_cast<unsigned char>(v & 0xFF));
  out.push_back(static_cast<unsigned char>((v >> 8) & 0xFF));
}
void Put32(std::vector<unsigned char>& out, std::uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: MakeChime <out.wav>\n");
    return 2;
  }
  constexpr int kRate = 22050;
  constexpr double kPi = 3.14159265358979323846;
  const double notes[2][2] = {{0.0, 880.0}, {0.35, 659.25}};  // start second, frequency
  const int total = static_cast<int>(kRate * 1.4);
  std::vector<double> mix(static_cast<std::size_t>(total), 0.0);
  for (const auto& note : notes) {
    // The cast truncates: the second note starts at sample 7717, from 7717.5.
    const int from = static_cast<int>(note[0] * kRate);
    for (int i = from; i < total; ++i) {
      const double t = static_cast<double>(i - from) / kRate;
      // The ramp reaches 1 after 5 ms, so a note does not start with a click; the exponential
      // leaves about 2% after a second.
      const double envelope = std::exp(-4.0 * t) * std::min(1.0, t * 200.0);
      // Added, not assigned: the second note sounds over the first one's tail.
      mix[static_cast<std::size_t>(i)] += envelope * (std::sin(2 * kPi * note[1] * t) + 0.3 * std::sin(4 * kPi * note[1] * t));
    }
  }
  std::vector<unsigned char> wav;
  const std::uint32_t dataBytes = static_cast<std::uint32_t>(total) * 2;
  for (char c : {'R', 'I', 'F', 'F'}) wav.push_back(static_cast<unsigned char>(c));
  // The RIFF size leaves out its own eight-byte header: 4 for WAVE, 24 for the fmt chunk, 8 for
  // the data header.
  Put32(wav, 36 + dataBytes);
  for (char c : {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '}) wav.push_back(static_cast<unsigned char>(c));
  Put32(wav, 16);
  Put16(wav, 1);  // PCM
  Put16(wav, 1);  // mono
  Put32(wav, kRate);
  Put32(wav, kRate * 2);
  Put16(wav, 2);
  Put16(wav, 16);
  for (char c : {'d', 'a', 't', 'a'}) wav.push_back(static_cast<unsigned char>(c));
  Put32(wav, dataBytes);
  // Two notes peak below 2.6 together, and 2.6 * 0.35 is 0.91, so the 16-bit cast cannot overflow.
  for (double s : mix) Put16(wav, static_cast<unsigned>(static_cast<std::int16_t>(std::lround(s * 0.35 * 32767))) & 0xFFFF);
  std::FILE* f = std::fopen(argv[1], "wb");
  if (!f) return 1;
  const bool ok = std::fwrite(wav.data(), 1, wav.size(), f) == wav.size();
  // Closed even after a short write; buffered bytes may fail only here.
  return std::fclose(f) == 0 && ok ? 0 : 1;
}
