/*
 * Holds the tool's texts in Chinese and English and turns a language code and a key into a
 * message. Four builder functions fill two maps once, when this file's globals are initialised,
 * and the functions at the end only read them. text() looks in the first map and then in the
 * second, fill_placeholders() puts values in place of the {name} parts, and format_text() joins
 * the two steps. Both maps have to hold the same language codes, because text() settles on one
 * code and uses it for both.
 */
#include "text_catalogue.h"

namespace kestavo {

using namespace Qt::StringLiterals;

namespace {

// This is the table text() falls back on when it does not know the language code, so it has to
// stay registered under "zh". Its keys need to match those of build_en(): a lookup never crosses
// from one language to the other, so a key held by only one of them comes out as <key> in the
// other.
TextTable build_zh() {
    // The names in braces are matched by exact spelling and must stay untranslated. Numbers typed
    // into a text are not filled in: data_length_error takes {len_num} from the caller, but its 25
    // is fixed text, as are 1-16 and 0-255 in the range warnings. If such a limit changes, it has
    // to be edited by hand in both languages. The Chinese help_content also quotes the texts of
    // serial_btn_connect and upload_btn, so rewording a button means rewording the help.
    return {
        {u"window_title"_s, u"Kestavo 映射编辑与上传工具 v1.0"_s},
        {u"control_frame_text"_s, u"模块连接："_s},
        {u"port_label"_s, u"模块端口:"_s},
        {u"refresh_btn"_s, u"刷新端口列表"_s},
        {u"serial_btn_connect"_s, u"连接模块"_s},
        {u"serial_btn_disconnect"_s, u"关闭端口"_s},
        {u"upload_btn"_s, u"上传CV映射到模块"_s},
        {u"help_btn"_s, u"使用帮助"_s},
        {u"info_label"_s, u"Drovanel 德罗瓦内尔模块化"_s},
        {u"table_frame_text"_s, u"CV映射配置数据"_s},
        {u"table_col1"_s, u"预设(通过按钮切换的4个预设)-CV通道"_s},
        {u"table_col2"_s, u"MIDI通道(1-16)"_s},
        {u"table_col3"_s, u"消息类型"_s},
        {u"table_col4"_s, u"参数(CC通道)(0-255)"_s},
        {u"log_frame_text"_s, u"提示信息"_s},
        {u"loading_title"_s, u"连接中"_s},
        {u"loading_text"_s, u"正在连接模块..."_s},
        {u"connect_success_title"_s, u"提示"_s},
        {u"connect_success_text"_s, u"模块连接成功!\n请长按模块按钮等待LED闪烁以获取模块数据"_s},
        {u"connect_warning_title"_s, u"警告"_s},
        {u"connect_warning_text"_s, u"请选择端口，以连接模块"_s},
        {u"connect_error_title"_s, u"连接模块失败！错误"_s},
        {u"connect_error_text"_s, u"端口打开失败："_s},
        {u"serial_closed_log"_s, u"端口已关闭"_s},
        {u"midi_range_warning"_s, u"MIDI通道需1-16，原输入{old_val}已自动修正为1"_s},
        {u"param_range_warning"_s, u"参数需0-255，原输入{old_val}已自动修正为1"_s},
        {u"update_config_log"_s, u"更新映射配置：{preset_cv} → {config_data}"_s},
        {u"data_length_error"_s, u"数据长度错误：应为25个数字，实际{len_num}个 → {raw_data}"_s},
        {u"data_format_error"_s, u"数据格式错误：包含非数字 → {raw_data}"_s},
        {u"load_config_log"_s, u"已加载{mode_tag}配置（{len_rows}个CV通道）"_s},
        {u"upload_warning_title"_s, u"警告"_s},
        {u"upload_warning_text"_s, u"请先打开端口！"_s},
        {u"empty_config_title"_s, u"提示"_s},
        {u"empty_config_text"_s, u"{mode}映射配置为空，是否用默认值上传？"_s},
        {u"send_config_log"_s, u"已发送{mode}配置 → {data_str}"_s},
        {u"send_error_title"_s, u"错误"_s},
        {u"send_error_text"_s, u"发送{mode}失败："_s},
        {u"upload_success_title"_s, u"成功"_s},
        {u"upload_success_text"_s,
         u"所有映射配置已发送完成！请等待10s后断开usb连接 并重启Kestavo模块 "_s},
        {u"module_recv_log"_s, u"模块接收：{data}"_s},
        {u"helper_recv_log"_s, u"助手接收：{data}"_s},
        {u"help_title"_s, u"使用帮助："_s},
        {u"preset_prefix"_s, u"preset"_s},
        {u"cv_prefix"_s, u"CV"_s},
        {u"help_content"_s,
         u"1.将模块USB连接至您的PC\n2.界面上选择您模块所在的端口(如果有多个选择，需要您判断哪一个才是您的模块),然后点击“连接模块”\n3.将模块放置10s，然后长按按钮5s，模块LED将闪烁，并且将模块上的映射信息发送到助手界面的表格中\n4.界面中的表格就是配置信息，您可以在这里修改您的映射\n5.点击“上传CV映射到模块”按钮\n6.等待10s后，断开您的模块USB连接，并准备重新装回您的模块机架上使用\n"_s},
    };
}

// connect_error_text and send_error_text end in a colon and a space here, and in a full-width
// colon in build_zh(), so a reason appended to either needs no separator of its own. preset_prefix
// is "Preset" here but "preset" in Chinese: a string built from it changes with the language and
// cannot be compared across the two.
TextTable build_en() {
    // A placeholder may stand wherever the grammar wants it, since it is found by name and not by
    // position. send_config_log starts with {mode} here and has it in the middle in Chinese. With
    // mode "P1" and data_str "1,2" the English text becomes "P1 config sent → 1,2".
    return {
        {u"window_title"_s, u"Kestavo Mapping Edit & Upload Tool v1.0"_s},
        {u"control_frame_text"_s, u"Module Connection:"_s},
        {u"port_label"_s, u"Module Port:"_s},
        {u"refresh_btn"_s, u"Refresh Port List"_s},
        {u"serial_btn_connect"_s, u"Connect Module"_s},
        {u"serial_btn_disconnect"_s, u"Close Serial"_s},
        {u"upload_btn"_s, u"Upload to Module"_s},
        {u"help_btn"_s, u"User Guide"_s},
        {u"info_label"_s, u"Drovanel Modular"_s},
        {u"table_frame_text"_s, u"CV Mapping Configuration Data"_s},
        {u"table_col1"_s, u"Preset(4 presets switched by button)-CV Channel"_s},
        {u"table_col2"_s, u"MIDI Channel(1-16)"_s},
        {u"table_col3"_s, u"Message Type"_s},
        {u"table_col4"_s, u"Parameter(CC Channel)(0-255)"_s},
        {u"log_frame_text"_s, u"Notification"_s},
        {u"loading_title"_s, u"Connecting"_s},
        {u"loading_text"_s, u"Connecting to module..."_s},
        {u"connect_success_title"_s, u"Notification"_s},
        {u"connect_success_text"_s,
         u"Module connected successfully!\nPress and hold the module button until LED flashes to get module data"_s},
        {u"connect_warning_title"_s, u"Warning"_s},
        {u"connect_warning_text"_s, u"Please select a serial port to connect the module"_s},
        {u"connect_error_title"_s, u"Connection Failed! Error"_s},
        {u"connect_error_text"_s, u"Serial port open failed: "_s},
        {u"serial_closed_log"_s, u"Serial port closed"_s},
        {u"midi_range_warning"_s,
         u"MIDI channel must be 1-16, original input {old_val} automatically corrected to 1"_s},
        {u"param_range_warning"_s,
         u"Parameter must be 0-255, original input {old_val} automatically corrected to 1"_s},
        {u"update_config_log"_s, u"Update mapping config: {preset_cv} → {config_data}"_s},
        {u"data_length_error"_s,
         u"Data length error: 25 numbers required, got {len_num} → {raw_data}"_s},
        {u"data_format_error"_s, u"Data format error: contains non-numeric values → {raw_data}"_s},
        {u"load_config_log"_s, u"{mode_tag} config loaded ({len_rows} CV channels)"_s},
        {u"upload_warning_title"_s, u"Warning"_s},
        {u"upload_warning_text"_s, u"Please open the serial port first!"_s},
        {u"empty_config_title"_s, u"Notification"_s},
        {u"empty_config_text"_s, u"{mode} mapping config is empty, upload with default values?"_s},
        {u"send_config_log"_s, u"{mode} config sent → {data_str}"_s},
        {u"send_error_title"_s, u"Error"_s},
        {u"send_error_text"_s, u"{mode} send failed: "_s},
        {u"upload_success_title"_s, u"Success"_s},
        {u"upload_success_text"_s,
         u"All mapping configs sent successfully! Wait 10s, disconnect USB and restart Kestavo module "_s},
        {u"module_recv_log"_s, u"Module received: {data}"_s},
        {u"helper_recv_log"_s, u"Helper received: {data}"_s},
        {u"help_title"_s, u"User Guide:"_s},
        {u"preset_prefix"_s, u"Preset"_s},
        {u"cv_prefix"_s, u"CV"_s},
        {u"help_content"_s,
         u"1.Connect the module to your PC via USB\n2.Select the serial port of your module on the interface (if multiple options, judge which one is your module), then click \"Connect Module\"\n3.Place the module for 10s, then press and hold the button for 5s, the module LED will flash and send mapping data to the helper interface table\n4.The table on the interface is the configuration data, you can modify your mapping here\n5.Click the \"Upload CV Mapping to Module\" button\n6.Wait 10s, disconnect the module USB and reinstall it into your module rack for use\n"_s},
    };
}

// Texts this tool adds beyond the catalogue above, kept apart from it.
TextTable build_added_zh() {
    // In the menu and action texts the & marks the letter Qt underlines as the keyboard mnemonic.
    // The Chinese texts carry it in brackets after the words, as in 打开(&O), with the same letter
    // as the English ones; a literal ampersand would have to be written &&. In file_filter the ;;
    // separates the entries and the pattern in brackets is what a Qt file dialog matches, so only
    // the words in front may be translated and (*.kmap) has to stay the same in both languages.
    return {
        {u"frame_range_error_title"_s, u"错误"_s},
        {u"frame_range_error_text"_s,
         u"{mode}的CV{cv}{field}为{value}，超出0-255，无法上传；未发送任何数据"_s},
        {u"field_preset"_s, u"预设编号"_s},
        {u"field_midi_ch"_s, u"MIDI通道"_s},
        {u"field_msg_type"_s, u"消息类型"_s},
        {u"field_param"_s, u"参数"_s},
        {u"data_range_error"_s,
         u"数据范围错误：第{field}个数字{value}超出64位整数范围 → {raw_data}"_s},
        {u"line_too_long_error"_s,
         u"模块发来的一行超过{max}字节，已丢弃该行直到其换行符 → {start}…"_s},
        {u"lines_dropped_error"_s, u"模块发送过快，{count}行来不及显示，已丢弃"_s},
        {u"log_trimmed_note"_s, u"较早的日志行已删除，只保留最新的{count}行"_s},
        {u"log_shortened_mark"_s, u"…（已截断，共{len}个字符）"_s},
        {u"upload_stopped_log"_s, u"上传已中止：{mode}及之后的预设未发送"_s},
        {u"upload_confirmed_log"_s, u"模块确认了{count}/{total}个预设"_s},
        {u"upload_unconfirmed_error"_s, u"{mode}未得到模块确认"_s},
        {u"upload_refused_error"_s, u"{mode}被模块拒绝：{answer}"_s},
        {u"port_tooltip"_s,
         u"设备：{name}\n描述：{description}\n制造商：{manufacturer}\n序列号：{serial}\nUSB VID:PID：{usb}"_s},
        {u"port_unknown"_s, u"未知"_s},
        {u"port_none"_s, u"无"_s},
        {u"port_gone_tooltip"_s, u"{name}：设备已不在（已拔出或正在重启？）"_s},
        {u"port_list_changed_log"_s, u"端口列表已变化：新增 {added}；移除 {removed}"_s},
        {u"midi_cc_tooltip"_s, u"控制器{number}：{name}"_s},
        {u"midi_cc_undefined"_s, u"未定义"_s},
        {u"midi_note_tooltip"_s, u"音符{note}（以60 = C4计）"_s},
        {u"midi_out_of_range"_s, u"超出MIDI范围0-127"_s},
        {u"menu_file"_s, u"文件(&F)"_s},
        {u"menu_edit"_s, u"编辑(&E)"_s},
        {u"menu_recent"_s, u"最近的文件(&R)"_s},
        {u"action_open"_s, u"打开(&O)…"_s},
        {u"action_save"_s, u"保存(&S)"_s},
        {u"action_save_as"_s, u"另存为(&A)…"_s},
        {u"action_quit"_s, u"退出(&Q)"_s},
        {u"action_undo"_s, u"撤销(&U)"_s},
        {u"action_redo"_s, u"重做(&R)"_s},
        {u"file_filter"_s, u"Kestavo 映射文件 (*.kmap);;所有文件 (*)"_s},
        {u"file_open_title"_s, u"打开映射文件"_s},
        {u"file_save_title"_s, u"保存映射文件"_s},
        {u"file_error_title"_s, u"文件错误"_s},
        {u"file_open_error"_s, u"无法打开映射文件 {file}：{reason}"_s},
        {u"file_line_error"_s, u"无法打开映射文件 {file}：第{line}行：{reason}"_s},
        {u"file_reason_too_big"_s, u"文件超过1 MiB（{size}字节）"_s},
        {u"file_reason_binary"_s, u"不是文本文件（含有空字节或非UTF-8内容）"_s},
        {u"file_reason_empty"_s, u"文件中没有预设"_s},
        {u"file_reason_not_report"_s, u"不是预设报告 → {raw_data}"_s},
        {u"file_reason_repeated"_s, u"{mode}重复出现（第{first}行已有）"_s},
        {u"file_reason_nothing"_s, u"还没有可保存的预设"_s},
        {u"file_opened_log"_s, u"已打开映射文件：{file}"_s},
        {u"file_saved_log"_s, u"映射已保存到：{file}"_s},
        {u"file_save_error"_s, u"无法保存映射文件 {file}：{reason}"_s},
        {u"unsaved_title"_s, u"未保存的修改"_s},
        {u"unsaved_text"_s, u"映射有尚未保存到文件的修改。关闭前要保存吗？"_s},
        {u"unsent_tooltip"_s, u"此值不在模块上：与模块上次报告或确认的值不同"_s},
        {u"upload_unconfirmed_title"_s, u"上传未获确认"_s},
        {u"upload_unconfirmed_text"_s,
         u"模块没有确认以下预设：{presets}\n模块可能没有保存它们。请检查模块的连接，然后重新上传。"_s},
        {u"upload_unanswered_item"_s, u"{mode}（未应答）"_s},
        {u"upload_refused_item"_s, u"{mode}（被拒绝：{answer}）"_s},
        {u"list_separator"_s, u"、"_s},
        {u"upload_late_confirmed_log"_s, u"模块迟到地确认了{mode}：其值现已在模块上"_s},
        {u"upload_close_wait_log"_s, u"上传进行中：发送完剩余的预设后关闭窗口"_s},
        {u"report_replaced_log"_s,
         u"模块的{mode}报告替换了{count}个不在模块上的值；按Ctrl+Z可恢复"_s},
        {u"report_replaced_undo"_s, u"模块报告{mode}"_s},
        {u"file_reason_not_regular"_s, u"不是普通文件（而是目录、管道或设备）"_s},
        {u"file_reason_preset_number"_s, u"{mode}不是P1到P4：映射文件只保存模块的四个预设"_s},
        {u"file_reason_value_range"_s, u"CV{cv}的{field}为{value}，超出{range}"_s},
        {u"file_not_saved_presets_log"_s, u"{presets}不是P1到P4，未写入文件"_s},
        {u"file_changed_title"_s, u"文件已被修改"_s},
        {u"file_changed_text"_s,
         u"{file} 在打开或上次保存之后已被其他程序修改。仍要覆盖它吗？"_s},
        {u"file_save_skipped_log"_s, u"未保存：{file} 已在磁盘上被修改"_s},
        {u"file_exists_text"_s, u"{file} 已存在。要覆盖它吗？"_s},
        {u"action_copy"_s, u"复制(&C)"_s},
        {u"action_paste"_s, u"粘贴(&P)"_s},
        {u"action_fill_down"_s, u"向下填充(&D)"_s},
        {u"action_fill_series"_s, u"填充序列(&S)…"_s},
        {u"menu_copy_preset"_s, u"把{mode}复制到"_s},
        {u"menu_swap_preset"_s, u"把{mode}与此交换"_s},
        {u"series_title"_s, u"填充序列"_s},
        {u"series_label"_s, u"每行增加："_s},
        {u"op_fill"_s, u"填充"_s},
        {u"op_fill_down"_s, u"向下填充"_s},
        {u"op_fill_series"_s, u"填充序列"_s},
        {u"op_paste"_s, u"粘贴"_s},
        {u"op_copy_preset"_s, u"把{from}复制到{to}"_s},
        {u"op_swap_presets"_s, u"交换{a}和{b}"_s},
        {u"batch_done_log"_s, u"{operation}：更改了{count}个值"_s},
        {u"batch_undone_log"_s, u"已撤销{operation}：{count}个值恢复原样"_s},
        {u"batch_redone_log"_s, u"已重做{operation}：更改了{count}个值"_s},
        {u"batch_refused_title"_s, u"无法执行"_s},
        {u"batch_refused_text"_s, u"{operation}未执行，没有任何改动：{cell}"_s},
        {u"refused_cell"_s, u"{row}，{column}：{reason}"_s},
        {u"row_number"_s, u"第{n}行"_s},
        {u"column_number"_s, u"第{n}列"_s},
        {u"field_label"_s, u"行标签"_s},
        {u"reason_out_of_range"_s, u"{value}超出{range}"_s},
        {u"reason_not_a_value"_s, u"“{value}”不是有效的值"_s},
        {u"reason_label_column"_s, u"行标签不能更改"_s},
        {u"reason_beyond_table"_s, u"超出表格范围"_s},
        {u"unsaved_open_text"_s, u"映射有尚未保存到文件的修改。打开其他文件前要保存吗？"_s},
        {u"port_permission_error"_s,
         u"没有权限打开端口{port}。在Linux上，请把您的用户加入dialout组（sudo usermod -aG dialout $USER），然后注销并重新登录。"_s},
    };
}

// The keys need to match those of build_added_zh(), for the same reason as in the first pair of
// tables. A key should also not repeat one from build_en(): text() asks that table first, so the
// entry here would never be shown, however it is worded.
TextTable build_added_en() {
    // Some texts are pieces that fit into others: reason_out_of_range into {reason} of
    // refused_cell, and that into {cell} of batch_refused_text. The inner piece has to be filled
    // first, because braces inside a value are not expanded. With 300 and 0-255 it goes "300 is
    // outside 0-255", then "row 3, parameter: 300 is outside 0-255", then "Fill down not done,
    // nothing changed: row 3, parameter: 300 is outside 0-255". Lower-case starts and no final
    // full stop keep such a joined sentence whole.
    return {
        {u"frame_range_error_title"_s, u"Error"_s},
        {u"frame_range_error_text"_s,
         u"{mode} CV{cv} {field} is {value}, outside 0-255, cannot be uploaded; nothing was sent"_s},
        {u"field_preset"_s, u"preset number"_s},
        {u"field_midi_ch"_s, u"MIDI channel"_s},
        {u"field_msg_type"_s, u"message type"_s},
        {u"field_param"_s, u"parameter"_s},
        {u"data_range_error"_s,
         u"Data range error: number {field} ({value}) does not fit in a 64-bit integer → {raw_data}"_s},
        {u"line_too_long_error"_s,
         u"A line from the module was longer than {max} bytes and was dropped up to its line feed → {start}…"_s},
        {u"lines_dropped_error"_s,
         u"The module sent faster than lines could be shown; {count} lines were dropped"_s},
        {u"log_trimmed_note"_s,
         u"Older log lines were removed; the newest {count} lines are kept"_s},
        {u"log_shortened_mark"_s, u"… (shortened, {len} characters in all)"_s},
        {u"upload_stopped_log"_s,
         u"Upload stopped: {mode} and the presets after it were not sent"_s},
        {u"upload_confirmed_log"_s, u"The module confirmed {count} of {total} presets"_s},
        {u"upload_unconfirmed_error"_s, u"{mode} was not confirmed by the module"_s},
        {u"upload_refused_error"_s, u"{mode} was refused by the module: {answer}"_s},
        {u"port_tooltip"_s,
         u"Device: {name}\nDescription: {description}\nManufacturer: {manufacturer}\nSerial number: {serial}\nUSB VID:PID: {usb}"_s},
        {u"port_unknown"_s, u"unknown"_s},
        {u"port_none"_s, u"none"_s},
        {u"port_gone_tooltip"_s, u"{name}: the device is gone (unplugged or restarting?)"_s},
        {u"port_list_changed_log"_s, u"Port list changed: added {added}; removed {removed}"_s},
        {u"midi_cc_tooltip"_s, u"Controller {number}: {name}"_s},
        {u"midi_cc_undefined"_s, u"undefined"_s},
        {u"midi_note_tooltip"_s, u"Note {note} (counting 60 = C4)"_s},
        {u"midi_out_of_range"_s, u"outside the MIDI range 0-127"_s},
        {u"menu_file"_s, u"&File"_s},
        {u"menu_edit"_s, u"&Edit"_s},
        {u"menu_recent"_s, u"&Recent Files"_s},
        {u"action_open"_s, u"&Open…"_s},
        {u"action_save"_s, u"&Save"_s},
        {u"action_save_as"_s, u"Save &As…"_s},
        {u"action_quit"_s, u"&Quit"_s},
        {u"action_undo"_s, u"&Undo"_s},
        {u"action_redo"_s, u"&Redo"_s},
        {u"file_filter"_s, u"Kestavo mappings (*.kmap);;All files (*)"_s},
        {u"file_open_title"_s, u"Open Mapping File"_s},
        {u"file_save_title"_s, u"Save Mapping File"_s},
        {u"file_error_title"_s, u"File Error"_s},
        {u"file_open_error"_s, u"Cannot open the mapping file {file}: {reason}"_s},
        {u"file_line_error"_s, u"Cannot open the mapping file {file}: line {line}: {reason}"_s},
        {u"file_reason_too_big"_s, u"the file is larger than 1 MiB ({size} bytes)"_s},
        {u"file_reason_binary"_s,
         u"not a text file (it holds NUL bytes or bytes that are not UTF-8)"_s},
        {u"file_reason_empty"_s, u"the file holds no preset"_s},
        {u"file_reason_not_report"_s, u"not a preset report → {raw_data}"_s},
        {u"file_reason_repeated"_s, u"{mode} appears again (first on line {first})"_s},
        {u"file_reason_nothing"_s, u"there is no preset to save yet"_s},
        {u"file_opened_log"_s, u"Mapping file opened: {file}"_s},
        {u"file_saved_log"_s, u"Mapping saved to: {file}"_s},
        {u"file_save_error"_s, u"Cannot save the mapping file {file}: {reason}"_s},
        {u"unsaved_title"_s, u"Unsaved Changes"_s},
        {u"unsaved_text"_s,
         u"The mapping has edits not saved to a file. Save them before closing?"_s},
        {u"unsent_tooltip"_s,
         u"Not on the module: this value differs from what the module last reported or confirmed"_s},
        {u"upload_unconfirmed_title"_s, u"Upload Not Confirmed"_s},
        {u"upload_unconfirmed_text"_s,
         u"The module did not confirm these presets: {presets}\nIt may not hold them. Check the module's connection, then upload again."_s},
        {u"upload_unanswered_item"_s, u"{mode} (no answer)"_s},
        {u"upload_refused_item"_s, u"{mode} (refused: {answer})"_s},
        {u"list_separator"_s, u", "_s},
        {u"upload_late_confirmed_log"_s,
         u"The module confirmed {mode} late: its values are now on the module"_s},
        {u"upload_close_wait_log"_s,
         u"An upload is under way: the window closes after its last frame"_s},
        {u"report_replaced_log"_s,
         u"The module's report of {mode} replaced {count} values not on the module; Ctrl+Z restores them"_s},
        {u"report_replaced_undo"_s, u"module report of {mode}"_s},
        {u"file_reason_not_regular"_s, u"not a regular file (a folder, pipe or device)"_s},
        {u"file_reason_preset_number"_s,
         u"{mode} is not P1 to P4: a mapping file holds the module's four presets only"_s},
        {u"file_reason_value_range"_s, u"CV{cv} {field} is {value}, outside {range}"_s},
        {u"file_not_saved_presets_log"_s,
         u"{presets} not written to the file: a mapping file holds P1 to P4 only"_s},
        {u"file_changed_title"_s, u"File Changed on Disk"_s},
        {u"file_changed_text"_s,
         u"{file} was changed by another program since it was opened or last saved. Overwrite it anyway?"_s},
        {u"file_save_skipped_log"_s, u"Not saved: {file} was changed on disk"_s},
        {u"file_exists_text"_s, u"{file} already exists. Overwrite it?"_s},
        {u"action_copy"_s, u"&Copy"_s},
        {u"action_paste"_s, u"&Paste"_s},
        {u"action_fill_down"_s, u"Fill &Down"_s},
        {u"action_fill_series"_s, u"Fill &Series…"_s},
        {u"menu_copy_preset"_s, u"Copy {mode} Onto"_s},
        {u"menu_swap_preset"_s, u"Swap {mode} With"_s},
        {u"series_title"_s, u"Fill Series"_s},
        {u"series_label"_s, u"Step per row:"_s},
        {u"op_fill"_s, u"Fill"_s},
        {u"op_fill_down"_s, u"Fill down"_s},
        {u"op_fill_series"_s, u"Fill series"_s},
        {u"op_paste"_s, u"Paste"_s},
        {u"op_copy_preset"_s, u"Copy {from} onto {to}"_s},
        {u"op_swap_presets"_s, u"Swap {a} and {b}"_s},
        {u"batch_done_log"_s, u"{operation}: {count} values changed"_s},
        {u"batch_undone_log"_s, u"Undone: {operation} ({count} values restored)"_s},
        {u"batch_redone_log"_s, u"Redone: {operation} ({count} values changed)"_s},
        {u"batch_refused_title"_s, u"Not Done"_s},
        {u"batch_refused_text"_s, u"{operation} not done, nothing changed: {cell}"_s},
        {u"refused_cell"_s, u"{row}, {column}: {reason}"_s},
        {u"row_number"_s, u"row {n}"_s},
        {u"column_number"_s, u"column {n}"_s},
        {u"field_label"_s, u"row label"_s},
        {u"reason_out_of_range"_s, u"{value} is outside {range}"_s},
        {u"reason_not_a_value"_s, u"\"{value}\" is not a valid value"_s},
        {u"reason_label_column"_s, u"row labels cannot be changed"_s},
        {u"reason_beyond_table"_s, u"beyond the end of the table"_s},
        {u"unsaved_open_text"_s,
         u"The mapping has edits not saved to a file. Save them before opening another file?"_s},
        {u"port_permission_error"_s,
         u"No permission to open the port {port}. On Linux, add your user to the dialout group (sudo usermod -aG dialout $USER), then log out and log in again."_s},
    };
}

} // namespace

// The builders run when this file's globals are initialised. C++ does not fix the order of that
// between source files, so the constructor of a global elsewhere must not call text(): this map
// might not be built yet. Within this file the order is fixed, and this map is ready before
// ADDED_TEXT_MAP. The codes listed here decide which languages text() accepts.
const QMap<QString, TextTable> TEXT_MAP = {
    {u"zh"_s, build_zh()},
    {u"en"_s, build_en()},
};

// A new language has to be added to both maps. If "fr" were added only to TEXT_MAP, text() would
// accept it, get an empty table from this map and return <key> for every added text. If it were
// added only here, it would never be reached, since text() would already have changed the code to
// "zh".
const QMap<QString, TextTable> ADDED_TEXT_MAP = {
    {u"zh"_s, build_added_zh()},
    {u"en"_s, build_added_en()},
};

// Returns the text with its placeholders still unfilled. For "en", the key upload_btn is found in
// the first table and gives "Upload to Module"; action_save is missing there and comes from the
// second as "&Save". For "fr", upload_btn gives the Chinese text.
QString text(const QString& lang, const QString& key) {
    // The match is exact and case-sensitive, so "EN" and "en_US" count as unknown too and give
    // Chinese. A caller has to reduce a locale name to "zh" or "en" first.
    const QString l = TEXT_MAP.contains(lang) ? lang : u"zh"_s;
    // On a const QMap, operator[] returns a value and inserts nothing. Binding it to a const
    // reference keeps that temporary alive until the function returns, which the iterator below
    // needs.
    const TextTable& t = TEXT_MAP[l];
    // Comparing with constEnd() tells a missing key from one whose text is empty: an empty text
    // counts as found and is returned, not reported.
    if (auto it = t.constFind(key); it != t.constEnd())
        return *it;
    // The code was checked against TEXT_MAP only. This line relies on the second map having an
    // entry for it as well.
    const TextTable& a = ADDED_TEXT_MAP[l];
    if (auto ia = a.constFind(key); ia != a.constEnd())
        return *ia;
    // A key without a text is a fault of the program (the catalogue test
    // checks every key the code uses); it is reported and marked, never passed
    // off as a text.
    qCritical("kestavo: no text for key %s", qPrintable(key));
    // The caller gets a string it can go on with: a misspelt key "upload_bt" shows as
    // "<upload_bt>". As that holds no brace, fill_placeholders() hands it back unchanged, so
    // format_text() shows the same mark.
    return u"<"_s + key + u">"_s;
}

// Replaces each {name} found in values and leaves everything else as it stands. For "row {n}" with
// n = "3", the indexes 0 to 3 are copied as "row ", the brace at 4 finds its partner at 6, the
// name "n" gives "3", and i becomes 7, the pattern's length, so the result is "row 3". Values
// nobody asks for are ignored, and a name may occur more than once.
QString fill_placeholders(const QString& pattern, const Placeholders& values) {
    // One pass over the pattern: a value that itself holds "{name}" (a line
    // received from the module, say) is copied as it is, never expanded.
    QString out;
    // Room for the pattern and some 64 characters of values, to save reallocations while
    // appending. It is no limit: a longer result makes the string grow.
    out.reserve(pattern.size() + 64);
    qsizetype i = 0;
    // Each turn moves i forward, by one character or past a closing brace, so the loop ends for
    // any pattern; an empty one gives an empty result.
    while (i < pattern.size()) {
        if (pattern[i] == u'{') {
            // Takes the nearest closing brace after this one, so a name cannot itself contain a
            // closing brace.
            const qsizetype close = pattern.indexOf(u'}', i + 1);
            // indexOf() returns -1 when no closing brace follows. The test then fails and the
            // opening brace is copied as an ordinary character.
            if (close > i) {
                // The slice leaves out both braces: with i = 4 and close = 6 it starts at 5 and is
                // 1 long. Nothing is trimmed, so "{ n }" does not match the name "n".
                auto it = values.constFind(pattern.sliced(i + 1, close - i - 1));
                if (it != values.constEnd()) {
                    out += *it;
                    // Goes on behind the closing brace in the pattern, not in the inserted value;
                    // this is what keeps a value from being scanned again.
                    i = close + 1;
                    // Skips the plain copy below, which would otherwise add the character after
                    // the placeholder unchecked, or read beyond the end when the placeholder comes
                    // last.
                    continue;
                }
            }
        }
        // Also reached for a brace whose name is not in values. Only the brace itself is copied,
        // and the scan goes on with the next character, so a forgotten value stays visible as
        // {name}. A placeholder further in is still found: "{a{n}" with n = "3" becomes "{a3".
        out += pattern[i];
        ++i;
    }
    return out;
}

// Values go in as they are given, so one that is itself a word to be read, such as a field name,
// has to be looked up in the same language by the caller. For "en", row_number and n = "3" this
// gives "row 3".
QString format_text(const QString& lang, const QString& key, const Placeholders& values) {
    return fill_placeholders(text(lang, key), values);
}

} // namespace kestavo
