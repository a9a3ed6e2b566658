<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name></name>
    <message id="link_held_by">
        <source>the port %1 is busy: it is held by %2</source>
        <translation>端口%1忙：被%2占用</translation>
    </message>
    <message id="link_dtr_rts">
        <source>cannot assert DTR and RTS on %1</source>
        <translation>无法在%1上置位DTR和RTS</translation>
    </message>
    <message id="link_port_stopped">
        <source>the port stopped working: %1</source>
        <translation>端口已停止工作：%1</translation>
    </message>
    <message id="link_not_open">
        <source>the port is not open</source>
        <translation>端口未打开</translation>
    </message>
    <message id="link_write_timeout">
        <source>the write did not complete within %1 s</source>
        <translation>写入未能在%1秒内完成</translation>
    </message>
    <message id="link_receive_error">
        <source>Serial receive error: %1</source>
        <translation>Serial receive error: %1</translation>
    </message>
    <message id="link_no_port">
        <source>the port %1 does not exist (%2)</source>
        <translation>端口%1不存在（%2）</translation>
    </message>
    <message id="link_busy">
        <source>the port %1 is busy or access is denied; another program may be using it (%2)</source>
        <translation>端口%1忙或无权访问；可能有其他程序正在使用它（%2）</translation>
    </message>
    <message id="link_already_open">
        <source>the port %1 is already open (%2)</source>
        <translation>端口%1已被打开（%2）</translation>
    </message>
    <message id="link_removed">
        <source>the device %1 was removed</source>
        <translation>设备%1已被移除</translation>
    </message>
    <message id="link_unavailable">
        <source>the device %1 became unavailable (%2)</source>
        <translation>设备%1已不可用（%2）</translation>
    </message>
    <message id="link_read_error">
        <source>the device stopped answering: the cable may have been pulled or the device hung up</source>
        <translation>设备不再应答：可能拔掉了线缆，或设备已挂起</translation>
    </message>
    <message id="link_write_error">
        <source>writing to the device failed (%1)</source>
        <translation>向设备写入失败（%1）</translation>
    </message>
    <message id="link_timeout">
        <source>the operation timed out</source>
        <translation>操作超时</translation>
    </message>
    <message id="link_unknown">
        <source>unknown serial port error</source>
        <translation>未知的串口错误</translation>
    </message>
    <message id="link_closed">
        <source>the port is closed</source>
        <translation>端口已关闭</translation>
    </message>
    <message id="file_short_write">
        <source>the file could not be written in full</source>
        <translation>文件未能完整写入</translation>
    </message>
    <message id="midi_cc_0">
        <source>Bank Select</source>
        <translation>音色库选择</translation>
    </message>
    <message id="midi_cc_1">
        <source>Modulation</source>
        <translation>调制</translation>
    </message>
    <message id="midi_cc_2">
        <source>Breath Controller</source>
        <translation>呼吸控制器</translation>
    </message>
    <message id="midi_cc_4">
        <source>Foot Controller</source>
        <translation>脚踏控制器</translation>
    </message>
    <message id="midi_cc_5">
        <source>Portamento Time</source>
        <translation>滑音时间</translation>
    </message>
    <message id="midi_cc_6">
        <source>Data Entry</source>
        <translation>数据输入</translation>
    </message>
    <message id="midi_cc_7">
        <source>Volume</source>
        <translation>音量</translation>
    </message>
    <message id="midi_cc_8">
        <source>Balance</source>
        <translation>平衡</translation>
    </message>
    <message id="midi_cc_10">
        <source>Pan</source>
        <translation>声像</translation>
    </message>
    <message id="midi_cc_11">
        <source>Expression</source>
        <translation>表情</translation>
    </message>
    <message id="midi_cc_12">
        <source>Effect Control 1</source>
        <translation>效果控制1</translation>
    </message>
    <message id="midi_cc_13">
        <source>Effect Control 2</source>
        <translation>效果控制2</translation>
    </message>
    <message id="midi_cc_16">
        <source>General Purpose Controller 1</source>
        <translation>通用控制器1</translation>
    </message>
    <message id="midi_cc_17">
        <source>General Purpose Controller 2</source>
        <translation>通用控制器2</translation>
    </message>
    <message id="midi_cc_18">
        <source>General Purpose Controller 3</source>
        <translation>通用控制器3</translation>
    </message>
    <message id="midi_cc_19">
        <source>General Purpose Controller 4</source>
        <translation>通用控制器4</translation>
    </message>
    <message id="midi_cc_64">
        <source>Sustain Pedal</source>
        <translation>延音踏板</translation>
    </message>
    <message id="midi_cc_65">
        <source>Portamento On/Off</source>
        <translation>滑音开关</translation>
    </message>
    <message id="midi_cc_66">
        <source>Sostenuto Pedal</source>
        <translation>选择性延音踏板</translation>
    </message>
    <message id="midi_cc_67">
        <source>Soft Pedal</source>
        <translation>弱音踏板</translation>
    </message>
    <message id="midi_cc_68">
        <source>Legato Footswitch</source>
        <translation>连奏踏板</translation>
    </message>
    <message id="midi_cc_69">
        <source>Hold 2</source>
        <translation>保持2</translation>
    </message>
    <message id="midi_cc_70">
        <source>Sound Variation</source>
        <translation>音色变化</translation>
    </message>
    <message id="midi_cc_71">
        <source>Resonance (Timbre)</source>
        <translation>共鸣（音色）</translation>
    </message>
    <message id="midi_cc_72">
        <source>Release Time</source>
        <translation>释音时间</translation>
    </message>
    <message id="midi_cc_73">
        <source>Attack Time</source>
        <translation>起音时间</translation>
    </message>
    <message id="midi_cc_74">
        <source>Brightness (Cutoff)</source>
        <translation>亮度（截止频率）</translation>
    </message>
    <message id="midi_cc_75">
        <source>Decay Time</source>
        <translation>衰减时间</translation>
    </message>
    <message id="midi_cc_76">
        <source>Vibrato Rate</source>
        <translation>颤音速度</translation>
    </message>
    <message id="midi_cc_77">
        <source>Vibrato Depth</source>
        <translation>颤音深度</translation>
    </message>
    <message id="midi_cc_78">
        <source>Vibrato Delay</source>
        <translation>颤音延迟</translation>
    </message>
    <message id="midi_cc_79">
        <source>Sound Controller 10</source>
        <translation>声音控制器10</translation>
    </message>
    <message id="midi_cc_80">
        <source>General Purpose Controller 5</source>
        <translation>通用控制器5</translation>
    </message>
    <message id="midi_cc_81">
        <source>General Purpose Controller 6</source>
        <translation>通用控制器6</translation>
    </message>
    <message id="midi_cc_82">
        <source>General Purpose Controller 7</source>
        <translation>通用控制器7</translation>
    </message>
    <message id="midi_cc_83">
        <source>General Purpose Controller 8</source>
        <translation>通用控制器8</translation>
    </message>
    <message id="midi_cc_84">
        <source>Portamento Control</source>
        <translation>滑音控制</translation>
    </message>
    <message id="midi_cc_88">
        <source>High Resolution Velocity Prefix</source>
        <translation>高精度力度前缀</translation>
    </message>
    <message id="midi_cc_91">
        <source>Reverb Depth</source>
        <translation>混响深度</translation>
    </message>
    <message id="midi_cc_92">
        <source>Tremolo Depth</source>
        <translation>震音深度</translation>
    </message>
    <message id="midi_cc_93">
        <source>Chorus Depth</source>
        <translation>合唱深度</translation>
    </message>
    <message id="midi_cc_94">
        <source>Detune Depth</source>
        <translation>失谐深度</translation>
    </message>
    <message id="midi_cc_95">
        <source>Phaser Depth</source>
        <translation>移相深度</translation>
    </message>
    <message id="midi_cc_96">
        <source>Data Increment</source>
        <translation>数据加一</translation>
    </message>
    <message id="midi_cc_97">
        <source>Data Decrement</source>
        <translation>数据减一</translation>
    </message>
    <message id="midi_cc_98">
        <source>NRPN LSB</source>
        <translation>非注册参数号低位</translation>
    </message>
    <message id="midi_cc_99">
        <source>NRPN MSB</source>
        <translation>非注册参数号高位</translation>
    </message>
    <message id="midi_cc_100">
        <source>RPN LSB</source>
        <translation>注册参数号低位</translation>
    </message>
    <message id="midi_cc_101">
        <source>RPN MSB</source>
        <translation>注册参数号高位</translation>
    </message>
    <message id="midi_cc_120">
        <source>All Sound Off</source>
        <translation>全部声音关闭</translation>
    </message>
    <message id="midi_cc_121">
        <source>Reset All Controllers</source>
        <translation>重置所有控制器</translation>
    </message>
    <message id="midi_cc_122">
        <source>Local Control</source>
        <translation>本地控制</translation>
    </message>
    <message id="midi_cc_123">
        <source>All Notes Off</source>
        <translation>全部音符关闭</translation>
    </message>
    <message id="midi_cc_124">
        <source>Omni Mode Off</source>
        <translation>全能模式关</translation>
    </message>
    <message id="midi_cc_125">
        <source>Omni Mode On</source>
        <translation>全能模式开</translation>
    </message>
    <message id="midi_cc_126">
        <source>Mono Mode On</source>
        <translation>单音模式开</translation>
    </message>
    <message id="midi_cc_127">
        <source>Poly Mode On</source>
        <translation>复音模式开</translation>
    </message>
    <message id="midi_cc_lsb">
        <source>{name} (LSB)</source>
        <translation>{name}（低位）</translation>
    </message>
    <message id="log_shortened_mark">
        <source>… (shortened, {len} characters in all)</source>
        <translation>…（已截断，共{len}个字符）</translation>
    </message>
    <message id="batch_refused_title">
        <source>Not Done</source>
        <translation>无法执行</translation>
    </message>
    <message id="connection_lost_log">
        <source>The module&apos;s port {port} is gone: waiting for the module to come back (Close Serial stops waiting)</source>
        <translation>模块的端口{port}已不在：等待模块回来（“关闭端口”即停止等待）</translation>
    </message>
    <message id="control_frame_text">
        <source>Module Connection:</source>
        <translation>模块连接：</translation>
    </message>
    <message id="table_frame_text">
        <source>CV Mapping Configuration Data</source>
        <translation>CV映射配置数据</translation>
    </message>
    <message id="log_frame_text">
        <source>Notification</source>
        <translation>提示信息</translation>
    </message>
    <message id="port_label">
        <source>Module Port:</source>
        <translation>模块端口:</translation>
    </message>
    <message id="refresh_btn">
        <source>Refresh Port List</source>
        <translation>刷新端口列表</translation>
    </message>
    <message id="serial_btn_disconnect">
        <source>Close Serial</source>
        <translation>关闭端口</translation>
    </message>
    <message id="serial_btn_connect">
        <source>Connect Module</source>
        <translation>连接模块</translation>
    </message>
    <message id="upload_btn">
        <source>Upload to Module</source>
        <translation>上传CV映射到模块</translation>
    </message>
    <message id="help_btn">
        <source>User Guide</source>
        <translation>使用帮助</translation>
    </message>
    <message id="info_label">
        <source>Drovanel Modular</source>
        <translation>Drovanel 德罗瓦内尔模块化</translation>
    </message>
    <message id="lang_entry_zh">
        <source>Chinese, in Chinese</source>
        <translation>中文</translation>
    </message>
    <message id="lang_entry_en">
        <source>EN</source>
        <translation>EN</translation>
    </message>
    <message id="table_col1">
        <source>Preset(4 presets switched by button)-CV Channel</source>
        <translation>预设(通过按钮切换的4个预设)-CV通道</translation>
    </message>
    <message id="table_col2">
        <source>MIDI Channel(1-16)</source>
        <translation>MIDI通道(1-16)</translation>
    </message>
    <message id="table_col3">
        <source>Message Type</source>
        <translation>消息类型</translation>
    </message>
    <message id="table_col4">
        <source>Parameter(CC Channel)(0-255)</source>
        <translation>参数(CC通道)(0-255)</translation>
    </message>
    <message id="preset_prefix">
        <source>Preset</source>
        <translation>preset</translation>
    </message>
    <message id="cv_prefix">
        <source>CV</source>
        <translation>CV</translation>
    </message>
    <message id="unsent_tooltip">
        <source>Not on the module: this value differs from what the module last reported or confirmed</source>
        <translation>此值不在模块上：与模块上次报告或确认的值不同</translation>
    </message>
    <message id="read_back_tooltip">
        <source>Uploaded {uploaded}, but the module reads back this value</source>
        <translation>上传的是{uploaded}，模块读回的却是此值</translation>
    </message>
    <message id="menu_file">
        <source>&amp;File</source>
        <translation>文件(&amp;F)</translation>
    </message>
    <message id="menu_edit">
        <source>&amp;Edit</source>
        <translation>编辑(&amp;E)</translation>
    </message>
    <message id="menu_recent">
        <source>&amp;Recent Files</source>
        <translation>最近的文件(&amp;R)</translation>
    </message>
    <message id="action_open">
        <source>&amp;Open…</source>
        <translation>打开(&amp;O)…</translation>
    </message>
    <message id="action_save">
        <source>&amp;Save</source>
        <translation>保存(&amp;S)</translation>
    </message>
    <message id="action_save_as">
        <source>Save &amp;As…</source>
        <translation>另存为(&amp;A)…</translation>
    </message>
    <message id="action_quit">
        <source>&amp;Quit</source>
        <translation>退出(&amp;Q)</translation>
    </message>
    <message id="window_title">
        <source>Kestavo Mapping Edit &amp; Upload Tool v1.0</source>
        <translation>Kestavo 映射编辑与上传工具 v1.0</translation>
    </message>
    <message id="icon_failed_log">
        <source>Window icon load failed (does not affect function): {reason}</source>
        <translation>Window icon load failed (does not affect function): {reason}</translation>
    </message>
    <message id="action_undo">
        <source>&amp;Undo</source>
        <translation>撤销(&amp;U)</translation>
    </message>
    <message id="action_redo">
        <source>&amp;Redo</source>
        <translation>重做(&amp;R)</translation>
    </message>
    <message id="read_back_equal_log">
        <source>Read back: the module holds what was uploaded ({count}/{count} presets)</source>
        <translation>读回：模块保存的与上传的一致（{count}/{count}个预设）</translation>
    </message>
    <message id="read_back_diff_log">
        <source>Read back: {place} {field} uploaded {uploaded}, module holds {held}</source>
        <translation>读回：{place} {field}上传的是{uploaded}，模块保存的是{held}</translation>
    </message>
    <message id="batch_done_log" numerus="yes">
        <source>{operation}: %n value(s) changed</source>
        <translation>
            <numerusform>{operation}：更改了%n个值</numerusform>
        </translation>
    </message>
    <message id="batch_undone_log" numerus="yes">
        <source>Undone: {operation} (%n value(s) restored)</source>
        <translation>
            <numerusform>已撤销{operation}：%n个值恢复原样</numerusform>
        </translation>
    </message>
    <message id="batch_redone_log" numerus="yes">
        <source>Redone: {operation} (%n value(s) changed)</source>
        <translation>
            <numerusform>已重做{operation}：更改了%n个值</numerusform>
        </translation>
    </message>
    <message id="report_replaced_undo">
        <source>module report of {mode}</source>
        <translation>模块报告{mode}</translation>
    </message>
    <message id="report_replaced_log" numerus="yes">
        <source>The module&apos;s report of {mode} replaced %n value(s) not on the module; Ctrl+Z restores them</source>
        <translation>
            <numerusform>模块的{mode}报告替换了%n个不在模块上的值；按Ctrl+Z可恢复</numerusform>
        </translation>
    </message>
    <message id="ports_refreshed_log">
        <source>Serial port list refreshed</source>
        <translation>已刷新模块端口列表 Refresh!</translation>
    </message>
    <message id="port_none">
        <source>none</source>
        <translation>无</translation>
    </message>
    <message id="port_list_changed_log">
        <source>Port list changed: added {added}; removed {removed}</source>
        <translation>端口列表已变化：新增 {added}；移除 {removed}</translation>
    </message>
    <message id="load_config_log">
        <source>{mode_tag} config loaded ({len_rows} CV channels)</source>
        <translation>已加载{mode_tag}配置（{len_rows}个CV通道）</translation>
    </message>
    <message id="midi_out_of_range">
        <source>outside the MIDI range 0-127</source>
        <translation>超出MIDI范围0-127</translation>
    </message>
    <message id="midi_cc_tooltip">
        <source>Controller {number}: {name}</source>
        <translation>控制器{number}：{name}</translation>
    </message>
    <message id="midi_cc_undefined">
        <source>undefined</source>
        <translation>未定义</translation>
    </message>
    <message id="midi_note_tooltip">
        <source>Note {note} (counting 60 = C4)</source>
        <translation>音符{note}（以60 = C4计）</translation>
    </message>
    <message id="midi_range_warning">
        <source>MIDI channel must be 1-16, original input {old_val} automatically corrected to 1</source>
        <translation>MIDI通道需1-16，原输入{old_val}已自动修正为1</translation>
    </message>
    <message id="param_range_warning">
        <source>Parameter must be 0-255, original input {old_val} automatically corrected to 1</source>
        <translation>参数需0-255，原输入{old_val}已自动修正为1</translation>
    </message>
    <message id="update_config_log">
        <source>Update mapping config: {preset_cv} → {config_data}</source>
        <translation>更新映射配置：{preset_cv} → {config_data}</translation>
    </message>
    <message id="upload_close_wait_log">
        <source>An upload is under way: the window closes after its last frame</source>
        <translation>上传进行中：发送完剩余的预设后关闭窗口</translation>
    </message>
    <message id="unsaved_text">
        <source>The mapping has edits not saved to a file. Save them before closing?</source>
        <translation>映射有尚未保存到文件的修改。关闭前要保存吗？</translation>
    </message>
    <message id="connect_warning_title">
        <source>Warning</source>
        <translation>警告</translation>
    </message>
    <message id="connect_warning_text">
        <source>Please select a serial port to connect the module</source>
        <translation>请选择端口，以连接模块</translation>
    </message>
    <message id="loading_title">
        <source>Connecting</source>
        <translation>连接中</translation>
    </message>
    <message id="loading_text">
        <source>Connecting to module...</source>
        <translation>正在连接模块...</translation>
    </message>
    <message id="port_permission_error">
        <source>No permission to open the port {port}. On Linux, add your user to the dialout group (sudo usermod -aG dialout $USER), then log out and log in again.</source>
        <translation>没有权限打开端口{port}。在Linux上，请把您的用户加入dialout组（sudo usermod -aG dialout $USER），然后注销并重新登录。</translation>
    </message>
    <message id="connect_error_title">
        <source>Connection Failed! Error</source>
        <translation>连接模块失败！错误</translation>
    </message>
    <message id="connect_error_text">
        <source>Serial port open failed: </source>
        <translation>端口打开失败：</translation>
    </message>
    <message id="open_failed_log">
        <source>Serial port open failed: {reason}</source>
        <translation>Serial port open failed: {reason}</translation>
    </message>
    <message id="serial_closed_log">
        <source>Serial port closed</source>
        <translation>端口已关闭</translation>
    </message>
    <message id="connection_reopen_error">
        <source>The module is back, but the port {port} cannot be opened: {reason}</source>
        <translation>模块回来了，但无法打开端口{port}：{reason}</translation>
    </message>
    <message id="connection_back_log">
        <source>The module is back: port {port} reopened</source>
        <translation>模块回来了：已重新打开端口{port}</translation>
    </message>
    <message id="connect_success_title">
        <source>Notification</source>
        <translation>提示</translation>
    </message>
    <message id="connect_success_text">
        <source>Module connected successfully!
Press and hold the module button until LED flashes to get module data</source>
        <translation>模块连接成功!
请长按模块按钮等待LED闪烁以获取模块数据</translation>
    </message>
    <message id="connected_log">
        <source>Module connected successfully! Serial port opened: {port}</source>
        <translation>Module connected successfully! Serial port opened: {port}</translation>
    </message>
    <message id="upload_warning_title">
        <source>Warning</source>
        <translation>警告</translation>
    </message>
    <message id="upload_warning_text">
        <source>Please open the serial port first!</source>
        <translation>请先打开端口！</translation>
    </message>
    <message id="help_title">
        <source>User Guide:</source>
        <translation>使用帮助：</translation>
    </message>
    <message id="help_content">
        <source>1.Connect the module to your PC via USB
2.Select the serial port of your module on the interface (if multiple options, judge which one is your module), then click &quot;Connect Module&quot;
3.Place the module for 10s, then press and hold the button for 5s, the module LED will flash and send mapping data to the helper interface table
4.The table on the interface is the configuration data, you can modify your mapping here
5.Click the &quot;Upload CV Mapping to Module&quot; button
6.Wait 10s, disconnect the module USB and reinstall it into your module rack for use
</source>
        <translation>1.将模块USB连接至您的PC
2.界面上选择您模块所在的端口(如果有多个选择，需要您判断哪一个才是您的模块),然后点击“连接模块”
3.将模块放置10s，然后长按按钮5s，模块LED将闪烁，并且将模块上的映射信息发送到助手界面的表格中
4.界面中的表格就是配置信息，您可以在这里修改您的映射
5.点击“上传CV映射到模块”按钮
6.等待10s后，断开您的模块USB连接，并准备重新装回您的模块机架上使用
</translation>
    </message>
    <message id="language_switched_log">
        <source>Language switched to {language} successfully</source>
        <translation>Language switched to {language} successfully</translation>
    </message>
    <message id="language_name">
        <source>English</source>
        <translation>中文</translation>
    </message>
    <message id="unsaved_title">
        <source>Unsaved Changes</source>
        <translation>未保存的修改</translation>
    </message>
    <message id="file_reason_not_regular">
        <source>not a regular file (a folder, pipe or device)</source>
        <translation>不是普通文件（而是目录、管道或设备）</translation>
    </message>
    <message id="file_reason_too_big">
        <source>the file is larger than 1 MiB ({size} bytes)</source>
        <translation>文件超过1 MiB（{size}字节）</translation>
    </message>
    <message id="file_reason_binary">
        <source>not a text file (it holds NUL bytes or bytes that are not UTF-8)</source>
        <translation>不是文本文件（含有空字节或非UTF-8内容）</translation>
    </message>
    <message id="file_reason_empty">
        <source>the file holds no preset</source>
        <translation>文件中没有预设</translation>
    </message>
    <message id="file_reason_not_report">
        <source>not a preset report → {raw_data}</source>
        <translation>不是预设报告 → {raw_data}</translation>
    </message>
    <message id="data_length_error">
        <source>Data length error: 25 numbers required, got {len_num} → {raw_data}</source>
        <translation>数据长度错误：应为25个数字，实际{len_num}个 → {raw_data}</translation>
    </message>
    <message id="data_format_error">
        <source>Data format error: contains non-numeric values → {raw_data}</source>
        <translation>数据格式错误：包含非数字 → {raw_data}</translation>
    </message>
    <message id="data_range_error">
        <source>Data range error: number {field} ({value}) does not fit in a 64-bit integer → {raw_data}</source>
        <translation>数据范围错误：第{field}个数字{value}超出64位整数范围 → {raw_data}</translation>
    </message>
    <message id="file_reason_repeated">
        <source>{mode} appears again (first on line {first}; a report&apos;s first number names its preset)</source>
        <translation>{mode}重复出现（第{first}行已有；报告的第一个数字即其预设）</translation>
    </message>
    <message id="file_reason_preset_number">
        <source>{mode} is not P1 to P4: a mapping file holds the module&apos;s four presets only</source>
        <translation>{mode}不是P1到P4：映射文件只保存模块的四个预设</translation>
    </message>
    <message id="file_reason_value_range">
        <source>CV{cv} {field} is {value}, outside {range}</source>
        <translation>CV{cv}的{field}为{value}，超出{range}</translation>
    </message>
    <message id="file_line_error">
        <source>Cannot open the mapping file {file}: line {line}: {reason}</source>
        <translation>无法打开映射文件 {file}：第{line}行：{reason}</translation>
    </message>
    <message id="file_open_error">
        <source>Cannot open the mapping file {file}: {reason}</source>
        <translation>无法打开映射文件 {file}：{reason}</translation>
    </message>
    <message id="unsaved_open_text">
        <source>The mapping has edits not saved to a file. Save them before opening another file?</source>
        <translation>映射有尚未保存到文件的修改。打开其他文件前要保存吗？</translation>
    </message>
    <message id="file_open_title">
        <source>Open Mapping File</source>
        <translation>打开映射文件</translation>
    </message>
    <message id="file_filter">
        <source>Kestavo mappings (*.kmap);;All files (*)</source>
        <translation>Kestavo 映射文件 (*.kmap);;所有文件 (*)</translation>
    </message>
    <message id="file_opened_log">
        <source>Mapping file opened: {file}</source>
        <translation>已打开映射文件：{file}</translation>
    </message>
    <message id="file_changed_title">
        <source>File Changed on Disk</source>
        <translation>文件已被修改</translation>
    </message>
    <message id="file_changed_text">
        <source>{file} was changed by another program since it was opened or last saved. Overwrite it anyway?</source>
        <translation>{file} 在打开或上次保存之后已被其他程序修改。仍要覆盖它吗？</translation>
    </message>
    <message id="file_save_skipped_log">
        <source>Not saved: {file} was changed on disk</source>
        <translation>未保存：{file} 已在磁盘上被修改</translation>
    </message>
    <message id="file_save_title">
        <source>Save Mapping File</source>
        <translation>保存映射文件</translation>
    </message>
    <message id="file_exists_text">
        <source>{file} already exists. Overwrite it?</source>
        <translation>{file} 已存在。要覆盖它吗？</translation>
    </message>
    <message id="file_reason_nothing">
        <source>there is no preset to save yet</source>
        <translation>还没有可保存的预设</translation>
    </message>
    <message id="file_save_error">
        <source>Cannot save the mapping file {file}: {reason}</source>
        <translation>无法保存映射文件 {file}：{reason}</translation>
    </message>
    <message id="file_not_saved_presets_log">
        <source>{presets} not written to the file: a mapping file holds P1 to P4 only</source>
        <translation>{presets}不是P1到P4，未写入文件</translation>
    </message>
    <message id="list_separator">
        <source>, </source>
        <translation>、</translation>
    </message>
    <message id="file_saved_log">
        <source>Mapping saved to: {file}</source>
        <translation>映射已保存到：{file}</translation>
    </message>
    <message id="file_error_title">
        <source>File Error</source>
        <translation>文件错误</translation>
    </message>
    <message id="line_too_long_error">
        <source>A line from the module was longer than {max} bytes and was dropped up to its line feed → {start}…</source>
        <translation>模块发来的一行超过{max}字节，已丢弃该行直到其换行符 → {start}…</translation>
    </message>
    <message id="lines_dropped_error" numerus="yes">
        <source>The module sent faster than lines could be shown; %n line(s) were dropped</source>
        <translation>
            <numerusform>模块发送过快，%n行来不及显示，已丢弃</numerusform>
        </translation>
    </message>
    <message id="module_recv_log">
        <source>Module received: {data}</source>
        <translation>模块接收：{data}</translation>
    </message>
    <message id="helper_recv_log">
        <source>Helper received: {data}</source>
        <translation>助手接收：{data}</translation>
    </message>
    <message id="field_label">
        <source>row label</source>
        <translation>行标签</translation>
    </message>
    <message id="field_midi_ch">
        <source>MIDI channel</source>
        <translation>MIDI通道</translation>
    </message>
    <message id="field_msg_type">
        <source>message type</source>
        <translation>消息类型</translation>
    </message>
    <message id="field_param">
        <source>parameter</source>
        <translation>参数</translation>
    </message>
    <message id="editor_description">
        <source>Edits the CV-to-MIDI mapping of a Kestavo module and uploads it over USB.</source>
        <translation>编辑Kestavo模块的CV转MIDI映射，并通过USB上传。</translation>
    </message>
    <message id="editor_file_argument">
        <source>A mapping file (.kmap) to open.</source>
        <translation>要打开的映射文件（.kmap）。</translation>
    </message>
    <message id="editor_one_file">
        <source>Only one mapping file can be opened.</source>
        <translation>只能打开一个映射文件。</translation>
    </message>
    <message id="action_copy">
        <source>&amp;Copy</source>
        <translation>复制(&amp;C)</translation>
    </message>
    <message id="action_paste">
        <source>&amp;Paste</source>
        <translation>粘贴(&amp;P)</translation>
    </message>
    <message id="action_fill_down">
        <source>Fill &amp;Down</source>
        <translation>向下填充(&amp;D)</translation>
    </message>
    <message id="action_fill_series">
        <source>Fill &amp;Series…</source>
        <translation>填充序列(&amp;S)…</translation>
    </message>
    <message id="menu_copy_preset">
        <source>Copy {mode} Onto</source>
        <translation>把{mode}复制到</translation>
    </message>
    <message id="menu_swap_preset">
        <source>Swap {mode} With</source>
        <translation>把{mode}与以下预设交换</translation>
    </message>
    <message id="op_paste">
        <source>Paste</source>
        <translation>粘贴</translation>
    </message>
    <message id="op_fill_down">
        <source>Fill down</source>
        <translation>向下填充</translation>
    </message>
    <message id="series_title">
        <source>Fill Series</source>
        <translation>填充序列</translation>
    </message>
    <message id="series_label">
        <source>Step per row:</source>
        <translation>每行增加：</translation>
    </message>
    <message id="op_fill_series">
        <source>Fill series</source>
        <translation>填充序列</translation>
    </message>
    <message id="op_fill">
        <source>Fill</source>
        <translation>填充</translation>
    </message>
    <message id="op_copy_preset">
        <source>Copy {from} onto {to}</source>
        <translation>把{from}复制到{to}</translation>
    </message>
    <message id="op_swap_presets">
        <source>Swap {a} and {b}</source>
        <translation>交换{a}和{b}</translation>
    </message>
    <message id="batch_refused_text">
        <source>{operation} not done, nothing changed: {cell}</source>
        <translation>{operation}未执行，没有任何改动：{cell}</translation>
    </message>
    <message id="row_number">
        <source>row {n}</source>
        <translation>第{n}行</translation>
    </message>
    <message id="column_number">
        <source>column {n}</source>
        <translation>第{n}列</translation>
    </message>
    <message id="reason_out_of_range">
        <source>{value} is outside {range}</source>
        <translation>{value}超出{range}</translation>
    </message>
    <message id="reason_not_a_value">
        <source>&quot;{value}&quot; is not a valid value</source>
        <translation>“{value}”不是有效的值</translation>
    </message>
    <message id="reason_label_column">
        <source>row labels cannot be changed</source>
        <translation>行标签不能更改</translation>
    </message>
    <message id="reason_beyond_table">
        <source>beyond the end of the table</source>
        <translation>超出表格范围</translation>
    </message>
    <message id="refused_cell">
        <source>{row}, {column}: {reason}</source>
        <translation>{row}，{column}：{reason}</translation>
    </message>
    <message id="log_trimmed_note">
        <source>Older log lines were removed; the newest {count} lines are kept</source>
        <translation>较早的日志行已删除，只保留最新的{count}行</translation>
    </message>
    <message id="port_gone_tooltip">
        <source>{name}: the device is gone (unplugged or restarting?)</source>
        <translation>{name}：设备已不在（已拔出或正在重启？）</translation>
    </message>
    <message id="port_waiting_tooltip">
        <source>{name}: the module is gone; waiting for it to come back (Close Serial stops waiting)</source>
        <translation>{name}：模块已不在，正在等待它回来（“关闭端口”即停止等待）</translation>
    </message>
    <message id="port_unknown">
        <source>unknown</source>
        <translation>未知</translation>
    </message>
    <message id="port_tooltip">
        <source>Device: {name}
Description: {description}
Manufacturer: {manufacturer}
Serial number: {serial}
USB VID:PID: {usb}</source>
        <translation>设备：{name}
描述：{description}
制造商：{manufacturer}
序列号：{serial}
USB VID:PID：{usb}</translation>
    </message>
    <message id="empty_config_title">
        <source>Notification</source>
        <translation>提示</translation>
    </message>
    <message id="empty_config_text">
        <source>{mode} mapping config is empty, upload with default values?</source>
        <translation>{mode}映射配置为空，是否用默认值上传？</translation>
    </message>
    <message id="field_preset">
        <source>preset number</source>
        <translation>预设编号</translation>
    </message>
    <message id="frame_range_error_text">
        <source>{place} {field} is {value}, outside 0-255, cannot be uploaded; nothing was sent</source>
        <translation>{place}的{field}为{value}，超出0-255，无法上传；未发送任何数据</translation>
    </message>
    <message id="frame_range_error_title">
        <source>Error</source>
        <translation>错误</translation>
    </message>
    <message id="send_error_text">
        <source>{mode} send failed: </source>
        <translation>发送{mode}失败：</translation>
    </message>
    <message id="send_error_title">
        <source>Error</source>
        <translation>错误</translation>
    </message>
    <message id="send_config_log">
        <source>{mode} config sent → {data_str}</source>
        <translation>已发送{mode}配置 → {data_str}</translation>
    </message>
    <message id="upload_success_title">
        <source>Success</source>
        <translation>成功</translation>
    </message>
    <message id="upload_success_text">
        <source>All mapping configs sent successfully! Wait 10s, disconnect USB and restart Kestavo module </source>
        <translation>所有映射配置已发送完成！请等待10s后断开usb连接 并重启Kestavo模块 </translation>
    </message>
    <message id="upload_next_log">
        <source>Next: when the module is back after its restart, the tool reopens its port by itself; hold the module&apos;s button to read back what it holds</source>
        <translation>接下来：模块重启后，工具会自动重新打开它的端口；再长按模块按钮，即可读回模块保存的预设</translation>
    </message>
    <message id="upload_unconfirmed_title">
        <source>Upload Not Confirmed</source>
        <translation>上传未获确认</translation>
    </message>
    <message id="upload_stopped_log">
        <source>Upload stopped: {mode} and the presets after it were not sent</source>
        <translation>上传已中止：{mode}及之后的预设未发送</translation>
    </message>
    <message id="upload_refused_error">
        <source>{mode} was refused by the module: {answer}</source>
        <translation>{mode}被模块拒绝：{answer}</translation>
    </message>
    <message id="upload_late_confirmed_log">
        <source>The module confirmed {mode} late: its values are now on the module</source>
        <translation>模块迟到地确认了{mode}：其值现已在模块上</translation>
    </message>
    <message id="upload_confirmed_log">
        <source>The module confirmed {count} of {total} presets</source>
        <translation>模块确认了{count}/{total}个预设</translation>
    </message>
    <message id="upload_unconfirmed_error">
        <source>{mode} was not confirmed by the module</source>
        <translation>{mode}未得到模块确认</translation>
    </message>
    <message id="upload_unanswered_item">
        <source>{mode} (no answer)</source>
        <translation>{mode}（未应答）</translation>
    </message>
    <message id="upload_refused_item">
        <source>{mode} (refused: {answer})</source>
        <translation>{mode}（被拒绝：{answer}）</translation>
    </message>
    <message id="upload_unconfirmed_text">
        <source>The module did not confirm these presets: {presets}
It may not hold them. Check the module&apos;s connection, then upload again.</source>
        <translation>模块没有确认以下预设：{presets}
模块可能没有保存它们。请检查模块的连接，然后重新上传。</translation>
    </message>
    <message id="sheet_title">
        <source>Kestavo mapping sheet</source>
        <translation>Kestavo 映射表单</translation>
    </message>
    <message id="sheet_input">
        <source>Input</source>
        <translation>输入</translation>
    </message>
    <message id="sheet_name">
        <source>Name</source>
        <translation>名称</translation>
    </message>
    <message id="sheet_channel">
        <source>Channel</source>
        <translation>通道</translation>
    </message>
    <message id="sheet_type">
        <source>Type</source>
        <translation>类型</translation>
    </message>
    <message id="sheet_param">
        <source>Parameter</source>
        <translation>参数</translation>
    </message>
    <message id="sheet_meaning">
        <source>Meaning</source>
        <translation>含义</translation>
    </message>
    <message id="sheet_empty">
        <source>(empty)</source>
        <translation>（空）</translation>
    </message>
    <message id="sheet_unknown_format">
        <source>the file name must end in .pdf, .html or .csv</source>
        <translation>文件名须以 .pdf、.html 或 .csv 结尾</translation>
    </message>
    <message id="op_name">
        <source>name of {place}</source>
        <translation>{place}的名称</translation>
    </message>
    <message id="compare_title">
        <source>Compare mappings</source>
        <translation>比较映射</translation>
    </message>
    <message id="compare_take">
        <source>&amp;Take the file&apos;s value</source>
        <translation>采用文件的值(&amp;T)</translation>
    </message>
    <message id="compare_take_preset">
        <source>Take the file&apos;s &amp;preset</source>
        <translation>采用文件的预设(&amp;P)</translation>
    </message>
    <message id="compare_take_all">
        <source>Take the &amp;whole file</source>
        <translation>采用整个文件(&amp;W)</translation>
    </message>
    <message id="compare_close">
        <source>Close</source>
        <translation>关闭</translation>
    </message>
    <message id="compare_where">
        <source>Where</source>
        <translation>位置</translation>
    </message>
    <message id="compare_field">
        <source>Field</source>
        <translation>字段</translation>
    </message>
    <message id="compare_list_name">
        <source>Differences</source>
        <translation>差异</translation>
    </message>
    <message id="compare_name_field">
        <source>name</source>
        <translation>名称</translation>
    </message>
    <message id="compare_equal">
        <source>The mappings are equal.</source>
        <translation>两个映射相同。</translation>
    </message>
    <message id="compare_count">
        <source>Differences between {a} and {b}: {count}</source>
        <translation>{a}与{b}之间的差异：{count}处</translation>
    </message>
    <message id="op_take_file">
        <source>take from {file}</source>
        <translation>采用{file}</translation>
    </message>
    <message id="table_col_name">
        <source>Name</source>
        <translation>名称</translation>
    </message>
    <message id="action_compare">
        <source>&amp;Compare with File…</source>
        <translation>与文件比较(&amp;C)…</translation>
    </message>
    <message id="action_compare_files">
        <source>Compare Two &amp;Files…</source>
        <translation>比较两个文件(&amp;B)…</translation>
    </message>
    <message id="action_export_sheet">
        <source>&amp;Export Sheet…</source>
        <translation>导出映射表单(&amp;E)…</translation>
    </message>
    <message id="action_print">
        <source>&amp;Print Sheet…</source>
        <translation>打印映射表单(&amp;P)…</translation>
    </message>
    <message id="action_name_preset">
        <source>&amp;Name Preset…</source>
        <translation>命名预设(&amp;N)…</translation>
    </message>
    <message id="compare_open_title">
        <source>Compare with File</source>
        <translation>与文件比较</translation>
    </message>
    <message id="compare_table_side">
        <source>this table</source>
        <translation>当前表格</translation>
    </message>
    <message id="compare_first_title">
        <source>Compare: First File</source>
        <translation>比较：第一个文件</translation>
    </message>
    <message id="compare_second_title">
        <source>Compare: Second File</source>
        <translation>比较：第二个文件</translation>
    </message>
    <message id="sheet_save_title">
        <source>Export Mapping Sheet</source>
        <translation>导出映射表单</translation>
    </message>
    <message id="sheet_filter">
        <source>PDF (*.pdf);;HTML (*.html);;CSV (*.csv)</source>
        <translation>PDF (*.pdf);;HTML (*.html);;CSV (*.csv)</translation>
    </message>
    <message id="sheet_error">
        <source>Cannot write the sheet {file}: {reason}</source>
        <translation>无法写入表单 {file}：{reason}</translation>
    </message>
    <message id="sheet_written_log">
        <source>Mapping sheet written to: {file}</source>
        <translation>映射表单已写入：{file}</translation>
    </message>
    <message id="sheet_printed_log">
        <source>Mapping sheet sent to the printer</source>
        <translation>映射表单已发送到打印机</translation>
    </message>
    <message id="name_no_preset_log">
        <source>There is no preset to name yet</source>
        <translation>还没有可命名的预设</translation>
    </message>
    <message id="name_preset_title">
        <source>Name Preset</source>
        <translation>命名预设</translation>
    </message>
    <message id="name_preset_label">
        <source>Name of P{n} (at most {max} characters; empty: no name):</source>
        <translation>P{n}的名称（最多{max}个字符；留空则无名称）：</translation>
    </message>
    <message id="file_reason_name_long">
        <source>the name is longer than {max} characters</source>
        <translation>名称超过{max}个字符</translation>
    </message>
    <message id="file_reason_name_break">
        <source>the name holds a line break</source>
        <translation>名称包含换行</translation>
    </message>
    <message id="compare_taken_log">
        <source>Taken from {file}: {count}</source>
        <translation>已从{file}采用：{count}处</translation>
    </message>
    <message id="editor_file_name">
        <source>file</source>
        <translation>文件</translation>
    </message>
    <message id="editor_file_syntax">
        <source>[file]</source>
        <translation>[文件]</translation>
    </message>
    <message id="cli_port_busy">
        <source>busy: %1</source>
        <translation>占用：%1</translation>
    </message>
    <message id="cli_no_ports">
        <source>no serial ports found</source>
        <translation>未找到串口</translation>
    </message>
    <message id="cli_open_failed">
        <source>cannot open %1: %2</source>
        <translation>无法打开%1：%2</translation>
    </message>
    <message id="cli_hold_button">
        <source>hold the button of the module on %2 until its LED flashes (waiting up to %1 s for its four presets)</source>
        <translation>请长按%2上模块的按钮直到LED闪烁（最多等待%1秒以接收四个预设）</translation>
    </message>
    <message id="cli_read_timeout">
        <source>no full set of presets from %1 within %2 s (missing: %3); nothing written</source>
        <translation>%2秒内未从%1收到全部预设（缺少：%3）；未写入任何内容</translation>
    </message>
    <message id="cli_write_failed">
        <source>cannot write %1: %2</source>
        <translation>无法写入%1：%2</translation>
    </message>
    <message id="cli_read_done">
        <source>the four presets were written to %1</source>
        <translation>四个预设已写入%1</translation>
    </message>
    <message id="cli_preset_missing">
        <source>%1 holds no %2: a file to upload holds all four presets</source>
        <translation>%1中没有%2：要上传的文件须包含全部四个预设</translation>
    </message>
    <message id="cli_send_failed">
        <source>%1 send failed: %2</source>
        <translation>发送%1失败：%2</translation>
    </message>
    <message id="cli_sent">
        <source>%1 sent</source>
        <translation>%1已发送</translation>
    </message>
    <message id="cli_write_done">
        <source>the module confirmed all four presets</source>
        <translation>模块已确认全部四个预设</translation>
    </message>
    <message id="cli_try_help">
        <source>Try &apos;kestavo-cli --help&apos;.</source>
        <translation>请运行“kestavo-cli --help”查看用法。</translation>
    </message>
    <message id="cli_description">
        <source>Backs up, restores, compares and checks the mapping of a Kestavo module.

Commands:
  ports                      the serial ports, and the program holding each busy one
  read PORT [-o FILE]        the module&apos;s four presets (hold its button) as a .kmap
  write PORT FILE            uploads FILE; succeeds only when the module confirms all four
  diff A B                   differences between two files or ports (exit 0 equal, 1 different)
  check FILE...              each bad line&apos;s problem as FILE:LINE: reason (at most 100 a file, then a count)
  export FILE -o OUT         the mapping sheet as .pdf, .html or .csv
  history [--module ID]      what each module held: every set read and every upload it confirmed
  history show ENTRY [-o FILE]  one entry of the history as a .kmap

Exit status: 0 success, 1 different or problems found, 2 trouble (arguments, files), 3 the port (absent, busy, failed), 4 the module (no full set in time, not every preset confirmed), 130 interrupted.</source>
        <translation>备份、恢复、比较和检查Kestavo模块的映射。

命令：
  ports                      串口列表，以及占用各串口的程序
  read PORT [-o FILE]        读取模块的四个预设（长按其按钮），保存为.kmap
  write PORT FILE            上传FILE；仅当模块确认全部四个预设时成功
  diff A B                   两个文件或端口之间的差异（退出码：0相同，1不同）
  check FILE...              每个出错行的问题一行：文件:行: 原因（每个文件最多100个，其余只计数）
  export FILE -o OUT         映射表单，保存为.pdf、.html或.csv
  history [--module ID]      各模块保存过的映射：每次读取的一组预设和每次经模块确认的上传
  history show ENTRY [-o FILE]  将历史中的一条记录输出为.kmap

退出状态：0成功，1有差异或发现问题，2出错（参数、文件），3端口问题（不存在、被占用、失败），4模块问题（未按时收到完整的一组预设、未确认全部预设），130被中断。</translation>
    </message>
    <message id="cli_option_json">
        <source>Output as JSON (ports, read, diff, check, history).</source>
        <translation>以JSON输出（ports、read、diff、check、history）。</translation>
    </message>
    <message id="cli_option_output">
        <source>Write to FILE (atomically) instead of standard output.</source>
        <translation>写入FILE（原子写入），而非标准输出。</translation>
    </message>
    <message id="cli_option_timeout">
        <source>Seconds to wait for the module&apos;s presets (default 60).</source>
        <translation>等待模块预设的秒数（默认60）。</translation>
    </message>
    <message id="cli_option_lang">
        <source>Messages in zh or en (default: the system&apos;s).</source>
        <translation>消息语言：zh或en（默认随系统）。</translation>
    </message>
    <message id="cli_argument_command">
        <source>ports, read, write, diff, check, export or history</source>
        <translation>ports、read、write、diff、check、export或history</translation>
    </message>
    <message id="cli_no_command">
        <source>a command is needed</source>
        <translation>需要一个命令</translation>
    </message>
    <message id="cli_bad_timeout">
        <source>--timeout takes a whole number of seconds from 1 to 86400</source>
        <translation>--timeout须为1到86400之间的整秒数</translation>
    </message>
    <message id="cli_wrong_arguments">
        <source>wrong number of arguments for %1</source>
        <translation>%1的参数个数不对</translation>
    </message>
    <message id="cli_unknown_command">
        <source>unknown command %1</source>
        <translation>未知命令%1</translation>
    </message>
    <message id="a11y_place">
        <source>Preset {preset}, CV {cv}</source>
        <translation>预设{preset}，CV {cv}</translation>
    </message>
    <message id="a11y_name">
        <source>name</source>
        <translation>名称</translation>
    </message>
    <message id="a11y_empty">
        <source>empty</source>
        <translation>空</translation>
    </message>
    <message id="a11y_not_on_module">
        <source>not on module</source>
        <translation>不在模块上</translation>
    </message>
    <message id="a11y_read_back">
        <source>the module holds another value</source>
        <translation>模块保存的是另一个值</translation>
    </message>
    <message id="a11y_table">
        <source>CV mapping table</source>
        <translation>CV映射表</translation>
    </message>
    <message id="a11y_table_description">
        <source>Each row is one CV input of a preset. Arrow keys move, F2 or typing edits, Ctrl+Return fills the selection, Ctrl+C and Ctrl+V copy and paste.</source>
        <translation>每行是一个预设的一个CV输入。方向键移动，F2或直接输入开始编辑，Ctrl+Enter填充所选单元格，Ctrl+C和Ctrl+V复制粘贴。</translation>
    </message>
    <message id="a11y_port">
        <source>Module port</source>
        <translation>模块端口</translation>
    </message>
    <message id="a11y_language">
        <source>Language</source>
        <translation>语言</translation>
    </message>
    <message id="a11y_log">
        <source>Messages</source>
        <translation>提示信息</translation>
    </message>
    <message id="menu_view">
        <source>&amp;View</source>
        <translation>视图(&amp;V)</translation>
    </message>
    <message id="action_look_system">
        <source>Follow the &amp;System</source>
        <translation>跟随系统(&amp;S)</translation>
    </message>
    <message id="action_look_light">
        <source>&amp;Light</source>
        <translation>浅色(&amp;L)</translation>
    </message>
    <message id="action_look_dark">
        <source>&amp;Dark</source>
        <translation>深色(&amp;D)</translation>
    </message>
    <message id="field_name">
        <source>name</source>
        <translation>名称</translation>
    </message>
    <message id="cli_stdout_failed">
        <source>cannot write to standard output</source>
        <translation>无法写入标准输出</translation>
    </message>
    <message id="cli_report_out_of_range">
        <source>the module&apos;s %1 holds CV%2 %3 = %4, outside %5: not a backup that can be restored; nothing written</source>
        <translation>模块的%1中CV%2的%3为%4，超出%5：这不是可恢复的备份；未写入任何内容</translation>
    </message>
    <message id="cli_folder_unwritable">
        <source>its folder is missing or cannot be written</source>
        <translation>其所在文件夹不存在或不可写</translation>
    </message>
    <message id="cli_bad_lang">
        <source>--lang takes zh or en</source>
        <translation>--lang须为zh或en</translation>
    </message>
    <message id="a11y_separator">
        <source>, </source>
        <translation>，</translation>
    </message>
    <message id="file_save_value_error">
        <source>{place} {field} is {value}, outside {range}: a mapping file cannot hold it; nothing was saved</source>
        <translation>{place} {field} 为 {value}，超出 {range}：映射文件无法保存该值，未保存任何内容</translation>
    </message>
    <message id="op_open_file">
        <source>open {file}</source>
        <translation>打开 {file}</translation>
    </message>
    <message id="report_held_log">
        <source>The report came during the upload: it is taken when the upload has ended</source>
        <translation>该报告在上传期间到达：上传结束后再载入</translation>
    </message>
    <message id="report_held_dropped_error">
        <source>The module sent more reports during the upload than are kept; this one is dropped</source>
        <translation>上传期间模块发送的报告过多，此报告已丢弃</translation>
    </message>
    <message id="compare_take_absent_log">
        <source>A line where one side has no such preset is not taken alone: &quot;Take the file&apos;s preset&quot; loads or empties its preset</source>
        <translation>一侧没有该预设的行不能单独采用：请用“采用文件的预设”载入或清空整个预设</translation>
    </message>
    <message id="compare_empty_question">
        <source>{presets}: {file} has no such presets. Taking them empties them in the table. Go on?</source>
        <translation>{presets}：{file} 中没有这些预设。采用后表格中的这些预设将被清空。是否继续？</translation>
    </message>
    <message id="compare_empty_title">
        <source>Take from File</source>
        <translation>采用文件</translation>
    </message>
    <message id="report_superseded_log">
        <source>The module&apos;s report of {mode} came before its upload and no longer says what the module holds: not taken</source>
        <translation>模块的{mode}报告早于该预设的上传，已不代表模块当前保存的内容：未载入</translation>
    </message>
    <message id="link_holder">
        <source>%1 (pid %2)</source>
        <translation>%1（进程号 %2）</translation>
    </message>
    <message id="link_holder_lock">
        <source>%1 (pid %2, lock file %3)</source>
        <translation>%1（进程号 %2，锁文件 %3）</translation>
    </message>
    <message id="file_reason_name_control">
        <source>the name holds a control character ({code})</source>
        <translation>名称含有控制字符（{code}）</translation>
    </message>
    <message id="file_foreign_link">
        <source>%1 is a link in the shared folder %2 that belongs to another user; it is not followed</source>
        <translation>%1 是共享文件夹 %2 中属于其他用户的链接，不会跟随它</translation>
    </message>
    <message id="file_link_name">
        <source>{file} (a link to {target})</source>
        <translation>{file}（指向 {target} 的链接）</translation>
    </message>
    <message id="presets_over_limit_error">
        <source>The table holds {max} presets at most: reports of further presets are not taken ({mode} and any after it)</source>
        <translation>表格最多容纳{max}个预设：其他预设的报告不予接收（{mode}及其后的预设）</translation>
    </message>
    <message id="reason_paste_too_large">
        <source>the clipboard holds {size} bytes in {lines} lines, more than the table&apos;s {rows} rows can take</source>
        <translation>剪贴板含{size}字节、{lines}行，超出表格{rows}行所能容纳</translation>
    </message>
    <message id="cli_file_not_port">
        <source>%1 is a file, not a serial port: the port comes first (kestavo-cli write PORT FILE)</source>
        <translation>%1 是文件而不是串口：端口在前（kestavo-cli write 端口 文件）</translation>
    </message>
    <message id="cli_command_syntax">
        <source>command [arguments]</source>
        <translation>命令 [参数]</translation>
    </message>
    <message id="file_folder_unwritable">
        <source>the folder %1 cannot be written (%2)</source>
        <translation>无法写入文件夹 %1（%2）</translation>
    </message>
    <message id="file_reason_name_not_utf8">
        <source>the file&apos;s name is not valid UTF-8, so it cannot be opened by name; rename it</source>
        <translation>文件名不是有效的 UTF-8，无法按名称打开；请重命名该文件</translation>
    </message>
    <message id="upload_confirmed_none">
        <source>The module has confirmed none of the presets.</source>
        <translation>模块尚未确认任何预设。</translation>
    </message>
    <message id="upload_confirmed_these">
        <source>The module has confirmed {presets}.</source>
        <translation>模块已确认{presets}。</translation>
    </message>
    <message id="op_cell">
        <source>edit of {place}</source>
        <translation>{place}的编辑</translation>
    </message>
    <message id="file_name_not_utf8_write">
        <source>the file&apos;s name is not valid UTF-8, so it cannot be written by name; choose another name</source>
        <translation>文件名不是有效的 UTF-8，无法按名称写入；请选择其他名称</translation>
    </message>
    <message id="cli_interrupted_once">
        <source>interrupted: the presets still to go are sent and answered first; interrupt again to stop at once</source>
        <translation>已中断：先发送剩余预设并等待模块应答；再次中断则立即停止</translation>
    </message>
    <message id="cli_interrupted_done">
        <source>interrupted after the upload: the module confirmed all four presets</source>
        <translation>上传完成后中断：模块已确认全部四个预设</translation>
    </message>
    <message id="port_serial_text">
        <source>serial number {serial}</source>
        <translation>序列号 {serial}</translation>
    </message>
    <message id="port_other_module_tooltip">
        <source>{name}: another device now has this name; it is not the module awaited ({module}), which is still waited for (Close Serial stops waiting)</source>
        <translation>{name}：另一设备现在使用此名称；它不是正在等待的模块（{module}），仍在等待该模块（关闭端口即停止等待）</translation>
    </message>
    <message id="connection_other_module_log">
        <source>Another device appeared at {port}: it is not the module awaited ({module}); still waiting for that module</source>
        <translation>{port} 出现了另一设备：它不是正在等待的模块（{module}）；仍在等待该模块</translation>
    </message>
    <message id="cli_port_and_file_swapped">
        <source>%1 is a port and %2 a file: the port comes first (kestavo-cli write PORT FILE)</source>
        <translation>%1 是端口而 %2 是文件：端口在前（kestavo-cli write 端口 文件）</translation>
    </message>
    <message id="cli_option_module">
        <source>Only this module&apos;s history (its identity or folder).</source>
        <translation>只列出该模块的历史（其标识或文件夹名）。</translation>
    </message>
    <message id="cli_history_failed">
        <source>the module history cannot be kept (%1); nothing else is affected</source>
        <translation>无法保存模块历史（%1）；其他操作不受影响</translation>
    </message>
    <message id="cli_history_no_module">
        <source>no module %1 in the history (kestavo-cli history lists them)</source>
        <translation>历史中没有模块%1（kestavo-cli history可列出所有模块）</translation>
    </message>
    <message id="cli_history_damaged">
        <source>damaged: %1</source>
        <translation>已损坏：%1</translation>
    </message>
    <message id="cli_history_empty">
        <source>the module history is empty (%1)</source>
        <translation>模块历史为空（%1）</translation>
    </message>
    <message id="cli_history_no_entry">
        <source>no entry %1 in the history (kestavo-cli history lists them)</source>
        <translation>历史中没有记录%1（kestavo-cli history可列出所有记录）</translation>
    </message>
    <message id="cli_history_entry_damaged">
        <source>the entry %1 is damaged: %2</source>
        <translation>记录%1已损坏：%2</translation>
    </message>
    <message id="cli_history_written">
        <source>the entry %1 was written to %2</source>
        <translation>记录%1已写入%2</translation>
    </message>
    <message id="history_source_read">
        <source>read from the module</source>
        <translation>从模块读取</translation>
    </message>
    <message id="history_source_uploaded">
        <source>uploaded, confirmed by the module</source>
        <translation>已上传，模块已确认</translation>
    </message>
    <message id="history_source_partly">
        <source>uploaded, partly confirmed (the module confirmed {presets})</source>
        <translation>已上传，部分确认（模块确认了{presets}）</translation>
    </message>
    <message id="history_damage_line">
        <source>line {line}: {reason}</source>
        <translation>第{line}行：{reason}</translation>
    </message>
    <message id="history_damage_head">
        <source>its head lines (module, time, source) are missing or damaged</source>
        <translation>其开头的记录行（模块、时间、来源）缺失或已损坏</translation>
    </message>
    <message id="history_damage_presets">
        <source>it does not hold all four presets</source>
        <translation>其中没有全部四个预设</translation>
    </message>
    <message id="history_folder_unwritable">
        <source>the folder {folder} cannot be written</source>
        <translation>无法写入文件夹{folder}</translation>
    </message>
    <message id="history_write_failed">
        <source>cannot write {file}: {reason}</source>
        <translation>无法写入{file}：{reason}</translation>
    </message>
    <message id="file_opened_copy_log">
        <source>Opened as a new mapping, not saved to a file yet: {source}</source>
        <translation>已作为新映射打开，尚未保存到文件：{source}</translation>
    </message>
    <message id="history_empty">
        <source>No module has been read yet. Connect a module and hold its button: every set of presets it sends, and every upload it confirms, is kept here.</source>
        <translation>尚未读取过任何模块。连接模块并长按其按钮：模块发送的每组预设、以及模块确认的每次上传都会保存在这里。</translation>
    </message>
    <message id="history_entries_label">
        <source>Entries of {module}, the newest first: {count}</source>
        <translation>{module}的记录（最新的在前）：{count}条</translation>
    </message>
    <message id="history_equal">
        <source>equal to the table</source>
        <translation>与表格相同</translation>
    </message>
    <message id="history_differs">
        <source>differences from the table: {count}</source>
        <translation>与表格不同之处：{count}</translation>
    </message>
    <message id="history_damaged">
        <source>damaged: {reason}</source>
        <translation>已损坏：{reason}</translation>
    </message>
    <message id="history_detail">
        <source>Entry {entry}: {file}</source>
        <translation>记录{entry}：{file}</translation>
    </message>
    <message id="history_entry_damaged_log">
        <source>The history entry {entry} is damaged and cannot be used: {reason}</source>
        <translation>历史记录{entry}已损坏，无法使用：{reason}</translation>
    </message>
    <message id="history_title">
        <source>Module History</source>
        <translation>模块历史</translation>
    </message>
    <message id="history_modules">
        <source>&amp;Modules:</source>
        <translation>模块(&amp;M)：</translation>
    </message>
    <message id="history_modules_name">
        <source>Modules seen</source>
        <translation>见过的模块</translation>
    </message>
    <message id="history_entries_name">
        <source>History entries</source>
        <translation>历史记录</translation>
    </message>
    <message id="history_col_time">
        <source>Kept</source>
        <translation>保存时间</translation>
    </message>
    <message id="history_col_source">
        <source>Where from</source>
        <translation>来源</translation>
    </message>
    <message id="history_col_compare">
        <source>Against the table</source>
        <translation>与表格相比</translation>
    </message>
    <message id="history_col_file">
        <source>File</source>
        <translation>文件</translation>
    </message>
    <message id="history_open">
        <source>&amp;Open as New Mapping</source>
        <translation>作为新映射打开(&amp;O)</translation>
    </message>
    <message id="history_compare">
        <source>&amp;Compare…</source>
        <translation>比较(&amp;C)…</translation>
    </message>
    <message id="history_take">
        <source>&amp;Take into Table</source>
        <translation>载入表格(&amp;T)</translation>
    </message>
    <message id="history_keep_failed_log">
        <source>The module history cannot be kept: {reason}. Reading and uploading go on; keep a backup with File ▸ Save As</source>
        <translation>无法保存模块历史：{reason}。读取和上传照常进行；请用“文件 ▸ 另存为”保存备份</translation>
    </message>
    <message id="history_kept_log">
        <source>Kept in the module history ({source}): File ▸ Module History… restores it</source>
        <translation>已保存到模块历史（{source}）：可在“文件 ▸ 模块历史…”中恢复</translation>
    </message>
    <message id="action_module_history">
        <source>Module &amp;History…</source>
        <translation>模块历史(&amp;H)…</translation>
    </message>
    <message id="history_empty_unwritable">
        <source>Nothing can be kept in the module history: {reason}.</source>
        <translation>模块历史无法保存任何记录：{reason}。</translation>
    </message>
    <message id="history_source_unknown">
        <source>{source}; not known: {presets}</source>
        <translation>{source}；未知：{presets}</translation>
    </message>
    <message id="history_origin_edited">
        <source>the table, edited after opening {file}</source>
        <translation>表格（打开 {file} 后已编辑）</translation>
    </message>
    <message id="cli_no_copy">
        <source>no copy of what the module at %1 holds exists (it was never read): this upload replaces it for good; kestavo-cli read %1 -o FILE keeps one first</source>
        <translation>%1 上的模块从未读取，没有它当前内容的副本：本次上传将永久替换它；先运行 kestavo-cli read %1 -o FILE 可保存一份</translation>
    </message>
    <message id="connect_gone_text">
        <source>The module went away while connecting: its port {port} is gone. The tool waits for it to come back (Close Serial stops waiting)</source>
        <translation>连接过程中模块离开了：其端口 {port} 已不在。工具会等待它回来（“关闭端口”即停止等待）</translation>
    </message>
    <message id="connect_gone_title">
        <source>Module Gone</source>
        <translation>模块已离开</translation>
    </message>
    <message id="history_no_serial_log">
        <source>This module reports no serial number: its module history is kept under {module}, by where it is plugged in. Another module without one, plugged in there, shares that history; plugged in elsewhere, this one starts another</source>
        <translation>此模块未报告序列号：其模块历史按插入位置保存在 {module} 下。插在同一位置、同样没有序列号的另一个模块会共用这份历史；插到别处时，此模块会开始另一份历史</translation>
    </message>
    <message id="cli_write_module_value">
        <source>%1 holds %2 CV%3 %4 = %5, outside %6: a value a module reported; sent as it is</source>
        <translation>%1 中 %2 的 CV%3 %4 = %5，超出 %6：这是模块报告过的值；按原样发送</translation>
    </message>
    <message id="op_fill_defaults">
        <source>defaults for {presets}</source>
        <translation>为{presets}填入默认值</translation>
    </message>
    <message id="cli_check_hidden_comment">
        <source>warning: a comment holds hidden characters: %1</source>
        <translation>警告：注释中含有隐藏字符：%1</translation>
    </message>
    <message id="file_folder_swapped">
        <source>a folder in the path of %1 was replaced while it was being written; nothing was written</source>
        <translation>写入期间，%1 所在路径中的某个文件夹被替换；未写入任何内容</translation>
    </message>
    <message id="cli_check_more_problems" numerus="yes">
        <source>%n more problem(s) not listed</source>
        <translation>
            <numerusform>另有%n个问题未列出</numerusform>
        </translation>
    </message>
    <message id="cli_history_not_folder">
        <source>%1, where the module history is kept, is not a folder</source>
        <translation>模块历史的保存位置 %1 不是文件夹</translation>
    </message>
    <message id="file_foreign_file">
        <source>%1 belongs to another user in the shared folder %2; it is not replaced</source>
        <translation>%1 是共享文件夹 %2 中属于其他用户的文件，不会替换它</translation>
    </message>
    <message id="file_read_only">
        <source>%1 is read-only; it is not replaced</source>
        <translation>%1 是只读文件，不会替换它</translation>
    </message>
    <message id="upload_next_again_log">
        <source>Next: check the module&apos;s connection, then upload again; the presets it confirmed are on it</source>
        <translation>接下来：检查模块的连接，然后重新上传；模块已确认的预设已在模块上</translation>
    </message>
    <message id="about_text">
        <source>Kestavo Mapping Edit &amp; Upload Tool, version {version}

Licence: proprietary; all rights reserved.
Built with Qt {qt_build}; running on Qt {qt}.

Settings: {settings}
Module history: {history}</source>
        <translation>Kestavo 映射编辑与上传工具，版本 {version}

许可：专有软件，保留所有权利。
基于 Qt {qt_build} 构建，运行于 Qt {qt}。

设置：{settings}
模块历史：{history}</translation>
    </message>
    <message id="about_title">
        <source>About</source>
        <translation>关于</translation>
    </message>
    <message id="guide_title">
        <source>User Guide</source>
        <translation>使用指南</translation>
    </message>
    <message id="menu_help">
        <source>&amp;Help</source>
        <translation>帮助(&amp;H)</translation>
    </message>
    <message id="action_guide">
        <source>&amp;User Guide</source>
        <translation>使用指南(&amp;U)</translation>
    </message>
    <message id="action_about">
        <source>&amp;About</source>
        <translation>关于(&amp;A)</translation>
    </message>
    <message id="history_reading">
        <source>Reading the module history…</source>
        <translation>正在读取模块历史…</translation>
    </message>
    <message id="history_comparing">
        <source>comparing…</source>
        <translation>正在比较…</translation>
    </message>
    <message id="history_entry_too_large">
        <source>{size} bytes, larger than an entry of the history can be</source>
        <translation>{size}字节，超过历史记录可能的大小</translation>
    </message>
    <message id="cli_frame_refused">
        <source>%1: %2 CV%3 value %4 (field %5) does not fit in a frame (0-255); nothing was sent</source>
        <translation>%1：%2 CV%3 的值 %4（第 %5 项）超出预设帧可承载的范围（0-255），未发送任何内容</translation>
    </message>
    <message id="cli_upload_stopped">
        <source>stopped: %1</source>
        <translation>已停止：%1</translation>
    </message>
    <message id="cli_upload_not_all">
        <source>the module did not confirm every preset: %1</source>
        <translation>模块未确认全部预设：%1</translation>
    </message>
    <message id="outcome_confirmed_none">
        <source>the module confirmed none of the presets</source>
        <translation>模块未确认任何预设</translation>
    </message>
    <message id="outcome_confirmed">
        <source>the module confirmed {presets}</source>
        <translation>模块已确认 {presets}</translation>
    </message>
    <message id="outcome_refused">
        <source>{presets} refused by the module, still as before</source>
        <translation>{presets} 被模块拒收，仍为原值</translation>
    </message>
    <message id="outcome_unsure">
        <source>{presets} not surely answered: the module may hold the old values or the new</source>
        <translation>{presets} 没有确定的应答：模块可能保存着旧值，也可能是新值</translation>
    </message>
    <message id="outcome_reported">
        <source>{presets} as the module reported them</source>
        <translation>{presets} 以模块上报的值为准</translation>
    </message>
    <message id="outcome_not_sent">
        <source>{presets} not sent, still as before</source>
        <translation>{presets} 未发送，仍为原值</translation>
    </message>
    <message id="outcome_separator">
        <source>; </source>
        <translation>；</translation>
    </message>
    <message id="upload_no_copy_log">
        <source>This module has not been read, and the module history holds no copy of what it held: the upload replaces it for good</source>
        <translation>此模块尚未读取，模块历史中也没有它原有映射的副本：本次上传将永久覆盖它</translation>
    </message>
    <message id="upload_module_value_log">
        <source>{place} {field} is {value}, outside {range}: a value a module reported, sent back as it is</source>
        <translation>{place} {field} 为 {value}，超出 {range}：这是模块上报的值，按原样发回</translation>
    </message>
    <message id="upload_unsure_item">
        <source>{mode} (an answer that may have been meant for another preset)</source>
        <translation>{mode}（收到的应答可能针对其他预设）</translation>
    </message>
    <message id="cli_read_interrupted">
        <source>interrupted while waiting for the module&apos;s presets; nothing written</source>
        <translation>等待模块发送预设时被中断；未写入任何内容</translation>
    </message>
    <message id="compare_equal_known">
        <source>The mappings are equal where {b} knows the values.</source>
        <translation>在 {b} 已知的值上，两份映射相同。</translation>
    </message>
    <message id="compare_not_known">
        <source>{b} does not know {presets}: they are not compared, and a take leaves the table&apos;s own.</source>
        <translation>{b} 不知道 {presets} 的值：这些预设不参与比较，采用时保留表格自己的值。</translation>
    </message>
    <message id="history_equal_known">
        <source>equal to the table where it knows the values</source>
        <translation>已知的值与表格相同</translation>
    </message>
    <message id="history_not_known">
        <source>; not known: {presets}</source>
        <translation>；未知：{presets}</translation>
    </message>
    <message id="history_take_unknown_log">
        <source>{entry} does not know the values of {presets}: the table keeps its own there</source>
        <translation>{entry} 不知道 {presets} 的值：表格在这些预设上保留自己的值</translation>
    </message>
    <message id="history_source_none">
        <source>uploaded, confirmed by the module for none of the presets</source>
        <translation>已上传，模块未确认任何预设</translation>
    </message>
    <message id="name_problem_break">
        <source>holds a line break</source>
        <translation>包含换行</translation>
    </message>
    <message id="name_problem_unwritable">
        <source>holds a character a file cannot hold (NUL or half of a surrogate pair)</source>
        <translation>包含文件无法保存的字符（NUL或不成对的代理项）</translation>
    </message>
    <message id="name_problem_control">
        <source>holds a tab, an escape or another control character</source>
        <translation>包含制表符、转义符或其他控制字符</translation>
    </message>
    <message id="name_problem_long">
        <source>is longer than %1 characters</source>
        <translation>超过%1个字符</translation>
    </message>
    <message id="name_refused_log">
        <source>Name of {place} not changed: the name {reason}</source>
        <translation>{place}的名称未更改：名称{reason}</translation>
    </message>
    <message id="reason_name_refused">
        <source>&quot;{value}&quot; {reason}</source>
        <translation>“{value}”{reason}</translation>
    </message>
</context>
</TS>
