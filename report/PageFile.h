#pragma once
// The report engine's own page file (".qrp"): every page of a report with
// its items, so a saved report comes back exactly as it was.
//
// Format, version 1. Numbers are little-endian; f64 is an IEEE double.
//   magic     8 bytes  "TVKPAGES"
//   version   u16      1
//   reserved  u16      0
//   title     str
//   format    fmt      the report's page set-up
//   pages     u32      then each page:
//     format  fmt
//     items   u32      then each item:
//       kind u8 (0 text, 1 rectangle, 2 frame)   band u8   sides u8
//       style u8 (bit 0 bold, bit 1 italic)      alignment u32 (Qt flags)
//       line i32   column i32   left, top, width, height f64 (mm)
//       colour u32 (ARGB)   background u32 (ARGB)   pen width f64 (mm)
//       point size f64   font family str   text str
//   str = byte count u32, then that many bytes of UTF-8
//   fmt = paper width f64, paper height f64 (mm, as in portrait),
//         orientation u8 (0 portrait, 1 landscape)
// Nothing may follow the last page.
#include "report/ReportPage.h"

#include <QByteArray>

namespace tovik {

constexpr quint16 kPageFileVersion = 1;

QByteArray EncodePageFile(const ReportDocument& doc);
// Reads a whole page file. Every count and length is checked against what is
// left of the data before anything is allocated; a damaged, truncated or
// foreign file raises EReportError.
ReportDocument DecodePageFile(const QByteArray& data);

// Written through a temporary file beside the target and renamed at the end,
// so a failed write leaves any earlier file as it was.
void SavePageFile(const ReportDocument& doc, const QString& path);
ReportDocument LoadPageFile(const QString& path);

} // namespace tovik
