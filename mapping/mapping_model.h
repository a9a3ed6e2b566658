// The table view's adapter over the mapping document: one row per shown
// (preset, CV) pair, in the document's order. It speaks values: the edit
// role gives and takes the channel and the parameter as numbers and the
// type as its code; the display role shows the type by its name. Every
// change goes to the document as one step.
#pragma once

#include "mapping_document.h"

#include <QAbstractTableModel>

#include <array>
#include <functional>
#include <optional>

namespace kestavo {

class MappingModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // COL_NAME: the owner's name of the row's input (text, never sent).
    enum Column {
        COL_PRESET_CV = 0,
        COL_MIDI_CH = 1,
        COL_MSG_TYPE = 2,
        COL_PARAM = 3,
        COL_NAME = 4
    };
    static constexpr int COLUMN_COUNT = 5;
    using Step = MappingDocument::Step;
    // A value cell whose value is not on the module: it differs from what
    // the module last reported or confirmed (or the module's is not known).
    static constexpr int UnsentRole = Qt::UserRole + 1;
    // A value the module holds other than it was uploaded: bool, and its
    // uploaded value in ReadBackUploadedRole.
    static constexpr int ReadBackRole = Qt::UserRole + 2;
    static constexpr int ReadBackUploadedRole = Qt::UserRole + 3;

    // Over a document of its own, or over document.
    explicit MappingModel(QObject* parent = nullptr);
    explicit MappingModel(MappingDocument& document, QObject* parent = nullptr);

    MappingDocument& document() { return *document_; }
    const MappingDocument& document() const { return *document_; }
    const ConfigStore& store() const { return document_->store(); }

    void set_prefixes(const LabelPrefixes& prefixes) { document_->set_prefixes(prefixes); }
    const LabelPrefixes& prefixes() const { return document_->prefixes(); }

    // The rows' presets and inputs.
    std::int64_t row_preset(int row) const { return document_->row_preset(row); }
    QString row_tag(int row) const { return document_->row_tag(row); }
    int row_cv(int row) const { return MappingDocument::row_cv(row); }
    QString row_label(int row) const { return document_->row_label(row); }
    QStringList loaded_tags() const { return document_->loaded_tags(); }
    MappingFile::Mapping mapping() const { return document_->mapping(); }

    // What a screen reader says of a cell ("Preset 1, CV 3, MIDI channel 6,
    // not on module"), in the current language; also its AccessibleTextRole.
    QString accessible_text(int row, int column) const;
    // The tooltips of a marked cell and of a value read back other than
    // uploaded ({uploaded}: the uploaded value).
    void set_unsent_tooltip(const QString& text) { unsent_tooltip_ = text; }
    void set_read_back_tooltip(const QString& text) { read_back_tooltip_ = text; }
    // What a parameter means for a message type, for the parameter's tooltip.
    void set_param_describer(std::function<QString(std::int64_t type, std::int64_t param)> f) {
        describe_param_ = std::move(f);
    }

    // The column's name: preset_cv, midi_ch, msg_type, param, name.
    static QString column_name(int column);
    // The range an edit accepts (see fields.h), by column.
    static bool in_range(int column, qint64 value);
    // One field of an entry by its column (channel, type code, parameter).
    static qint64 field(const CvEntry& entry, int column);
    // The range of a column as the owner reads it: "1-16", "0-3", "0-255".
    static QString range_text(int column);
    // A cell's value (number or type code), or nullopt for the label and
    // name columns.
    std::optional<qint64> value(int row, int column) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    bool setHeaderData(int section, Qt::Orientation orientation, const QVariant& value,
                       int role = Qt::EditRole) override;

    // An edit of one cell: a name as text, a value as a number or as the
    // text typed, read by fields::read under the single edit's policy
    // (fields::single_edit: out of range, 1 after range_warning). The
    // document makes it a step.
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

signals:
    // column: COL_MIDI_CH or COL_PARAM; entered: the number as entered.
    void range_warning(int column, const QString& entered);

private:
    void follow();
    QVariant tooltip(int row, int column) const;

    MappingDocument* document_;
    std::array<QString, COLUMN_COUNT> headers_;
    QString unsent_tooltip_;
    QString read_back_tooltip_;
    std::function<QString(std::int64_t, std::int64_t)> describe_param_;
};

} // namespace kestavo
