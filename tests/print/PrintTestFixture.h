// Shared set-up for the printing tests: temporary home folders, the test printer as the
// desktop's default (its PDFs in a temporary folder), a main window, and a clean job state.
#pragma once

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <functional>
#include <string>

#include "platform/win/Printers.h"
#include "platform/win/TestSupport.h"
#include "platform/win/Windows.h"
#include "print/PrintJob.h"

class PrintTest : public ::testing::Test {
 public:
  // Runs `script` on the first dialog that opens from now on.
  static void OnNextDialog(std::function<void(HWND)> script);

 protected:
  void SetUp() override;
  void TearDown() override;
  // Files (hidden ones too) in the folder the printers write into.
  QStringList Files() const;
  // Sets the test printer with the test's folder.
  void UseTestPrinter(hv::TestPrinterSetup setup = {});

  QTemporaryDir home_;
  QTemporaryDir out_;
  HWND main_ = nullptr;
};

// A writer of `pages` pages on the printer: a box and a line of text per page, stopping at a
// cancel or a failed page as every page writer does. `during(page)` runs inside each page.
void WriteJob(int pages, const std::function<void(int page)>& during = {});
