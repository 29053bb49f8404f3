// A printer behind a device context: its settings, its page and the job that runs on it.
#pragma once

#include <QPdfWriter>
#include <QPrinter>
#include <QTemporaryFile>
#include <memory>
#include <string>

#include "platform/win/GdiImpl.h"
#include "platform/win/PrintJobMemory.h"
#include "platform/win/Printers.h"

namespace hv {

struct PrintTarget {
  PrinterEntry printer;
  DEVMODEA mode{};
  PageGeometry page;
  bool info = false;
  ABORTPROC abortProc = nullptr;
  // The running job.
  bool docOpen = false;
  bool pageOpen = false;
  int pages = 0;  // pages started
  std::string docName;
  std::unique_ptr<QTemporaryFile> temp;  // the PDF being written, beside its final name
  std::string folder;
  std::unique_ptr<QPdfWriter> pdf;
  std::unique_ptr<QPrinter> desktop;
  std::unique_ptr<PrintJobMemory> memory;  // while the job runs
};

// The name a finished PDF job gets in `folder`: `<document name>.pdf`, numbered when taken.
// Separators and control characters of the name are replaced so the file stays in the folder.
std::string SafePdfBaseName(const std::string& docName);
// Links `temp` under the first free numbered name in `folder`, never replacing a file; the
// chosen path, or empty on failure. The temporary file keeps no name of its own while it is
// written where the file system allows, so a killed job leaves nothing behind.
std::string ClaimPdfName(QTemporaryFile& temp, const std::string& folder, const std::string& base);

// The PDF printer's last finished file, until TakeWrittenPdf hands it on.
std::string& WrittenPdf();

}  // namespace hv
