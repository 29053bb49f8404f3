/*
 * Watches the line edit inside a date or time edit and, after a left-button release, selects the
 * section the caret landed in.
 */
#include "platform/maker/ui/FieldSections.h"

#include <QDateTimeEdit>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>

namespace hv {
namespace {

class SectionOnClick : public QObject {
 public:
  explicit SectionOnClick(QDateTimeEdit* edit) : QObject(edit), edit_(edit) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override {
    if (e->type() != QEvent::MouseButtonRelease || static_cast<QMouseEvent*>(e)->button() != Qt::LeftButton) return false;
    auto* line = qobject_cast<QLineEdit*>(watched);
    if (!line) return false;
    // After the line edit has placed its caret (a drag that selected text keeps its selection).
    QPointer<QDateTimeEdit> edit = edit_;
    // The call runs later from the event loop, when either widget may be gone, hence the guarded
    // pointers.
    QMetaObject::invokeMethod(
        edit_,
        [edit, line = QPointer<QLineEdit>(line)] {
          if (edit && line && !line->hasSelectedText()) edit->setSelectedSection(edit->currentSection());
        },
        Qt::QueuedConnection);
    // The release is not consumed; the line edit still has to handle it.
    return false;
  }

 private:
  QDateTimeEdit* edit_;
};

}  // namespace

void SelectSectionOnClick(QDateTimeEdit* edit) {
  // The edit owns the filter, which is deleted with it.
  if (auto* line = edit->findChild<QLineEdit*>()) line->installEventFilter(new SectionOnClick(edit));
}

}  // namespace hv
