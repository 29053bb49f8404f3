// The whole program on a private session bus, as a user runs it: started by the test in a home
// of its own (its card file set from the last run, the calendar as the start view), then asked
// and watched by halvern-cards as a child process.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <QThread>
#include <filesystem>
#include <fstream>

#include "platform/maker/ClockFile.h"
#include "tests/cardfile/CardTestSupport.h"

namespace {

namespace fs = std::filesystem;

constexpr int kClientWaitMs = 20000;
constexpr char kTerm[] = "\r\n";

struct ClientRun {
  int code = -1;
  std::string out, err;
};

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

class ProgramBusTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "hvprog-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    for (const char* sub : {"config/Corvane", "data", "share", "cache", "run"}) fs::create_directories(root_ + "/" + sub);
    ::chmod((root_ + "/run").c_str(), 0700);
    data_ = root_ + "/data";
    // Set-up done in an earlier run, no view remembered: the program starts in the calendar.
    std::ofstream(root_ + "/config/Corvane/settings.ini")
        << "[Software\\Corvane\\Halvern Desktop\\Version 1\\Main]\n"
        << "\"DATA\"=\"" << data_ << "/\"\n"
        << "\"SetupCompleted\"=\"1\"\n\n"
        << "[Software\\Corvane\\Halvern Desktop\\Version 1\\Setup]\n"
        << "\"StartView\"=\"300\"\n";
    // A home clock, so that the calendar's first paint opens no information box.
    zn::ClockList clocks;
    clocks[0].city = "Berlin";
    clocks[0].home = true;
    zn::WriteClockFile(data_ + "/" + zn::kClockFileName, clocks);
    cardfile_ = data_ + "/people.hcf";
    cardtest::Fixture f;
    f.fieldNames = "Name\r\nPhone\r\n";
    for (const char* name : {"Adams", "Baker", "Clark"})
      f.cards.push_back({std::string(name) + "\r\n555-" + name + "\r\n", "", {}, 0, 1600000000, name});
    cardtest::WriteBytes(cardfile_, cardtest::BuildCardFile(f));
    WriteCardfileSetList({cardfile_});
    StartBus();
  }
  void TearDown() override {
    StopProgram();
    bus_.terminate();
    if (!bus_.waitForFinished(5000)) bus_.kill();
    std::error_code ignored;
    fs::remove_all(root_, ignored);
  }

  // The card file set the last run left: a count, the current record, then one record a file.
  void WriteCardfileSetList(const std::vector<std::string>& paths) {
    constexpr std::size_t kRecordBytes = 1662, kPathAt = 67;
    std::string bytes(4 + paths.size() * kRecordBytes, '\0');
    bytes[0] = static_cast<char>(paths.size());
    for (std::size_t i = 0; i < paths.size(); ++i) bytes.replace(4 + i * kRecordBytes + kPathAt, paths[i].size(), paths[i]);
    cardtest::WriteBytes(data_ + "/cardset.dat", bytes);
  }

  // A session bus of the test's own, as dbus-run-session starts one.
  void StartBus() {
    bus_.start("dbus-daemon", {"--session", "--nofork", "--print-address=1", "--address=unix:path=" + QString::fromStdString(root_) + "/bus"});
    ASSERT_TRUE(bus_.waitForStarted(5000)) << "dbus-daemon is missing (scripts/deps.sh installs it)";
    ASSERT_TRUE(bus_.waitForReadyRead(5000));
    address_ = QString::fromUtf8(bus_.readLine()).trimmed();
    ASSERT_FALSE(address_.isEmpty());
  }

  QProcessEnvironment Environment() const {
    QProcessEnvironment env;
    const QString root = QString::fromStdString(root_);
    env.insert("HOME", root);
    env.insert("XDG_CONFIG_HOME", root + "/config");
    env.insert("XDG_DATA_HOME", root + "/share");
    env.insert("XDG_CACHE_HOME", root + "/cache");
    env.insert("XDG_RUNTIME_DIR", root + "/run");
    env.insert("PATH", qEnvironmentVariable("PATH", "/usr/bin:/bin"));
    env.insert("HALVERN_INSTALL_DIR", HALVERN_BIN_DIR);
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("LANG", "C.UTF-8");
    env.insert("TZ", "UTC");
    env.insert("DBUS_SESSION_BUS_ADDRESS", address_);
    return env;
  }

  // Starts the program and waits until its card server answers on the bus.
  void StartProgram(const QStringList& args = {}) {
    program_.setProcessEnvironment(Environment());
    program_.setProcessChannelMode(QProcess::MergedChannels);
    program_.start(QString(HALVERN_BIN_DIR) + "/halvern", args);
    ASSERT_TRUE(program_.waitForStarted(5000));
    for (int i = 0; i < 200; ++i) {
      ASSERT_EQ(program_.state(), QProcess::Running) << program_.readAll().toStdString();
      if (Client({"topics"}).code != 2) return;
      QThread::msleep(100);
    }
    FAIL() << "the program's card server never came up on the bus";
  }
  void StopProgram() {
    if (program_.state() == QProcess::NotRunning) return;
    program_.terminate();
    if (!program_.waitForFinished(5000)) {
      program_.kill();
      program_.waitForFinished(5000);
    }
  }

  ClientRun Client(const QStringList& args) {
    QProcess p;
    p.setProcessEnvironment(Environment());
    p.start(QString(HALVERN_BIN_DIR) + "/halvern-cards", args);
    ClientRun r;
    if (!p.waitForStarted(5000)) return r;
    if (!p.waitForFinished(kClientWaitMs)) {
      p.kill();
      p.waitForFinished(5000);
      return r;
    }
    r.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = p.readAllStandardOutput().toStdString();
    r.err = p.readAllStandardError().toStdString();
    return r;
  }

  // Reads a running client's output until it holds `part` (bounded).
  static bool ReadUntil(QProcess& p, std::string& out, const std::string& part) {
    for (int i = 0; i < 1200 && !Has(out, part); ++i) {
      p.waitForReadyRead(50);
      out += p.readAllStandardOutput().toStdString();
    }
    return Has(out, part);
  }

  std::string root_, data_, cardfile_;
  QProcess bus_, program_;
  QString address_;
};

// Started in the calendar, the program has never shown its card view; the current card file
// still answers with its stored cards on every topic.
TEST_F(ProgramBusTest, StartedInTheCalendarTheCurrentCardfileAnswersItsCards) {
  ASSERT_NO_FATAL_FAILURE(StartProgram());
  const ClientRun count = Client({"query", "COUNT"});
  EXPECT_EQ(count.code, 0) << count.err;
  EXPECT_EQ(count.out, std::string("3") + kTerm);
  const ClientRun names = Client({"request", "CardsByName *"});
  EXPECT_EQ(names.code, 0) << names.err;
  EXPECT_TRUE(Has(names.out, "Adams") && Has(names.out, "Baker") && Has(names.out, "Clark")) << names.out;
  const ClientRun byPath = Client({"query", "COUNT", "--file", QString::fromStdString(cardfile_)});
  EXPECT_EQ(byPath.code, 0) << byPath.err;
  EXPECT_EQ(byPath.out, std::string("3") + kTerm);
}

// A card file named on the command line is the current one from the start too.
TEST_F(ProgramBusTest, ACardfileNamedAtStartAnswersItsCards) {
  fs::remove(data_ + "/cardset.dat");
  ASSERT_NO_FATAL_FAILURE(StartProgram({QString::fromStdString(cardfile_)}));
  const ClientRun names = Client({"request", "CardsByName *"});
  EXPECT_EQ(names.code, 0) << names.err;
  EXPECT_TRUE(Has(names.out, "Adams") && Has(names.out, "Clark")) << names.out;
}

// A poke merges a dated note into the cards it selects, through the program's own note merge,
// and a later request reads it back.
TEST_F(ProgramBusTest, APokedNoteIsMergedByTheRunningProgram) {
  ASSERT_NO_FATAL_FAILURE(StartProgram());
  const ClientRun poke = Client({"poke", "NUMBERS 1-1", "Called about the lease"});
  EXPECT_EQ(poke.code, 0) << poke.err;
  const ClientRun again = Client({"poke", "NAMES {Clark}", "Sent the papers"});
  EXPECT_EQ(again.code, 0) << again.err;
  // No item serves notes: they are read from the card file's working file, where the program keeps
  // its unsaved changes.
  StopProgram();
  std::string kept;
  for (const auto& e : fs::recursive_directory_iterator(root_))
    if (e.is_regular_file() && e.path() != cardfile_) kept += cardtest::ReadBytes(e.path().string());
  EXPECT_TRUE(Has(kept, "Called about the lease"));
  EXPECT_TRUE(Has(kept, "Sent the papers"));
  EXPECT_FALSE(Has(cardtest::ReadBytes(cardfile_), "Called about the lease"));  // not saved over the card file unasked
}

// A note that would pass its limit is refused by naming the card; no box comes up in the
// program, so the next request is served at once.
TEST_F(ProgramBusTest, ANoteTooLongIsRefusedWithoutABox) {
  ASSERT_NO_FATAL_FAILURE(StartProgram());
  const std::string text(20000, 'x');
  auto pokeLong = [&] {
    QProcess p;
    p.setProcessEnvironment(Environment());
    p.start(QString(HALVERN_BIN_DIR) + "/halvern-cards", {"poke", "NUMBERS 1-1", "-"});
    p.write(text.data(), static_cast<qint64>(text.size()));
    p.closeWriteChannel();
    ClientRun r;
    if (!p.waitForFinished(kClientWaitMs)) p.kill();
    r.code = p.exitCode();
    r.err = p.readAllStandardError().toStdString();
    return r;
  };
  EXPECT_EQ(pokeLong().code, 0);
  const ClientRun refused = pokeLong();
  EXPECT_EQ(refused.code, 1);
  EXPECT_TRUE(Has(refused.err, "Adams")) << refused.err;
  const ClientRun count = Client({"query", "COUNT"});
  EXPECT_EQ(count.code, 0) << count.err;  // not busy behind a message box
  EXPECT_EQ(count.out, std::string("3") + kTerm);
}

}  // namespace
