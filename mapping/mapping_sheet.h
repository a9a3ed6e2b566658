// A mapping sheet to keep with the case: the four presets' eight inputs with
// their names, channel, type, parameter and what the parameter means in MIDI
// ("60 = C4", a controller's standard name), in the current language. As a
// PDF (one A4 page, its fonts embedded), HTML or CSV, or printed.
#pragma once

#include "mapping_file.h"

#include <QString>

class QPagedPaintDevice;

namespace kestavo {

class MappingSheet {
public:
    // title: what the sheet is of (a file's name), under its heading.
    MappingSheet(MappingFile::Mapping mapping, QString title);

    QString html() const;
    // One row per input; a header row of fixed field names, so that scripts
    // can read it in any language: preset,cv,preset_name,cv_name,midi_ch,
    // msg_type,param,meaning.
    QString csv() const;
    // Lays the sheet out on pages of the device (a PDF writer, a printer).
    void print(QPagedPaintDevice* device) const;

    enum class Format { Pdf, Html, Csv, Unknown };
    static Format format_of(const QString& path); // by the file's suffix
    // Writes the sheet in the format of the path's suffix, atomically (a
    // failure leaves no partial file); the reason in *error on failure.
    bool write(const QString& path, QString* error) const;

private:
    QString html_sized(double points) const;
    MappingFile::Mapping mapping_;
    QString title_;
};

} // namespace kestavo
