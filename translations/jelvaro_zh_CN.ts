<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN" sourcelanguage="en">
<context>
    <name>FindBar</name>
    <message>
        <source>Find</source>
        <translation>查找</translation>
    </message>
    <message>
        <source>Previous (Shift+F3)</source>
        <translation>上一个 (Shift+F3)</translation>
    </message>
    <message>
        <source>Next (F3)</source>
        <translation>下一个 (F3)</translation>
    </message>
    <message>
        <source>Match case</source>
        <translation>区分大小写</translation>
    </message>
    <message>
        <source>No matches</source>
        <translation>无匹配</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>Ex2</source>
        <translation>数2</translation>
    </message>
    <message>
        <source>Sample document 2</source>
        <translation>源文件2</translation>
    </message>
    <message>
        <source>Ex1</source>
        <translation>数1</translation>
    </message>
    <message>
        <source>Sample document 1</source>
        <translation>源文件1</translation>
    </message>
    <message>
        <source>Parse</source>
        <translation>解析</translation>
    </message>
    <message>
        <source>Parse the JSON text</source>
        <translation>JSON解析</translation>
    </message>
    <message>
        <source>Format</source>
        <translation>格式</translation>
    </message>
    <message>
        <source>Format the source text: a value a line</source>
        <translation>源文本格式化展开</translation>
    </message>
    <message>
        <source>Minify</source>
        <translation>压缩</translation>
    </message>
    <message>
        <source>Compress the source text: no spaces between values</source>
        <translation>源文本格式化收缩</translation>
    </message>
    <message>
        <source>Unfold</source>
        <translation>展开</translation>
    </message>
    <message>
        <source>Unfold the whole tree</source>
        <translation>视图展开</translation>
    </message>
    <message>
        <source>Fold</source>
        <translation>收缩</translation>
    </message>
    <message>
        <source>Fold the whole tree</source>
        <translation>视图收缩</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>清空</translation>
    </message>
    <message>
        <source>Clear the source text</source>
        <translation>清空源代码文件</translation>
    </message>
    <message>
        <source>E code</source>
        <translation>生成E源</translation>
    </message>
    <message>
        <source>Generate E code for the path</source>
        <translation>生成E格式代码</translation>
    </message>
    <message>
        <source>Show in tree</source>
        <translation>在树中显示</translation>
    </message>
</context>
<context>
    <name>QtDialogs</name>
    <message>
        <source>JSON (*.json);;All files (*)</source>
        <translation>JSON (*.json);;所有文件 (*)</translation>
    </message>
    <message>
        <source>&amp;Save</source>
        <translation>保存(&amp;S)</translation>
    </message>
    <message>
        <source>Do&amp;n&apos;t Save</source>
        <translation>不保存(&amp;N)</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>&amp;Yes</source>
        <translation>是(&amp;Y)</translation>
    </message>
    <message>
        <source>&amp;No</source>
        <translation>否(&amp;N)</translation>
    </message>
</context>
<context>
    <name>TextBoxView</name>
    <message>
        <source>&amp;Undo</source>
        <translation>撤销(&amp;U)</translation>
    </message>
    <message>
        <source>&amp;Redo</source>
        <translation>重做(&amp;R)</translation>
    </message>
    <message>
        <source>Cu&amp;t</source>
        <translation>剪切(&amp;T)</translation>
    </message>
    <message>
        <source>&amp;Copy</source>
        <translation>复制(&amp;C)</translation>
    </message>
    <message>
        <source>&amp;Paste</source>
        <translation>粘贴(&amp;P)</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>删除</translation>
    </message>
    <message>
        <source>Select All</source>
        <translation>全选</translation>
    </message>
</context>
<context>
    <name>TreeItemMenu</name>
    <message>
        <source>Copy &amp;Path</source>
        <translation>复制路径(&amp;P)</translation>
    </message>
    <message>
        <source>Copy Path as &amp;JSONPath</source>
        <translation>复制为 JSONPath 路径(&amp;J)</translation>
    </message>
    <message>
        <source>Copy Path as JSON P&amp;ointer</source>
        <translation>复制为 JSON Pointer 路径(&amp;O)</translation>
    </message>
    <message>
        <source>Copy Path for j&amp;q</source>
        <translation>复制为 jq 路径(&amp;Q)</translation>
    </message>
    <message>
        <source>Copy Path for P&amp;ython</source>
        <translation>复制为 Python 路径(&amp;Y)</translation>
    </message>
    <message>
        <source>Copy &amp;Value</source>
        <translation>复制值(&amp;V)</translation>
    </message>
    <message>
        <source>Copy &amp;Text</source>
        <translation>复制文本(&amp;T)</translation>
    </message>
    <message>
        <source>Copy as &amp;Written</source>
        <translation>按原文复制(&amp;W)</translation>
    </message>
    <message>
        <source>&amp;Expand All Below</source>
        <translation>展开全部子项(&amp;E)</translation>
    </message>
    <message>
        <source>&amp;Collapse All Below</source>
        <translation>收缩全部子项(&amp;C)</translation>
    </message>
</context>
<context>
    <name>UserTexts</name>
    <message>
        <source>Parsing</source>
        <translation>解析</translation>
    </message>
    <message>
        <source>Reading the selected value</source>
        <translation>读取选中的值</translation>
    </message>
    <message>
        <source>Formatting</source>
        <translation>格式化</translation>
    </message>
    <message>
        <source>Compressing</source>
        <translation>压缩</translation>
    </message>
    <message>
        <source>Reading the file</source>
        <translation>读取文件</translation>
    </message>
    <message>
        <source>Finding</source>
        <translation>查找</translation>
    </message>
    <message>
        <source>%1 is in progress. Try again once it has finished or been cancelled.</source>
        <translation>正在%1，请等它完成或取消后再试。</translation>
    </message>
    <message>
        <source>Parse failed</source>
        <translation>解析失败：</translation>
    </message>
    <message>
        <source>Parse failed: there is no source text.</source>
        <translation>解析失败，没有源文件!!!</translation>
    </message>
    <message>
        <source>Parse failed: the source text is not valid JSON. The error is at line %1, column %2.</source>
        <translation>解析失败，源文件不是有效的JSON：第 %1 行，第 %2 列有错误!!!</translation>
    </message>
    <message>
        <source>Parse the data first.</source>
        <translation>请先解析数据!!!</translation>
    </message>
    <message>
        <source>Copying the code failed</source>
        <translation>Json代码复制失败：</translation>
    </message>
    <message>
        <source>Code copied</source>
        <translation>Json代码复制成功：</translation>
    </message>
    <message>
        <source>Format failed</source>
        <translation>格式化失败：</translation>
    </message>
    <message>
        <source>The formatted text would be too large (about %1 MB, the limit is %2 MB). The source box is unchanged.</source>
        <translation>格式化后的文本过大（约 %1 MB，上限 %2 MB），源码框未改动。</translation>
    </message>
    <message>
        <source>Cannot read the file. The source box is unchanged:<byte value="xd"/>
%1</source>
        <translation>无法读取文件，源码框未改动：<byte value="xd"/>
%1</translation>
    </message>
    <message>
        <source>The file changed while it was read. The source box is unchanged; open the file again to read it as it is now:<byte value="xd"/>
%1</source>
        <translation>读取期间文件被改动，源码框未改动；请重新打开文件以读取其当前内容：<byte value="xd"/>
%1</translation>
    </message>
    <message>
        <source>Open JSON File</source>
        <translation>打开JSON文件</translation>
    </message>
    <message>
        <source>Not a valid path: cannot read from “%1” on</source>
        <translation>不是有效的路径，从“%1”起无法读取</translation>
    </message>
    <message>
        <source>“%1” not found</source>
        <translation>找不到“%1”</translation>
    </message>
    <message>
        <source>Saving</source>
        <translation>保存</translation>
    </message>
    <message>
        <source>Save As</source>
        <translation>另存为</translation>
    </message>
    <message>
        <source>Save failed</source>
        <translation>保存失败</translation>
    </message>
    <message>
        <source>Cannot save the file. The text in the window is unchanged:<byte value="xd"/>
%1<byte value="xd"/>
%2</source>
        <translation>无法保存文件，窗口中的文本未改动：<byte value="xd"/>
%1<byte value="xd"/>
%2</translation>
    </message>
    <message>
        <source>The file %1 holds bytes that are not UTF-8; saving writes them as replacement characters. Save anyway?</source>
        <translation>文件 %1 含有不是 UTF-8 的字节，保存会把它们写成替换字符。仍要保存吗？</translation>
    </message>
    <message>
        <source>Save the changes to %1 before closing?</source>
        <translation>关闭前要保存对 %1 的修改吗？</translation>
    </message>
    <message>
        <source>Save the changes to %1 before opening another file?</source>
        <translation>打开另一个文件前要保存对 %1 的修改吗？</translation>
    </message>
    <message>
        <source>The source text is in no file. Save it before closing?</source>
        <translation>源码框中的文本还没有保存到文件。关闭前要保存吗？</translation>
    </message>
    <message>
        <source>The source text is in no file. Save it before opening another file?</source>
        <translation>源码框中的文本还没有保存到文件。打开另一个文件前要保存吗？</translation>
    </message>
    <message>
        <source>The file %1 was changed by another program. Reload it?</source>
        <translation>文件 %1 已被其他程序修改。要重新载入吗？</translation>
    </message>
    <message>
        <source>The file %1 was changed by another program. Reload it? The edits in the window would be lost.</source>
        <translation>文件 %1 已被其他程序修改。要重新载入吗？窗口中未保存的修改将会丢失。</translation>
    </message>
    <message>
        <source>The file %1 was deleted or moved by another program. The text stays in the window; saving writes the file again.</source>
        <translation>文件 %1 已被其他程序删除或移走。窗口中的文本保持不变，保存时会重新写入该文件。</translation>
    </message>
    <message>
        <source>Show in tree</source>
        <translation>在树中显示</translation>
    </message>
    <message>
        <source>The source text changed since Parse. Parse it again to find its places in the tree.</source>
        <translation>源码框的文本在解析后已改变，请重新解析后再在树中查找。</translation>
    </message>
    <message>
        <source>Copy as written</source>
        <translation>按原文复制</translation>
    </message>
    <message>
        <source>The source text changed since Parse, so the value as it was written is no longer known. Parse it again to copy it.</source>
        <translation>源码框的文本在解析后已改变，无法得知该值的原文。请重新解析后再复制。</translation>
    </message>
    <message>
        <source>No item of the tree stands at the caret.</source>
        <translation>光标处没有树中的项目。</translation>
    </message>
    <message>
        <source>Where the items stand in this text is not known: only the script engine reads it.</source>
        <translation>这段文本只能由脚本引擎读取，无法确定各项目在文本中的位置。</translation>
    </message>
</context>
<context>
    <name>WorkProgressDialog</name>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>%1…</source>
        <comment>the progress of a long part, by its title</comment>
        <translation>%1……</translation>
    </message>
</context>
</TS>
