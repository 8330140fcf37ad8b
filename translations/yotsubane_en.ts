<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="ja">
<context>
    <name>yotsubane::ErrorReport</name>
    <message>
        <source>次のファイルはリネームできませんでした。</source>
        <translation>These files could not be renamed.</translation>
    </message>
    <message>
        <source>次のファイルは時刻・属性を変更できませんでした。</source>
        <translation>The time or attributes of these files could not be changed.</translation>
    </message>
    <message numerus="yes">
        <source>ほか %n 件</source>
        <translation>
            <numerusform>and %n more</numerusform>
            <numerusform>and %n more</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>yotsubane::TAboutBox</name>
    <message>
        <source>バージョン情報</source>
        <translation>About</translation>
    </message>
    <message>
        <source>© 2026 ヨツバネ開発チーム</source>
        <translation>© 2026 the Yotsubane developers</translation>
    </message>
</context>
<context>
    <name>yotsubane::TConversionButton</name>
    <message>
        <source>正規化</source>
        <translation>Normalization</translation>
    </message>
    <message>
        <source>しない</source>
        <translation>Off</translation>
    </message>
    <message>
        <source>NFC（合成した形に）</source>
        <translation>NFC (composed)</translation>
    </message>
    <message>
        <source>NFD（分解した形に）</source>
        <translation>NFD (decomposed)</translation>
    </message>
    <message>
        <source>幅</source>
        <translation>Width</translation>
    </message>
    <message>
        <source>全角に</source>
        <translation>To full width</translation>
    </message>
    <message>
        <source>半角に</source>
        <translation>To half width</translation>
    </message>
    <message>
        <source>全角</source>
        <translation>Full</translation>
    </message>
    <message>
        <source>半角</source>
        <translation>Half</translation>
    </message>
    <message>
        <source>かな</source>
        <translation>Kana</translation>
    </message>
    <message>
        <source>ひらがなに</source>
        <translation>To hiragana</translation>
    </message>
    <message>
        <source>カタカナに</source>
        <translation>To katakana</translation>
    </message>
    <message>
        <source>ひら</source>
        <translation>Hira</translation>
    </message>
    <message>
        <source>カナ</source>
        <translation>Kata</translation>
    </message>
    <message>
        <source>文字種変換(&amp;K)</source>
        <translation>Con&amp;versions</translation>
    </message>
    <message>
        <source>大文字/小文字変換を英字以外にも（Ü, Σ, Ａ）</source>
        <translation>Change the case of other letters too (Ü, Σ, Ａ)</translation>
    </message>
    <message>
        <source>%1：%2</source>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>ローマ字</source>
        <translation>Romaji</translation>
    </message>
    <message>
        <source>全てを ASCII に（crème → creme、写真 → xie zhen）</source>
        <translation>All to ASCII (crème → creme, 写真 → xie zhen)</translation>
    </message>
    <message>
        <source>かなだけローマ字に（しゃしん → shashin）</source>
        <translation>Only kana to romaji (しゃしん → shashin)</translation>
    </message>
    <message>
        <source>単語の大文字/小文字</source>
        <translation>Case by words</translation>
    </message>
    <message>
        <source>大文字/小文字変換のとおり</source>
        <translation>As the case conversion says</translation>
    </message>
    <message>
        <source>単語ごとに先頭を大文字（Summer Trip）</source>
        <translation>Each word capitalised (Summer Trip)</translation>
    </message>
    <message>
        <source>文頭だけ大文字（Summer trip）</source>
        <translation>Only the first word capitalised (Summer trip)</translation>
    </message>
    <message>
        <source>語頭</source>
        <translation>Title</translation>
    </message>
    <message>
        <source>文頭</source>
        <translation>Sentence</translation>
    </message>
    <message>
        <source>カタカナ</source>
        <translation>katakana</translation>
    </message>
    <message>
        <source>英数字</source>
        <translation>letters and digits</translation>
    </message>
    <message>
        <source>記号</source>
        <translation>signs</translation>
    </message>
    <message>
        <source>スペース</source>
        <translation>spaces</translation>
    </message>
    <message>
        <source>変える: %1</source>
        <translation>Convert %1</translation>
    </message>
    <message>
        <source>単語ごとの大文字で a, the, of などは小文字のまま</source>
        <translation>Keep a, the, of … lower case in titles</translation>
    </message>
    <message>
        <source>拡張子も変換する</source>
        <translation>Convert the extension too</translation>
    </message>
</context>
<context>
    <name>yotsubane::TDateNameButton</name>
    <message>
        <source>日時で名前</source>
        <translation>Name by date</translation>
    </message>
    <message>
        <source>名前の書式：
</source>
        <translation>Name format:
</translation>
    </message>
    <message>
        <source>yyyy yy 年&#x3000;mm m 月&#x3000;dd d 日&#x3000;hh h 時&#x3000;nn n 分&#x3000;ss s 秒&#x3000;zzz ミリ秒&#x3000;&quot;...&quot; そのままの文字</source>
        <translation>yyyy yy year, mm m month, dd d day, hh h hour, nn n minute, ss s second, zzz millisecond, &quot;...&quot; text as written</translation>
    </message>
    <message>
        <source>日時で名前(&amp;D)</source>
        <translation>Name by &amp;date</translation>
    </message>
    <message>
        <source>しない</source>
        <translation>Off</translation>
    </message>
    <message>
        <source>撮影日時(&amp;T)</source>
        <translation>Date &amp;taken</translation>
    </message>
    <message>
        <source>更新日時(&amp;M)</source>
        <translation>Date &amp;modified</translation>
    </message>
    <message>
        <source>書式(&amp;F)...</source>
        <translation>&amp;Format...</translation>
    </message>
    <message>
        <source>撮影</source>
        <translation>Taken</translation>
    </message>
    <message>
        <source>更新</source>
        <translation>Modified</translation>
    </message>
    <message>
        <source>撮影日時</source>
        <translation>Date taken</translation>
    </message>
    <message>
        <source>更新日時</source>
        <translation>Date modified</translation>
    </message>
</context>
<context>
    <name>yotsubane::TFileItemDelegate</name>
    <message>
        <source>（なし）</source>
        <translation>(missing)</translation>
    </message>
    <message>
        <source>（空）</source>
        <translation>(empty)</translation>
    </message>
    <message>
        <source>フォルダ</source>
        <translation>Folder</translation>
    </message>
    <message>
        <source>サイズ %1</source>
        <translation>Size %1</translation>
    </message>
    <message>
        <source>更新日付 %1</source>
        <translation>Modified %1</translation>
    </message>
    <message>
        <source>属性 %1</source>
        <translation>Attributes %1</translation>
    </message>
    <message>
        <source>新しい名前 %1</source>
        <translation>New name %1</translation>
    </message>
    <message>
        <source>、</source>
        <translation>, </translation>
    </message>
    <message>
        <source> (更新日時)</source>
        <translation> (modification time)</translation>
    </message>
    <message>
        <source>（手入力）</source>
        <translation> (typed)</translation>
    </message>
    <message>
        <source>新しい名前</source>
        <translation>New name</translation>
    </message>
</context>
<context>
    <name>yotsubane::TFileListModel</name>
    <message>
        <source>撮影日時がないため、更新日時を使います</source>
        <translation>No date taken: the date modified is used</translation>
    </message>
    <message>
        <source>同じ名前のファイルがこのフォルダにあります（上書きの確認が出ます）</source>
        <translation>A file of this name is in the folder (you will be asked before it is overwritten)</translation>
    </message>
    <message>
        <source>前のファイルと同じ名前になります（上書きの確認が出ます）</source>
        <translation>Same name as a file above (you will be asked before it is overwritten)</translation>
    </message>
    <message>
        <source>大文字と小文字だけが違う名前のファイルがあります</source>
        <translation>A file has this name in other upper/lower case</translation>
    </message>
    <message>
        <source>ファイルが見つかりません</source>
        <translation>File not found</translation>
    </message>
    <message>
        <source>名前が空になります</source>
        <translation>The name is empty</translation>
    </message>
    <message>
        <source>「/」は名前に使えません</source>
        <translation>A name cannot contain “/”</translation>
    </message>
    <message>
        <source>名前が長すぎます</source>
        <translation>The name is too long</translation>
    </message>
    <message>
        <source>この名前は使えないか、同じ名前のフォルダがあります</source>
        <translation>The name is not allowed, or a folder has it</translation>
    </message>
    <message>
        <source>手入力の名前（編集 → 手入力を消す で規則の名前に戻ります）</source>
        <translation>A name typed by hand (Edit → Clear typed names goes back to the options&apos; name)</translation>
    </message>
</context>
<context>
    <name>yotsubane::THistoryDialog</name>
    <message>
        <source>元に戻し済み</source>
        <translation>Undone</translation>
    </message>
    <message>
        <source>履歴</source>
        <translation>History</translation>
    </message>
    <message>
        <source>番号</source>
        <translation>No.</translation>
    </message>
    <message>
        <source>日時</source>
        <translation>Time</translation>
    </message>
    <message>
        <source>ファイル数</source>
        <translation>Files</translation>
    </message>
    <message>
        <source>内容</source>
        <translation>What was done</translation>
    </message>
    <message>
        <source>状態</source>
        <translation>State</translation>
    </message>
    <message>
        <source>この前まで戻す(&amp;B)</source>
        <translation>&amp;Back to before it</translation>
    </message>
</context>
<context>
    <name>yotsubane::TOptionPanel</name>
    <message>
        <source>連番(&amp;S)</source>
        <translation>&amp;Sequence</translation>
    </message>
    <message>
        <source>元のファイル名に付加(&amp;A)</source>
        <translation>&amp;Append to name</translation>
    </message>
    <message>
        <source>基本ﾌｧｲﾙ名：</source>
        <translation>Base name:</translation>
    </message>
    <message>
        <source>連番桁数：</source>
        <translation>Digits:</translation>
    </message>
    <message>
        <source>開始番号：</source>
        <translation>Start at:</translation>
    </message>
    <message>
        <source>自動で桁を増やす(&amp;I)</source>
        <translation>&amp;Increase digits</translation>
    </message>
    <message>
        <source>増分(&amp;N)：</source>
        <translation>Step si&amp;ze:</translation>
    </message>
    <message>
        <source>位置：</source>
        <translation>Put:</translation>
    </message>
    <message>
        <source>後(&amp;U)</source>
        <translation>Af&amp;ter</translation>
    </message>
    <message>
        <source>前(&amp;Z)</source>
        <translation>Bef&amp;ore</translation>
    </message>
    <message>
        <source>接頭語追加(&amp;T)</source>
        <translation>Prefi&amp;x</translation>
    </message>
    <message>
        <source>接尾語追加(&amp;B)</source>
        <translation>S&amp;uffix</translation>
    </message>
    <message>
        <source>置換(&amp;R)</source>
        <translation>&amp;Replace</translation>
    </message>
    <message>
        <source>検索文字列：</source>
        <translation>Find:</translation>
    </message>
    <message>
        <source>置換文字列：</source>
        <translation>With:</translation>
    </message>
    <message>
        <source>正規表現(&amp;X)</source>
        <translation>Re&amp;gex</translation>
    </message>
    <message>
        <source>最初だけ(&amp;Y)</source>
        <translation>First onl&amp;y</translation>
    </message>
    <message>
        <source>大文字</source>
        <translation>Upper</translation>
    </message>
    <message>
        <source>小文字</source>
        <translation>Lower</translation>
    </message>
    <message>
        <source>大文字/小文字変換(&amp;C)</source>
        <translation>Upper/lower &amp;case</translation>
    </message>
    <message>
        <source>拡張子変換(&amp;E)</source>
        <translation>&amp;Extension</translation>
    </message>
    <message>
        <source>絶対指定</source>
        <translation>Absolute</translation>
    </message>
    <message>
        <source>相対指定</source>
        <translation>Relative</translation>
    </message>
    <message>
        <source>撮影日時</source>
        <translation>Date taken</translation>
    </message>
    <message>
        <source>タイムスタンプ変更(&amp;M)</source>
        <translation>Ti&amp;mestamp</translation>
    </message>
    <message>
        <source>各ファイルの撮影日時（ないものは更新日時）に、下の時間と分を加えます</source>
        <translation>Adds the hours and minutes below to each file&apos;s date taken (its date modified where it has none)</translation>
    </message>
    <message>
        <source>時間</source>
        <translation>hours</translation>
    </message>
    <message>
        <source>分</source>
        <translation>min</translation>
    </message>
    <message>
        <source>属性の変更(&amp;A)</source>
        <translation>Attri&amp;butes</translation>
    </message>
    <message>
        <source>システム</source>
        <translation>System</translation>
    </message>
    <message>
        <source>読込専用</source>
        <translation>Read-only</translation>
    </message>
    <message>
        <source>アーカイブ</source>
        <translation>Archive</translation>
    </message>
    <message>
        <source>隠し</source>
        <translation>Hidden</translation>
    </message>
    <message>
        <source>入力値が不正です。エスケープキーで変更を取り消せます</source>
        <translation>Invalid value. Press Escape to undo the change</translation>
    </message>
    <message>
        <source>重なる名前に番号を付ける(&amp;G)</source>
        <translation>Nu&amp;mber names already taken</translation>
    </message>
    <message>
        <source>新しい名前を他のファイルが持つか、前のファイルが取るとき、上書きを尋ねずに拡張子の前に番号を付けます（a.jpg → a (2).jpg）</source>
        <translation>When another file has the new name or an earlier file takes it, a number goes before the extension instead of the overwrite question (a.jpg → a (2).jpg)</translation>
    </message>
    <message>
        <source>フォルダごとに数え直す(&amp;W)</source>
        <translation>Count &amp;within each folder</translation>
    </message>
</context>
<context>
    <name>yotsubane::TPresetMenu</name>
    <message>
        <source>「%1」</source>
        <translation>“%1”</translation>
    </message>
    <message>
        <source>保存(&amp;S)...</source>
        <translation>&amp;Save...</translation>
    </message>
    <message>
        <source>削除(&amp;D)...</source>
        <translation>&amp;Delete...</translation>
    </message>
    <message>
        <source>プリセットの名前：</source>
        <translation>Preset name:</translation>
    </message>
    <message>
        <source>プリセット%1を上書きしますか？</source>
        <translation>Overwrite preset %1?</translation>
    </message>
    <message>
        <source>プリセット%1がありません</source>
        <translation>There is no preset %1</translation>
    </message>
    <message>
        <source>削除するプリセット：</source>
        <translation>Preset to delete:</translation>
    </message>
    <message>
        <source>プリセット%1を削除しますか？</source>
        <translation>Delete preset %1?</translation>
    </message>
    <message>
        <source>プリセット%1を削除できません</source>
        <translation>Preset %1 cannot be deleted</translation>
    </message>
</context>
<context>
    <name>yotsubane::TPreview</name>
    <message>
        <source>衝突 %1 件</source>
        <translation>Conflicts: %1</translation>
    </message>
    <message>
        <source>（タグに %1 がありません）</source>
        <translation>(the tags have no %1)</translation>
    </message>
    <message>
        <source>タグに %1 がないため、名前を変えません</source>
        <translation>The tags have no %1: the name stays as it is</translation>
    </message>
</context>
<context>
    <name>yotsubane::TTagNameButton</name>
    <message>
        <source>タグで名前</source>
        <translation>Name from tags</translation>
    </message>
    <message>
        <source>名前の書式：
</source>
        <translation>Name format:
</translation>
    </message>
    <message>
        <source>曲: {artist} {album} {title} {track} {disc} {year} {genre}
写真: {make} {camera} {lens} {iso} {width} {height}
{track:02} 2 桁の数字&#x3000;{{ }} 括弧そのもの&#x3000;項目のないファイルは名前を変えません</source>
        <translation>Songs: {artist} {album} {title} {track} {disc} {year} {genre}
Photos: {make} {camera} {lens} {iso} {width} {height}
{track:02} two digits   {{ }} a brace   a file without a field keeps its name</translation>
    </message>
    <message>
        <source>しない</source>
        <translation>Off</translation>
    </message>
    <message>
        <source>タグから(&amp;T)</source>
        <translation>From the &amp;tags</translation>
    </message>
    <message>
        <source>書式の例</source>
        <translation>Examples</translation>
    </message>
    <message>
        <source>書式(&amp;F)...</source>
        <translation>&amp;Format...</translation>
    </message>
    <message>
        <source>タグ </source>
        <translation>Tags </translation>
    </message>
    <message>
        <source>この版ではタグを読めません（TagLib なしで作られています）</source>
        <translation>This build reads no tags (it was built without TagLib)</translation>
    </message>
    <message>
        <source>タグで名前(&amp;G)</source>
        <translation>Name &amp;from tags</translation>
    </message>
</context>
<context>
    <name>yotsubane::TUndoControl</name>
    <message>
        <source>元に戻す(&amp;Z)</source>
        <translation>&amp;Undo</translation>
    </message>
    <message>
        <source>やり直し(&amp;Y)</source>
        <translation>Red&amp;o</translation>
    </message>
    <message numerus="yes">
        <source>元に戻す(&amp;Z): %1 %n 件</source>
        <translation>
            <numerusform>&amp;Undo: %1 %n file</numerusform>
            <numerusform>&amp;Undo: %1 %n files</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>やり直し(&amp;Y): %1 %n 件</source>
        <translation>
            <numerusform>Red&amp;o: %1 %n file</numerusform>
            <numerusform>Red&amp;o: %1 %n files</numerusform>
        </translation>
    </message>
    <message>
        <source>実行（F5）し直すと、同じ確認がもう一度出ます。</source>
        <translation>Execute (F5) again and the same question comes again.</translation>
    </message>
    <message numerus="yes">
        <source>%1 番より後の %n 件のリネームを、新しいものから順に元に戻しますか？</source>
        <translation>
            <numerusform>Undo the batch from entry %1 on?</numerusform>
            <numerusform>Undo the %n batches from entry %1 on, newest first?</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>yotsubane::TWindowRenameHost</name>
    <message>
        <source>%1 ％完了</source>
        <translation>%1% done</translation>
    </message>
    <message>
        <source>「編集」メニューの「元に戻す」で、このリネーム全体を元に戻せます（残ったファイルも元の名前に戻ります）。ファイルを使っているプログラムがあれば、先に閉じてください。</source>
        <translation>Edit → Undo takes the whole batch back, those files to their old names too. Close any program that uses them first.</translation>
    </message>
</context>
<context>
    <name>yotsubane::TfrmAskOverwrite</name>
    <message>
        <source>はい</source>
        <translation>Yes</translation>
    </message>
    <message>
        <source>いいえ</source>
        <translation>No</translation>
    </message>
    <message>
        <source>全てはい</source>
        <translation>Yes to all</translation>
    </message>
    <message>
        <source>全ていいえ</source>
        <translation>No to all</translation>
    </message>
    <message>
        <source>上書き確認</source>
        <translation>Confirm overwrite</translation>
    </message>
</context>
<context>
    <name>yotsubane::TfrmMain</name>
    <message>
        <source>リネームするフォルダの選択</source>
        <translation>Select the folder of the files to rename</translation>
    </message>
    <message>
        <source>撮影日時を読み込んでいます… %1 / %2</source>
        <translation>Reading dates taken… %1 / %2</translation>
    </message>
    <message>
        <source>更新日時を読み込んでいます… %1 / %2</source>
        <translation>Reading dates modified… %1 / %2</translation>
    </message>
    <message>
        <source>フォルダを読み込んでいます… %1 個</source>
        <translation>Reading the folder… %1</translation>
    </message>
    <message numerus="yes">
        <source>%n 個のファイル</source>
        <translation>
            <numerusform>%n file</numerusform>
            <numerusform>%n files</numerusform>
        </translation>
    </message>
    <message>
        <source>撮影日時を読み込んでいます。読み込みが終わってから実行してください</source>
        <translation>The dates taken are still being read. Rename when they are read</translation>
    </message>
    <message>
        <source>ファイル(&amp;F)</source>
        <translation>&amp;File</translation>
    </message>
    <message>
        <source>フォルダを選択する(&amp;O)...</source>
        <translation>&amp;Open folder...</translation>
    </message>
    <message>
        <source>最新の情報に更新(&amp;R)</source>
        <translation>&amp;Refresh</translation>
    </message>
    <message>
        <source>アプリケーションの終了(&amp;X)</source>
        <translation>E&amp;xit</translation>
    </message>
    <message>
        <source>編集(&amp;E)</source>
        <translation>&amp;Edit</translation>
    </message>
    <message>
        <source>元に戻す(&amp;Z)</source>
        <translation>&amp;Undo</translation>
    </message>
    <message>
        <source>リネーム対象から外す(&amp;R)</source>
        <translation>&amp;Remove from list</translation>
    </message>
    <message>
        <source>すべてのファイルを選択(&amp;A)</source>
        <translation>Select &amp;all</translation>
    </message>
    <message>
        <source>選択ファイルの反転(&amp;L)</source>
        <translation>&amp;Invert selection</translation>
    </message>
    <message>
        <source>ファイル名変更(&amp;S)...</source>
        <translation>Re&amp;name file...</translation>
    </message>
    <message>
        <source>上に移動(&amp;U)</source>
        <translation>Move u&amp;p</translation>
    </message>
    <message>
        <source>下に移動(&amp;D)</source>
        <translation>Move &amp;down</translation>
    </message>
    <message>
        <source>リネーム実行(&amp;E)</source>
        <translation>&amp;Execute rename</translation>
    </message>
    <message>
        <source>ソート(&amp;S)</source>
        <translation>&amp;Sort</translation>
    </message>
    <message>
        <source>ファイル名(&amp;F)</source>
        <translation>&amp;Name</translation>
    </message>
    <message>
        <source>サイズ(&amp;S)</source>
        <translation>&amp;Size</translation>
    </message>
    <message>
        <source>更新日時(&amp;U)</source>
        <translation>Date &amp;modified</translation>
    </message>
    <message>
        <source>属性(&amp;A)</source>
        <translation>&amp;Attributes</translation>
    </message>
    <message>
        <source>自然順(&amp;N)</source>
        <translation>Natural &amp;order</translation>
    </message>
    <message>
        <source>撮影日時(&amp;T)</source>
        <translation>Date &amp;taken</translation>
    </message>
    <message>
        <source>昇順(&amp;U)</source>
        <translation>As&amp;cending</translation>
    </message>
    <message>
        <source>降順(&amp;D)</source>
        <translation>&amp;Descending</translation>
    </message>
    <message>
        <source>プリセット(&amp;P)</source>
        <translation>&amp;Presets</translation>
    </message>
    <message>
        <source>表示(&amp;V)</source>
        <translation>&amp;View</translation>
    </message>
    <message>
        <source>新しい名前を表示(&amp;P)</source>
        <translation>&amp;Preview new names</translation>
    </message>
    <message>
        <source>ヘルプ(&amp;H)</source>
        <translation>&amp;Help</translation>
    </message>
    <message>
        <source>バージョン情報(&amp;A)...</source>
        <translation>&amp;About...</translation>
    </message>
    <message>
        <source>フィルタ：</source>
        <translation>Filter:</translation>
    </message>
    <message>
        <source>ファイル名</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>サイズ</source>
        <translation>Size</translation>
    </message>
    <message>
        <source>更新日付</source>
        <translation>Modified</translation>
    </message>
    <message>
        <source>属性</source>
        <translation>Attributes</translation>
    </message>
    <message>
        <source>新しい名前</source>
        <translation>New name</translation>
    </message>
    <message>
        <source>やり直し(&amp;Y)</source>
        <translation>Red&amp;o</translation>
    </message>
    <message>
        <source>履歴(&amp;H)...</source>
        <translation>&amp;History...</translation>
    </message>
    <message>
        <source>隠しファイルを表示(&amp;H)</source>
        <translation>Show &amp;hidden files</translation>
    </message>
    <message>
        <source>マスクは &quot;;&quot; で区切って複数（*.jpg;*.png）。&quot;re:&quot; で始めると正規表現で、名前のどこかに合えば一覧に入ります（re:^IMG_\d+）</source>
        <translation>Masks separated by &quot;;&quot; (*.jpg;*.png). Starting with &quot;re:&quot;, a regular expression that lists the files in whose name it finds a match (re:^IMG_\d+)</translation>
    </message>
    <message>
        <source>新しい名前を貼り付け(&amp;P)</source>
        <translation>Paste ne&amp;w names</translation>
    </message>
    <message>
        <source>名前をコピー(&amp;C)</source>
        <translation>&amp;Copy names</translation>
    </message>
    <message>
        <source>元の名前(&amp;O)</source>
        <translation>&amp;Old names</translation>
    </message>
    <message>
        <source>手入力を消す(&amp;T)</source>
        <translation>Clear &amp;typed names</translation>
    </message>
    <message>
        <source>新しい名前を付けるファイルを選択してください</source>
        <translation>Select the files to give the new names</translation>
    </message>
    <message>
        <source>クリップボードの行の数（%1）が選択したファイルの数（%2）と違います。名前は変えていません</source>
        <translation>The clipboard holds %1 lines for %2 selected files. No name was changed</translation>
    </message>
    <message>
        <source>クリップボードの %1 行目が空です。名前は変えていません</source>
        <translation>Line %1 of the clipboard is empty. No name was changed</translation>
    </message>
    <message>
        <source>新しい名前(&amp;N)</source>
        <translation>&amp;New names</translation>
    </message>
    <message>
        <source>何もリネームしていません。</source>
        <translation>Nothing was renamed.</translation>
    </message>
    <message>
        <source>タグを読み込んでいます… %1 / %2</source>
        <translation>Reading tags… %1 / %2</translation>
    </message>
    <message>
        <source>タグを読み込んでいます。読み込みが終わってから実行してください</source>
        <translation>The tags are still being read. Rename when they are read</translation>
    </message>
    <message>
        <source>フォルダの名前を変えるときは、タイムスタンプと属性は変更できません</source>
        <translation>Folders cannot be renamed together with a change of timestamp or attributes</translation>
    </message>
    <message>
        <source>このボリュームではフォルダの名前を変えられません</source>
        <translation>Folders cannot be renamed on this volume</translation>
    </message>
    <message>
        <source>サブフォルダーも含める(&amp;U)</source>
        <translation>Include s&amp;ubfolders</translation>
    </message>
    <message>
        <source>フォルダも一覧に入れる(&amp;O)</source>
        <translation>List f&amp;olders too</translation>
    </message>
</context>
<context>
    <name>yotsubane::TfrmRenameDialog</name>
    <message>
        <source>ファイル名の変更</source>
        <translation>Rename file</translation>
    </message>
    <message>
        <source>新しいファイル名を入力してください</source>
        <translation>Enter the new file name</translation>
    </message>
    <message>
        <source>キャンセル</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>ファイル名の変更に失敗しました。</source>
        <translation>The file could not be renamed.</translation>
    </message>
</context>
</TS>
