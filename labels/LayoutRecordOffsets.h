// Where each value of the stored layout records lies. One definition for every reader and
// writer of them: the labels codec and the card file's renumbering of layout fields.
#pragma once

#include <cstddef>
#include <cstdint>

namespace labels::offsets {

// LabelFormatRecord
inline constexpr std::size_t kFormatBytes = 144;
inline constexpr std::size_t kFormatName = 0;          // char[36]
inline constexpr std::size_t kFormatMeasures = 36;     // double[12]: block T B L R, gaps V H, sheet T B L R, gaps V H
inline constexpr std::size_t kFormatRows = 132;        // i16, rows less one
inline constexpr std::size_t kFormatColumns = 134;     // i16, columns less one
inline constexpr std::size_t kFormatSheetType = 136;   // i16
inline constexpr std::size_t kFormatFlags = 138;       // u8[5]: shift, two-sided, swap L/R, swap T/B, back reversed
inline constexpr std::size_t kFormatBinding = 143;     // u8

// File headers
inline constexpr std::size_t kTagBytes = 8;
inline constexpr std::size_t kFormatHeaderBytes = 10;  // tag, u8 count, u8 selected
inline constexpr std::size_t kEnvelopeHeaderBytes = 5132;
inline constexpr std::size_t kEnvelopeEntriesAt = 12;
inline constexpr int kEnvelopeEntries = 64;

// LayoutEntry
inline constexpr std::size_t kEntryBytes = 80;
inline constexpr std::size_t kEntryName = 0;           // char[35]
inline constexpr std::size_t kEntrySortField = 35;     // u8
inline constexpr std::size_t kEntryCount = 36;         // i16
inline constexpr std::size_t kEntryFirst = 38;         // i16
inline constexpr std::size_t kEntryWidth = 40;         // double
inline constexpr std::size_t kEntryHeight = 48;        // double
inline constexpr std::size_t kEntryOrdinals = 56;      // u8[24]

// LayoutElement
inline constexpr std::size_t kElementBytes = 380;
inline constexpr std::size_t kElementKind = 0;         // i32
inline constexpr std::size_t kElementFields = 4;       // u8[24]
inline constexpr std::size_t kElementText = 28;        // char[260]
inline constexpr std::size_t kElementTextBytes = 260;
inline constexpr std::size_t kElementFieldCount = 288; // i32 (kind 2), line thickness (kinds 5-8)
inline constexpr std::size_t kElementRect = 292;       // i32 left, top, right, bottom
inline constexpr std::size_t kElementFont = 308;       // 72-byte font description
inline constexpr std::size_t kElementFontBytes = 72;
inline constexpr std::int32_t kKindFieldList = 2;
inline constexpr int kMaxElements = 24;
inline constexpr int kMaxFields = 24;

// The layout part of the card file's CardLayoutBlock, counted from the end of the container's
// 12 bytes (item offset, item length, flags).
inline constexpr std::size_t kCardPartBytes = 1284;
inline constexpr std::size_t kCardCount = 0;           // u8 label layouts (0-14)
inline constexpr std::size_t kCardSelected = 1;        // u8, 255 none
inline constexpr std::size_t kCardTotal = 2;           // i16 elements, the address layout's included
inline constexpr std::size_t kCardEntries = 4;         // LayoutEntry[16]
inline constexpr int kCardEntrySlots = 16;
inline constexpr int kMaxCardLayouts = 14;
inline constexpr int kAddressEntry = 15;

}  // namespace labels::offsets
