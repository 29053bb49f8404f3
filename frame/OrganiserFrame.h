// The organiser frame every view paints around itself: a coloured margin, the column of five
// view buttons and a sunken content area in which the view draws.
#pragma once

#include "frame/AppPalette.h"
#include "platform/win/Windows.h"

namespace frame {

// Paints the frame into rc; toolbarFlag leaves room for a toolbar band at the top.
void DrawOrganiserFrame(HDC dc, const RECT& rc, int toolbarFlag);
// The content area DrawOrganiserFrame leaves for the view inside rc.
RECT OrganiserContentRect(const RECT& rc, int toolbarFlag);
// Index of the current view's button: 0 calendar, 1 world clock, 2 cards, 3 notepad, 4 sync, -1.
int CurrentViewButton();
// The frame-button rectangles of the last paint (five view buttons).
const RECT* FrameButtonRects();
// The margin colour's brush; also the background of the clock's and the drop target's images.
// Its colour follows the set-up: the system button-face colour or the frame's own colour.
HBRUSH FrameBrush();
COLORREF FrameColour();
// Makes the brush again from the set-up (after the set-up dialog changed it).
void RebuildFrameBrush();
// Fills a rectangle with a solid colour, keeping the context's background colour.
void FillRectColor(HDC dc, int left, int top, int right, int bottom, COLORREF colour);

inline constexpr COLORREF kTransparentColour = 0xFF00FF;
inline constexpr UINT kFirstButtonBitmap = 467;  // 467..471: the five view buttons
inline constexpr UINT kDropTargetBitmap = 474, kDropTargetLitBitmap = 475;
inline constexpr int kNoButton = 6;

// Draws a bitmap resource at rc's top-left, clipped to rc, its transparent pixels showing brush.
void DrawTransparentImage(HDC dc, UINT bitmapId, const RECT& rc, COLORREF transparent, HBRUSH background);
// A frame button's bitmap; pressed adds dark lines outside left/top and face lines outside right/bottom.
void DrawFrameButton(HDC dc, const RECT& rc, int pressed, UINT bitmapId, HBRUSH brush);
// The view windows' mouse messages over the frame; 1 when the frame took them.
int PressFrameButton(HWND window, POINT point);
void TrackFrameButton(HWND window, POINT point);
int ReleaseFrameButton(HWND window, int x, int y);
int HoveredFrameButton();
int PressedFrameButton();
// The drop target under the buttons, lit while something is dragged over the frame.
void HighlightDropTarget(HDC dc);
void ClearDropTargetHighlight(HDC dc);
BOOL PointOnDropTarget(int x, int y);
// The plug-in's icon under the drop target, drawn only while a plug-in is loaded.
BOOL PointOnPluginIcon(int x, int y);
// A click on the plug-in's icon sends the main window the plug-in's command; 1 when taken.
int PluginIconClick(POINT point);
inline constexpr UINT kPluginCommand = 601;
// Forwards a view window's mouse message to the frame buttons; 1 when taken.
int FrameMouseMessage(HWND window, UINT message, LPARAM lParam);
// Back to no hovered or pressed button (a fresh start).
void ResetFrameButtons();

}  // namespace frame
