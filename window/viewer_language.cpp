// Switching the window between Chinese and English.
#include "editable_serial_viewer.h"
#include "text_catalogue.h"

#include <QComboBox>
#include <QStandardItemModel>

namespace kestavo {

using namespace Qt::StringLiterals;

// Any entry text other than LANG_ENTRY_ZH selects English. A row's COL_PRESET_CV cell is rewritten
// only when it contains a '-' and relabel() yields a label; the other cells keep their text. The
// log line is written last.
void EditableSerialViewer::switch_language(int index) {
    current_lang_ = lang_combo->itemText(index) == fixed::LANG_ENTRY_ZH ? LANG_ZH : LANG_EN;
    set_texts();
    const LabelPrefixes p = prefixes();
    for (int row = 0; row < table_model->rowCount(); ++row) {
        QStandardItem* item = table_model->item(row, COL_PRESET_CV);
        if (!item->text().contains(u'-'))
            continue;
        if (const auto label = relabel(item->text(), p))
            item->setText(*label);
    }
    log(fixed::LANGUAGE_SWITCHED + (current_lang_ == LANG_EN ? u"English"_s : u"中文"_s) +
        u" successfully"_s);
}

} // namespace kestavo
