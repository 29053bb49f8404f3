// The commands of the main window's menus, accelerators, tabs and toolbars that the frame
// handles itself, by name. The numbers are those of the menu resources and never change. The
// commands that switch views are the view numbers (ViewIds.h).
#pragma once

#include "frame/ViewIds.h"
#include "platform/win/Windows.h"

namespace frame {

enum CommandId : UINT {
  // Card files.
  kCmdAppendCardfile = 100,
  kCmdNewCardfile = 101,
  kCmdOpenCardfile = 102,
  kCmdCloseCardfiles = 103,
  kCmdSaveCardfile = 104,
  kCmdSaveCardfileAs = 105,
  kCmdLabels = 107,
  kCmdEnvelopes = 108,
  kCmdAddressList = 109,
  kCmdPrintCards = 110,
  kCmdPrinterSetup = 111,
  kCmdImportCards = 112,
  kCmdExportCards = 113,
  kCmdCloseCurrentCardfile = 120,
  kCmdSaveAllFiles = 150,
  kCmdSaveEachCardfile = 151,
  kCmdReloadCardfileFrom = 419,
  kCmdFindCard = 501,
  // Edit.
  kCmdUndo = 200,
  kCmdCut = 201,
  kCmdCopy = 202,
  kCmdCopyAddress = 203,
  kCmdPaste = 204,
  kCmdEnvelopeLayout = 211,
  // Bars, tabs and page layouts.
  kCmdLaunchBar = 320,
  kCmdStatusBar = 322,
  kCmdCalendarTab = 326,
  kCmdFind = 329,  // the current view's find: a card, a calendar entry, a note
  kCmdCardListNormalPage = 331,
  kCmdCardListFullPage = 332,
  kCmdToggleFullPage = 335,
  kCmdNotepadNormalPage = 336,
  kCmdNotepadFullPage = 337,
  // Tools.
  kCmdLaunchBarSetup = 701,
  kCmdStartCompanion = 702,
  kCmdToolbarSetup = 703,
  kCmdApplicationSetup = 704,
  kCmdNoteFonts = 713,
  kCmdHomeCityTime = 721,
  kCmdOpenLinkInText = 732,
  kCmdTimeZones = 743,
  kCmdRunRegisteredProgram = 752,
  // Help.
  kCmdHelpContents = 801,
  kCmdHelpMenuBox = 805,
  kCmdHelpSearch = 806,
  kCmdTroubleshootingGuide = 812,
  kCmdHelpOnTopic = 888,
  kCmdHelpMode = 900,
  kCmdEndHelpMode = 908,
  // The File menu's commands, translated for the current view; focus moves.
  kCmdFileOpen = 901,
  kCmdFileSave = 902,
  kCmdFileSaveAs = 903,
  kCmdFilePrint = 904,
  kCmdFileNew = 909,
  kCmdFocusCardBody = 905,
  kCmdFocusIndex = 907,
  kCmdCardFont = 911,
  kCmdPageFont = 913,
  kCmdNewNoteFromTemplate = 917,
  kCmdNewNote = 919,
  kCmdExit = 999,
  // New entries from any view.
  kCmdNewEvent = 1020,
  kCmdNewCalendarEntry = 1021,  // made by the calendar window itself
  kCmdNewDayListItem = 1022,
  kCmdNewCall = 1023,
  // The calendar.
  kCmdNewCalendar = 2001,
  kCmdOpenCalendar = 2002,
  kCmdSaveCalendar = 2004,
  kCmdSaveCalendarAs = 2005,
  kCmdPrintCalendar = 2027,
  kCmdCheckCalendarFile = 2030,
  kCmdGoToToday = 2106,
  kCmdFindInCalendar = 2107,
  kCmdViewPreferences = 2210,  // in the year view: the calendar preferences
  kCmdCalendarPreferences = 2507,
  kCmdFirstImportConverter = 2528,
  kCmdLastImportConverter = 2531,
  kCmdImportCalendarFile = 2532,  // an iCalendar or vCalendar file into the calendar
  // The notepad's clipboard commands, and the date and time put into a text.
  kCmdNotepadCut = 4101,
  kCmdNotepadPaste = 4103,
  kCmdFindInNotes = 4104,
  kCmdInsertDate = 4118,
  kCmdInsertTime = 4119,
  kCmdToggleToolbar = 4147,
  // The world clock's box, opened from the calendar.
  kCmdWorldClockBox = 6049,
  // Developer aids: the clipboard's formats, the browser link.
  kCmdWalkClipboardFormats = 12345,
  kCmdOpenUrlInBrowser = 22221,
  kCmdEchoBrowserUrl = 22223,
};

}  // namespace frame
