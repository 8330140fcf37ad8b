# SPDX-License-Identifier: MIT
# The headings help2man writes in English, as Japanese manuals have them.
s/^\.SH NAME$/.SH 名前/
s/^\.SH SYNOPSIS$/.SH 書式/
s/^\.SH DESCRIPTION$/.SH 説明/
s/^\.SH OPTIONS$/.SH オプション/
s/^\.SH ENVIRONMENT$/.SH 環境変数/
s/^\.SH FILES$/.SH ファイル/
s/^\.SH EXAMPLES$/.SH 例/
s/^\.SH AUTHOR$/.SH 作者/
s/^\.SH "REPORTING BUGS"$/.SH バグの報告/
s/^\.SH COPYRIGHT$/.SH 著作権/
s/^\.SH "SEE ALSO"$/.SH 関連項目/
