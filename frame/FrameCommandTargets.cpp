/*
 * Acts on whichever view is in front: the view predicates pick the window, which then gets the
 * focus or a message. Toggling reads the calendar toolbar's shown state afresh, so no copy of it
 * is held here. No function keeps state of its own between calls.
 */
#include "frame/FrameCommandTargets.h"

#include <QByteArray>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QStringList>

#include "frame/FrameState.h"
#include "frame/NeighbourServices.h"
#include "frame/Views.h"
#include "platform/win/CommCtrl.h"

namespace frame {

int FocusCardOrIndexEdit(UINT command)
{
    HWND target = nullptr;
    if (command == 905) target = CardBodyEdit();
    else if (command == 907 && IsCardListView()) target = QuickIndexEdit();
    else if (command == 907 && IsNotepadView()) target = NotesLookUpEdit();
    // Command 907 in a view other than these two leaves the target null, and the focus then stays
    // put.
    if (target) SetFocus(target);
    return 1;
}

void RefreshBookToolbar()
{
    const FrameState& f = Frame();
    HWND toolbar = IsNotepadView() ? BookToolbar(f.notesBook) : IsCardListView() ? BookToolbar(f.cardBook)
                                                                                 : CalendarToolbar();
    if (toolbar) SendMessageA(toolbar, TB_CUSTOMIZE, 0, 0);
}

int IsCalendarToolbarShown() { return CalendarToolbarShown() ? 1 : 0; }

int ToggleCalendarToolbar()
{
    ShowCalendarToolbar(IsCalendarToolbarShown() ? 0 : 1);
    return 1;
}

int CommitAllPanes()
{
    ClearPendingEditMark();
    const std::string dataPath = CalendarDataPath();
    for (const char* pane : {"Calls", "Schedule", "DayList"}) {
        // A missing pane counts as a refusal, and panes already committed are not rolled back.
        // dataPath outlives the calls, which matters because only its pointer is sent.
        HWND window = CalendarPane(pane);
        if (!window || !SendMessageA(window, WM_COMMAND, 13054, reinterpret_cast<LPARAM>(dataPath.c_str())))
            return 0;
    }
    return 1;
}

int WalkClipboardFormats()
{
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    if (!data) return 0;
    int walked = 0;
    for (const QString& format : data->formats()) {
        if (walked == 100) break;
        const QByteArray bytes = data->data(format);
        (void)bytes;
        ++walked;
    }
    return walked;
}

}  // namespace frame
