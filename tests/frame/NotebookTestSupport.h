// The notebook inside the started program, worked as a person works it: keys and clicks go
// through the program's own loop (its filters and the view's shortcuts), notes are typed into
// the page, and modal boxes are answered from a timer while they are up.
#pragma once

#include <QCoreApplication>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "FrameTestFixture.h"
#include "frame/FrameState.h"
#include "frame/WinMain.h"
#include "notes/ui/JotterPage.h"
#include "notes/ui/NotesBookWindow.h"
#include "notes/ui/NotesView.h"
#include "platform/win/TestSupport.h"

namespace frametest {

// Runs the program's loop until nothing is left to do.
inline void PumpFrame()
{
    for (int idle = 0; idle < 2;) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        MSG msg;
        bool any = false;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            any = true;
            if (msg.message != WM_QUIT) frame::RunLoopMessage(msg);
        }
        idle = any ? 0 : idle + 1;
    }
}

// A key struck on the window that has the focus, then the loop run; the modifier keys are let
// go afterwards, so that no later test finds them held.
inline void Press(int qtKey, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString& text = QString())
{
    hv::test::Key(GetFocus(), qtKey, mods, text);
    for (const auto& [mod, key] : {std::pair{Qt::ControlModifier, Qt::Key_Control}, std::pair{Qt::ShiftModifier, Qt::Key_Shift},
                                   std::pair{Qt::AltModifier, Qt::Key_Alt}})
        if (mods & mod) hv::test::Key(GetFocus(), key);
    PumpFrame();
}

// Typed a few words at a time, the loop running between them as it does while a person types.
inline void Type(const QString& text)
{
    constexpr qsizetype kBurst = 32;
    for (qsizetype at = 0; at < text.size(); at += kBurst) {
        hv::test::TypeText(GetFocus(), text.mid(at, kBurst));
        PumpFrame();
    }
}

namespace detail {
inline std::function<void(HWND)>& DialogScript()
{
    static std::function<void(HWND)> script;
    return script;
}
inline void CALLBACK RunDialogScript(HWND, UINT, UINT_PTR id, DWORD)
{
    HWND dialog = FindWindowA("#32770", nullptr);
    if (!dialog || !IsWindowVisible(dialog)) return;
    KillTimer(nullptr, id);
    auto script = std::move(DialogScript());
    DialogScript() = nullptr;
    if (script) script(dialog);
}
}  // namespace detail

// Runs `action`; the first box that opens meanwhile is handed to `script`, which ends it.
inline void WithNextDialog(std::function<void(HWND)> script, const std::function<void()>& action)
{
    detail::DialogScript() = std::move(script);
    const UINT_PTR timer = SetTimer(nullptr, 0, 20, detail::RunDialogScript);
    action();
    KillTimer(nullptr, timer);
    detail::DialogScript() = nullptr;
}

// The notes view with one stored note per (subject, body), typed into the page and stored by
// New Page; a blank page follows them. The close saves the untitled notebook under `saveAs`.
inline void TypeNotes(const std::vector<std::pair<QString, QString>>& pages, const std::string& saveAs)
{
    Command(303);
    notes::TheNotes().ask.saveName = [saveAs](const std::string&) { return saveAs; };
    bool first = true;
    for (const auto& [subject, body] : pages) {
        if (!first) Command(4108);  // New Page stores the page typed before
        first = false;
        SetFocus(notes::GetPageSubjectEdit());
        Type(subject);
        SetFocus(notes::GetPageBodyEdit());
        Type(body);
    }
    Command(4108);
}

inline int CurrentNote() { return notes::TheNotes().book.currentNote; }

// The visible list row that shows `subject`, -1 for none.
inline int NoteRowOf(const std::string& subject)
{
    for (int row = 0; row < notes::NoteRowsPerPage(); ++row) {
        bool marked = false;
        if (notes::NoteListRowAt(row, marked) == subject) return row;
    }
    return -1;
}

// A press and release on the notes list's visible row `row`, with the keys held.
inline void ClickNoteRow(int row, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    HWND list = notes::TheNotes().list;
    const QPoint at(40, row * notes::NoteListRowHeight() + notes::NoteListRowHeight() / 2);
    hv::test::Mouse(list, QEvent::MouseButtonPress, at, Qt::LeftButton, mods);
    hv::test::Mouse(list, QEvent::MouseButtonRelease, at, Qt::LeftButton, mods);
    PumpFrame();
}

}  // namespace frametest
